// Where the writing commands put their output: only a regular file the user may write is
// replaced, and "-" is standard output.

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>

#include "cli/tests/CliTestSupport.h"
#include "runtime/WyIniFile.h"

namespace {

using Lines = std::vector<std::string>;

std::string ReadFile(const std::string& file) {
  std::ifstream stream(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

void WriteFile(const std::string& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

struct stat StatusOf(const std::string& file) {
  struct stat status {};
  EXPECT_EQ(lstat(file.c_str(), &status), 0) << file;
  return status;
}

class CliOutputTest : public TCliTest {
 protected:
  void SetUp() override {
    TCliTest::SetUp();
    ASSERT_EQ(RunCli({"new", "-o", Project}).Status, 0);
  }

  // Every writing command with `output` as its output; pull reads layer 0 of the simulated
  // keyboard.
  std::vector<Lines> Writers(const std::string& output) const {
    return {{"new", "-o", output},
            {"export", Project, "-o", output},
            {"render", Project, "-o", output},
            {"layout", Project, "-o", output},
            {"pull", "COM250", "--layers", "0", "-o", output}};
  }

  const std::string Project = File("project.kmp");
};

// A device node, a FIFO, a folder and a read-only file each stay what they were, and the
// command says what the target is before it reads anything from the keyboard or its
// files. Run as root, where the system itself would let every one of them be replaced.
TEST_F(CliOutputTest, TargetsThatAreNoWritableFileAreRefusedBeforeAnythingIsRead) {
  struct TCase {
    const char* Name;
    std::string Says;
    std::function<bool(const std::string&)> Make;  // false: cannot be made here
  };
  const TCase cases[] = {
      {"zero.png", "it is a device",
       [](const std::string& path) {
         return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;  // as /dev/zero
       }},
      {"fifo.png", "it is a FIFO (named pipe)",
       [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
      {"folder.png", "it is a folder",
       [](const std::string& path) { return std::filesystem::create_directory(path); }},
      {"read-only.png", "it is read-only",
       [](const std::string& path) {
         WriteFile(path, "kept");
         return chmod(path.c_str(), 0444) == 0;
       }},
  };
  TSimulatedLine line;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string target = File(c.Name);
    if (!c.Make(target)) {
      std::cout << "skipped " << c.Name << ": cannot be made here (" << std::strerror(errno)
                << ")\n";
      continue;
    }
    const struct stat before = StatusOf(target);
    for (const Lines& args : Writers(target)) {
      SCOPED_TRACE(args[0]);
      const std::size_t sent = line.Sim.ReceivedLines().size();
      const TCliRun run = RunCli(args);
      EXPECT_EQ(run.Status, 1);
      EXPECT_EQ(run.Err, "orvane-cli: cannot write " + target + ": " + c.Says + "\n");
      EXPECT_EQ(line.Sim.ReceivedLines().size(), sent);  // pull asked the keyboard nothing
      const struct stat after = StatusOf(target);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
    if (S_ISREG(before.st_mode)) {
      EXPECT_EQ(ReadFile(target), "kept");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 2)
        << "a temporary file was left behind";
    std::filesystem::remove_all(target);
  }
}

// A project saved over keeps its permissions, its owner and its group, and pull keeps the
// sections of it that Orvane does not write.
TEST_F(CliOutputTest, ReplacedFileKeepsModeOwnerGroupAndForeignSections) {
  const bool root = geteuid() == 0;
  const std::string target = File("shared.kmp");
  WriteFile(target, "[mine]\nnote=kept\n");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  if (root) {
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);  // nobody's
  }
  const struct stat before = StatusOf(target);
  TSimulatedLine line;
  const TCliRun run = RunCli({"pull", "COM250", "--layers", "0", "-o", target});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const struct stat after = StatusOf(target);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced whole, not written in place
  const TIniFile saved(target);
  EXPECT_EQ(saved.ReadString("mine", "note", ""), "kept");
  EXPECT_EQ(saved.ReadInteger("keymap", "KEYMAP_SIZE", 0), 96);
  if (!root) {
    std::cout << "owner and group of another user: only checked as root\n";
  }
}

// "-o -" writes what the file would hold to standard output, and nothing else.
TEST_F(CliOutputTest, DashWritesTheTextOutputsToStandardOutput) {
  TSimulatedLine line;
  const std::vector<Lines> to_file = {{"new", "-o", File("new.kmp")},
                                      {"export", Project, "-o", File("keymap.h")},
                                      {"layout", Project, "-o", File("layout.json")},
                                      {"pull", "COM250", "-o", File("pulled.kmp")}};
  for (Lines args : to_file) {
    SCOPED_TRACE(args[0]);
    const auto output = std::find(args.begin(), args.end(), "-o") + 1;
    const std::string file = *output;
    ASSERT_EQ(RunCli(args).Status, 0);
    *output = "-";
    const TCliRun run = args[0] == "pull" ? RunCli(args) : RunCliProgram(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, ReadFile(file));
    EXPECT_FALSE(std::filesystem::exists(File("-")));
  }
}

}  // namespace
