// The orvane-sim program: its usage, and the keyboard of a firmware folder or a project file
// answering on the pseudo-terminal it prints.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/tests/ProgramRun.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// orvane-sim started with `args`; stdout and stderr go to one pipe.
class TSimProgram {
 public:
  explicit TSimProgram(std::vector<std::string> args) {
    args.insert(args.begin(), ORVANE_SIM_PATH);
    int out[2];
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    FPid = SpawnProgram(args, out[1], out[1]);
    close(out[1]);
    FOut = out[0];
  }
  ~TSimProgram() {
    if (FTerminal >= 0)
      close(FTerminal);
    Stop();
    close(FOut);
  }

  // The next line of its output, without the line end; "" when it ends first.
  std::string OutputLine() { return ReadLine(FOut); }
  // Ends it (if it still runs) and returns its exit status.
  int Stop() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      int status = 0;
      waitpid(FPid, &status, 0);
      FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      FPid = -1;
    }
    return FStatus;
  }
  // Waits for it to end by itself; everything it wrote and its exit status.
  std::pair<std::string, int> Finish() {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(FOut, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(FPid, &status, 0);
    FPid = -1;
    return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  }

  // Sends `line` on the terminal it printed.
  void Send(const std::string& line) {
    if (FTerminal < 0) {
      const std::string path = OutputLine();
      FTerminal = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
      EXPECT_GE(FTerminal, 0) << path;
    }
    const std::string bytes = line + "\n";
    EXPECT_EQ(write(FTerminal, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Sends `line` and returns the answer line.
  std::string Ask(const std::string& line) {
    Send(line);
    std::string answer = ReadLine(FTerminal);
    if (!answer.empty() && answer.back() == '\r')
      answer.pop_back();
    return answer;
  }

 private:
  static std::string ReadLine(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd in = {fd, POLLIN, 0};
      if (poll(&in, 1, 50) <= 0)
        continue;
      char c = 0;
      if (read(fd, &c, 1) != 1 || c == '\n')
        break;
      line += c;
    }
    return line;
  }

  pid_t FPid = -1;
  int FOut = -1;
  int FTerminal = -1;
  int FStatus = -1;
};

class SimProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvane-sim-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Dir = pattern;
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(Dir / name) << text;
    return (Dir / name).string();
  }

  fs::path Dir;
};

TEST_F(SimProgramTest, HelpPrintsTheUsageAndStartsNothing) {
  TSimProgram sim({"--help"});
  const auto [text, status] = sim.Finish();
  EXPECT_EQ(status, 0);
  EXPECT_NE(text.find("Usage: orvane-sim [OPTIONS]"), std::string::npos) << text;
  EXPECT_NE(text.find("--firmware"), std::string::npos) << text;
  EXPECT_NE(text.find("--project"), std::string::npos) << text;
  EXPECT_EQ(text.find("/dev/pts/"), std::string::npos) << text;
}

// Four layers of 60 keys, two LEDs on each half and a buffer of 100 characters; keycode.h and
// keymap.h are the built-in ones, whose array fills the first 240 cells.
TEST_F(SimProgramTest, PlaysTheKeyboardOfAFirmwareFolder) {
  Write("config.h",
        "#define SPLIT_KEYBOARD 0\n#define MATRIX_ROWS 5\n#define MATRIX_COLS 12\n"
        "#define NUM_OF_LAYER 4\n#define NUMPIXELS 2\n#define COMMAND_LINE_MAX 100\n");
  TSimProgram sim({"--firmware", Dir.string()});
  EXPECT_EQ(sim.Ask("NOL?"), "4");
  const std::string layer = sim.Ask("KMS?");
  EXPECT_EQ(layer.size(), 120u);
  EXPECT_EQ(layer.substr(0, 8), "00B100C2");  // _____ KC_ESC _____ KC_F1
  // "KMS " and 120 digits do not fit 100 characters: refused whole. A line that fits is no
  // whole layer, and is refused too.
  EXPECT_EQ(sim.Ask("KMS " + std::string(120, '0')), "ERR line too long");
  EXPECT_EQ(sim.Ask("KMS 0102"), "ERR kms");
  EXPECT_EQ(sim.Ask("KMS?"), layer);
  EXPECT_EQ(sim.Stop(), 0);
}

TEST_F(SimProgramTest, PlaysTheKeyboardOfAProjectFile) {
  const std::string project = Write(
      "mine.kmp",
      "[keymap]\nSPLIT_KEYBOARD=0\nNUM_OF_LAYER=2\nMATRIX_ROWS=1\nMATRIX_COLS=3\nKEYMAP_SIZE=3\n"
      "NUMPIXELS=1\nCOMMAND_LINE_MAX=0\n0-0=1\n0-1=2\n0-2=3\n1-0=4\n1-1=5\n1-2=255\n");
  TSimProgram sim({"--project", project});
  EXPECT_EQ(sim.Ask("NOL?"), "2");
  EXPECT_EQ(sim.Ask("LAYER 1"), "OK");
  EXPECT_EQ(sim.Ask("KMS?"), "0405FF");
  sim.Send("LED1 0 00FF00");  // not answered: the next answer is LED?'s
  EXPECT_EQ(sim.Ask("LED?"), "00FF00");
}

TEST_F(SimProgramTest, FilesThatCannotBeReadEndItWithOneLine) {
  const struct {
    std::vector<std::string> Args;
    int Status;
    std::string Says;
  } cases[] = {
      {{"--firmware", "/nonexistent/fw"}, 1, "orvane-sim: /nonexistent/fw: no such folder\n"},
      {{"--project", "/nonexistent/p.kmp"}, 1, "orvane-sim: /nonexistent/p.kmp: no such file\n"},
      {{"--firmware", "/tmp", "--project", "p.kmp"},
       2,
       "orvane-sim: --firmware excludes --project (see orvane-sim --help)\n"},
  };
  for (const auto& c : cases) {
    TSimProgram sim(c.Args);
    const auto [text, status] = sim.Finish();
    EXPECT_EQ(status, c.Status) << text;
    EXPECT_NE(text.find(c.Says), std::string::npos) << text;
  }
}

}  // namespace
