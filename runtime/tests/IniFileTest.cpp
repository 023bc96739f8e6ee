#include "runtime/WyIniFile.h"
#include "runtime/tests/TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/WyExceptions.h"

namespace {

namespace fs = std::filesystem;

class IniFileTest : public testing::Test {
 protected:
  // A new, empty folder of the test's own. A name made of the process id and the test name
  // can already exist (process ids wrap, and a run that was killed leaves its folder), and
  // the tests count what a save leaves behind.
  void SetUp() override { folder_ = MakeTempFolder("orvane-ini-"); }
  void TearDown() override {
    if (!folder_.empty()) {
      fs::remove_all(folder_);
    }
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  void WriteBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  std::string ReadBytes(const std::string& name) const { return FileBytes(folder_ / name); }

  fs::path folder_;
};

TEST_F(IniFileTest, NewFileGetsSectionsAndKeysInWriteOrder) {
  TIniFile ini(Path("new.kmp"));
  ini.WriteInteger("keymap", "Count", 2);
  ini.WriteString("keymap", "0", "KC_APP=KC_APPLICATION");
  ini.WriteBool("other", "flag", true);
  ini.WriteInteger("keymap", "1", -7);
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes("new.kmp"),
            "[keymap]\nCount=2\n0=KC_APP=KC_APPLICATION\n1=-7\n[other]\nflag=1\n");
}

TEST_F(IniFileTest, WritesInPlaceAndKeepsEverythingElse) {
  WriteBytes("old.kmp",
             "; comment\r\n[Keymap]\r\nCount=5\r\nkeep=this\r\n\r\n[KeyPos]\r\n0=-1,0,0,1,1\r\n");
  TIniFile ini(Path("old.kmp"));
  ini.WriteInteger("KEYMAP", "count", 3);  // existing key: changed in place
  ini.WriteString("keymap", "new", "v");   // new key: end of its section
  ini.WriteString("Dict", "Count", "0");   // new section: end of file
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes("old.kmp"),
            "; comment\n[Keymap]\nCount=3\nkeep=this\nnew=v\n\n[KeyPos]\n0=-1,0,0,1,1\n"
            "[Dict]\nCount=0\n");
}

TEST_F(IniFileTest, ReadsWithoutRegardToCaseAndTrimsValues) {
  WriteBytes("a.ini", "[Sec]\nKey =  spaced value \t\nkey=second\n[sec]\nother=x\n");
  const TIniFile ini(Path("a.ini"));
  EXPECT_EQ(ini.ReadString("SEC", "KEY", "-"), "spaced value");
  EXPECT_EQ(ini.ReadString("sec", "other", "-"), "-") << "the first section of a name wins";
  EXPECT_EQ(ini.ReadString("sec", "missing", "fallback"), "fallback");
  EXPECT_EQ(ini.ReadString("nosection", "key", "fallback"), "fallback");
}

TEST_F(IniFileTest, ReadsEveryKeyOfALargeFile) {
  // Larger than one block of the file read, with as many keys as a big project holds.
  std::string bytes = "[keymap]\n";
  for (int cell = 0; cell < 20000; ++cell)
    bytes += std::to_string(cell) + "=" + std::to_string(cell % 256) + "\n";
  WriteBytes("big.kmp", bytes);
  const TIniFile ini(Path("big.kmp"));
  for (int cell = 0; cell < 20000; ++cell)
    ASSERT_EQ(ini.ReadInteger("keymap", std::to_string(cell), -1), cell % 256) << cell;
  EXPECT_EQ(ini.Text(), bytes);
}

TEST_F(IniFileTest, ValuesAreReadUpTo2047Characters) {
  const std::string long_value = std::string(2000, 'a') + std::string(100, 'b');
  WriteBytes("long.ini", "[s]\nk=" + long_value + "\nj=" + std::string(2047, 'c') + "\n");
  const TIniFile ini(Path("long.ini"));
  EXPECT_EQ(ini.ReadString("s", "k", ""), long_value.substr(0, 2047));
  EXPECT_EQ(ini.ReadString("s", "j", ""), std::string(2047, 'c'));
}

