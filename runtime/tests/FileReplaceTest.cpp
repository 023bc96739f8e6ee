#include "runtime/WyFileReplace.h"
#include "runtime/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/WyExceptions.h"
#include "runtime/WyIniFile.h"

namespace {

namespace fs = std::filesystem;

class FileReplaceTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder("orvane-replace-"); }
  void TearDown() override {
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    }
    fs::remove_all(folder_);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  std::string ReadBytes(const std::string& name) const { return FileBytes(folder_ / name); }
  std::vector<std::string> Names() const { return FolderNames(folder_); }

  fs::path folder_;
};

// A folder and a read-only file (root may write it, but its owner said no) stay what they
// were; on Windows also the devices that any folder holds under their reserved names. The
// FIFOs and device nodes of Linux are the CLI tests' (cli/tests/CliOutputTest.cpp).
TEST_F(FileReplaceTest, OnlyARegularWritableFileIsReplaced) {
  fs::create_directory(Path("folder"));
  std::ofstream(Path("read-only.kmp")) << "kept";
  fs::permissions(Path("read-only.kmp"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  struct TCase {
    std::string Target;
    std::string Says;
  };
  std::vector<TCase> cases = {{Path("folder"), "it is a folder"},
                              {Path("read-only.kmp"), "it is read-only"}};
  if (fs::path::preferred_separator == '\\') {
    cases.push_back({"NUL", "it is a device"});
    cases.push_back({"CON", "it is a device"});
    cases.push_back({Path("com1"), "it is a device"});
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Target);
    EXPECT_EQ(WhyNotReplaceable(c.Target), c.Says);
    EXPECT_EQ(ReplaceFileContents(c.Target, "new"), c.Says);
  }
  EXPECT_EQ(ReadBytes("read-only.kmp"), "kept");
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "read-only.kmp"}));

  EXPECT_EQ(WhyNotReplaceable(Path("new.kmp")), "");
  EXPECT_EQ(ReplaceFileContents(Path("new.kmp"), "new"), "");
  EXPECT_EQ(WhyNotReplaceable(Path("new.kmp")), "");
  EXPECT_EQ(ReplaceFileContents(Path("new.kmp"), "newer"), "");
  EXPECT_EQ(ReadBytes("new.kmp"), "newer");
}

// Reading a folder as an INI file says what it is, not a stale error of some call before.
TEST_F(FileReplaceTest, IniFileOverAFolderSaysItIsAFolder) {
  fs::create_directory(Path("folder.kmp"));
  try {
    TIniFile ini(Path("folder.kmp"));
    FAIL() << "a folder was read";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Detail(), "cannot read " + Path("folder.kmp") + ": it is a folder");
  }
}

}  // namespace