TEST_F(IniFileTest, IntegerAndBooleanReadingRules) {
  WriteBytes("n.ini",
             "[n]\nhex=0x1F\nHEX=0X10\nbig=300\nletters=abc\ndollar=$10\nneg=-5\nshort=0x\n"
             "yes=yes\nzero=0\nspaced= 12 \n");
  const TIniFile ini(Path("n.ini"));
  EXPECT_EQ(ini.ReadInteger("n", "hex", -1), 31);
  EXPECT_EQ(ini.ReadInteger("n", "big", -1), 300);
  EXPECT_EQ(ini.ReadInteger("n", "letters", -1), -1);
  EXPECT_EQ(ini.ReadInteger("n", "dollar", -1), 16);
  EXPECT_EQ(ini.ReadInteger("n", "neg", -1), -5);
  EXPECT_EQ(ini.ReadInteger("n", "short", -1), -1);
  EXPECT_EQ(ini.ReadInteger("n", "spaced", -1), 12);
  EXPECT_EQ(ini.ReadInteger("n", "missing", 9), 9);
  EXPECT_TRUE(ini.ReadBool("n", "yes", true));
  EXPECT_FALSE(ini.ReadBool("n", "yes", false));
  EXPECT_FALSE(ini.ReadBool("n", "zero", true));
  EXPECT_TRUE(ini.ReadBool("n", "big", false));
}

TEST_F(IniFileTest, LoadsWindowsFiles) {
  // UTF-8 with byte-order mark and CR LF, and a Shift-JIS file from the Windows edition.
  WriteBytes("bom.kmp", "\xEF\xBB\xBF[d]\r\n0=\xE2\x96\xA0\r\n");
  WriteBytes("sjis.kmp", "[d]\r\n0=KC_NONE\t\t0x00 \x81\xA1\r\n");
  EXPECT_EQ(TIniFile(Path("bom.kmp")).ReadString("d", "0", ""), "■");
  EXPECT_EQ(TIniFile(Path("sjis.kmp")).ReadString("d", "0", ""), "KC_NONE\t\t0x00 ■");
}

TEST_F(IniFileTest, FileReadsTheSameAfterItsOwnSave) {
  // Each file, read, saved and read again, must give the same sections and keys.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF[s]\nk=1\n"},
      {"one byte-order mark", "\xEF\xBB\xBF[s]\nk=1\n"},
      {"mark and Shift-JIS", "\xEF\xBB\xBF\xEF\xBB\xBF[s]\nk=\x81\xA1\n"},
      // Saving must not bring a mark inside the first line to the front of the file.
      {"mark after a blank", "\xEF\xBB\xBF\t\xEF\xBB\xBF[s]=1\n[s]\nk=1\n"},
  };
  for (const auto& c : cases) {
    WriteBytes("r.kmp", c.bytes);
    const std::string before = TIniFile(Path("r.kmp")).ReadString("s", "k", "missing");
    TIniFile(Path("r.kmp")).UpdateFile();
    EXPECT_EQ(TIniFile(Path("r.kmp")).ReadString("s", "k", "missing"), before) << c.name;
    EXPECT_NE(before, "missing") << c.name;
  }
}

TEST_F(IniFileTest, NewKeysGoBeforeTheSectionsTrailingBlankLines) {
  TIniFile ini("memory.kmp", "top\n\n[a]\nk=1\n\n \n[b]\n");
  ini.WriteString("a", "j", "2");
  ini.WriteString("b", "x", "3");
  EXPECT_EQ(ini.Text(), "top\n\n[a]\nk=1\nj=2\n\n \n[b]\nx=3\n");
}

TEST_F(IniFileTest, WrittenKeysAndValuesStayReadableAsTheFileGrows) {
  TIniFile ini("memory.kmp", "[a]\nk=read\n");
  const std::string long_value = "a value longer than a short string holds";
  ini.WriteString("a", "k", "first");
  ini.WriteString("a", "k", long_value);
  for (int i = 0; i < 1000; ++i) {
    ini.WriteInteger("a", "key number " + std::to_string(i), i);
    ini.WriteInteger("section number " + std::to_string(i), "n", i);
  }
  EXPECT_EQ(ini.ReadString("A", "K", ""), long_value);
  EXPECT_EQ(ini.ReadInteger("a", "KEY NUMBER 0", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Section Number 0", "n", -1), 0);
  EXPECT_EQ(ini.ReadInteger("section number 999", "N", -1), 999);
  EXPECT_EQ(ini.SectionCount(), 1001);
  const std::string text = ini.Text();
  EXPECT_TRUE(text.starts_with("[a]\nk=" + long_value + "\nkey number 0=0\n")) << text;
  EXPECT_EQ(TIniFile("memory.kmp", text).Text(), text);
}

TEST_F(IniFileTest, TellsSectionsAndBlankFilesApart) {
  const struct {
    std::string bytes;
    int sections;
    bool only_blanks;
  } cases[] = {
      {"", 0, true},           {" \r\n\t\n", 0, true},    {"\x89PNG\r\n\x1A\n", 0, false},
      {"Count=5\n", 0, false}, {"\n[other]\n", 1, false}, {"[a]\n[b]\nk=1\n", 2, false},
  };
  for (const auto& c : cases) {
    const TIniFile ini("memory.kmp", c.bytes);
    EXPECT_EQ(ini.SectionCount(), c.sections) << c.bytes;
    EXPECT_EQ(ini.HasOnlyBlanks(), c.only_blanks) << c.bytes;
  }
}

TEST_F(IniFileTest, MissingFileReadsAsEmpty) {
  const TIniFile ini(Path("absent.kmp"));
  EXPECT_EQ(ini.ReadInteger("keymap", "Count", 4), 4);
  EXPECT_FALSE(fs::exists(Path("absent.kmp")));
}

TEST_F(IniFileTest, EmptyFileReadsAsEmpty) {
  WriteBytes("empty.kmp", "");
  EXPECT_EQ(TIniFile(Path("empty.kmp")).ReadInteger("KeyPos", "Count", 9), 9);
}

TEST_F(IniFileTest, UnreadableFileIsAnError) {
  fs::create_directory(Path("folder.kmp"));
  EXPECT_THROW(TIniFile(Path("folder.kmp")), EInOutError);
}

TEST_F(IniFileTest, FailedSaveRaisesAndLeavesNoTrace) {
  TIniFile into_missing_folder(Path("no/such/folder.kmp"));
  into_missing_folder.WriteInteger("s", "k", 1);
  EXPECT_THROW(into_missing_folder.UpdateFile(), EInOutError);

  // A save that cannot replace its target leaves the target as it was and no temporary file.
  TIniFile over_folder(Path("taken.kmp"));
  over_folder.WriteInteger("s", "k", 1);
  fs::create_directory(Path("taken.kmp"));
  WriteBytes("taken.kmp/inside", "old");
  try {
    over_folder.UpdateFile();
    FAIL() << "saving over a folder succeeded";
  } catch (const EInOutError& error) {
    EXPECT_NE(error.Message().find("taken.kmp"), std::string::npos) << error.Message();
  }
  EXPECT_EQ(ReadBytes("taken.kmp/inside"), "old");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"taken.kmp"});
}

TEST_F(IniFileTest, SaveKeepsTheFilesPermissions) {
  if (fs::path::preferred_separator == '\\')
    GTEST_SKIP() << "Windows files have no permission bits to keep";
  WriteBytes("shared.kmp", "[s]\nk=0\n");
  fs::permissions(Path("shared.kmp"), fs::perms(0640));
  TIniFile ini(Path("shared.kmp"));
  ini.WriteInteger("s", "k", 1);
  ini.UpdateFile();
  EXPECT_EQ(fs::status(Path("shared.kmp")).permissions(), fs::perms(0640));
  EXPECT_EQ(ReadBytes("shared.kmp"), "[s]\nk=1\n");
}

}  // namespace
