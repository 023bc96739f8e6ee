/*
 * Writes and reads the KeyPos and SECT_KEYCODE_DICT sections of an INI file and checks what comes
 * back. Both sections hold a Count and then one numbered entry per key or line, and Count alone
 * decides how many are read. A key load runs in two steps, ReadKeyposFromIni building a new list
 * and ApplyKeypos putting it in place, so an error while reading leaves the painter unchanged.
 * Replacing the list also clears SelectedKey, which points into it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "keys/WyKeyPainter.h"
#include "keys/WyKeycodeDict.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyResourceStream.h"
#include "runtime/WySysUtils.h"

namespace {

namespace fs = std::filesystem;

// A project file in a fresh temporary folder, removed afterwards.
class ProjectFile : public ::testing::Test {
 protected:
  // The process id and the test name keep tests that run at the same time out of each other's
  // folder. The file itself isn't created here, so a test has to write it before there is anything
  // to read.
  void SetUp() override {
    Folder = fs::temp_directory_path() /
             ("orvane-keys-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
    Path = (Folder / "project.kmp").string();
  }
  void TearDown() override { fs::remove_all(Folder); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // TIniFile opens the path. Each call replaces the earlier content.
  void WriteFile(const std::string& text) { std::ofstream(Path, std::ios::binary) << text; }

  fs::path Folder;
  std::string Path;
};

// CsvText holds the visible flag and the geometry but not the key code, so equal lists mean equal
// layouts and say nothing about codes.
std::vector<std::string> CsvTexts(const TWyKeyPainter& painter) {
  std::vector<std::string> lines;
  for (const auto& key : painter.Objects)
    lines.push_back(key->CsvText());
  return lines;
}

TEST_F(ProjectFile, KeyposRoundTripsTheLayout) {
  TWyKeyPainter saved;
  saved.LoadKeyPos(TResourceStream("RC_keypos_csv"));
  saved.Objects[5]->Visible = false;
  // More decimals than the file keeps: 1.23456 is written as 1.2346 and comes back as that.
  saved.Objects[6]->Position = {0.1f, 1.23456f};
  {
    TIniFile ini(Path);
    saved.KeyposSaveToIni(ini);
    // UpdateFile writes the changes to the disk, and the second TIniFile below then reads what is
    // really in the file.
    ini.UpdateFile();
  }
  TIniFile ini(Path);
  EXPECT_EQ(ini.ReadString("KeyPos", "Count", ""), "96");
  EXPECT_EQ(ini.ReadString("KeyPos", "0", ""), "-1,0,0,1,1");
  EXPECT_EQ(ini.ReadString("KeyPos", "43", ""), "-1,3.5,5,1.25,1");
  EXPECT_EQ(ini.ReadString("KeyPos", "95", ""), "-1,18,5,1,1");

  TWyKeyPainter loaded;
  // One selected key beforehand shows that the load replaces the old keys instead of adding to
  // them, and drops the selection.
  loaded.LoadKeyPos("1,0,0");
  loaded.HitCheck(50, 50);
  loaded.KeyposLoadFromIni(ini);
  EXPECT_EQ(loaded.SelectedKey, nullptr);
  EXPECT_EQ(CsvTexts(loaded), CsvTexts(saved));
  EXPECT_FALSE(loaded.Objects[5]->Visible);
  EXPECT_EQ(loaded.Objects[6]->Position, (TPointF{0.1f, 1.2346f}));
}

TEST_F(ProjectFile, KeyposCountDecidesTheKeys) {
  // Without a section or with a Count that is no number there are nine hidden default keys; zero
  // and negative counts give none. With Count=3 the missing entry 1 becomes a hidden default, so
  // entry 2 keeps its index, and entry 3 is beyond the count. Section and key names are matched
  // without regard to case, Count may be hexadecimal, and blanks may separate the fields.
  const struct {
    const char* Section;
    std::vector<std::string> Keys;
  } cases[] = {
      {"[keymap]\nKEYMAP_SIZE=96\n", std::vector<std::string>(9, "0,0,0,1,1")},  // no section
      {"[KeyPos]\nCount=abc\n", std::vector<std::string>(9, "0,0,0,1,1")},
      {"[KeyPos]\nCount=0\n0=1,1,1\n", {}},
      {"[KeyPos]\nCount=-3\n", {}},
      {"[KeyPos]\nCount=3\n0=1,1,1\n2=1,2,2,2\n3=1,3,3\n",
       {"-1,1,1,1,1", "0,0,0,1,1", "-1,2,2,2,1"}},
      {"[keypos]\ncount=0x2\n0=1 1 1\n1=True,2.5,0\n", {"-1,1,1,1,1", "-1,2.5,0,1,1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Section);
    WriteFile(c.Section);
    TIniFile ini(Path);
    TWyKeyPainter painter;
    painter.LoadKeyPos("1,0,0");
    painter.HitCheck(50, 50);
    painter.KeyposLoadFromIni(ini);
    EXPECT_EQ(CsvTexts(painter), c.Keys);
    EXPECT_EQ(painter.SelectedKey, nullptr);
  }
  // A file that doesn't exist reads like one without the section, and no painter is needed to read
  // it.
  const TWyKeyList keys =
      TWyKeyPainter::ReadKeyposFromIni(TIniFile((Folder / "none.kmp").string()));
  EXPECT_EQ(keys.size(), 9u);
}

TEST_F(ProjectFile, FailedKeyposLoadLeavesTheLayoutAsItWas) {
  // Two of the cases have a good entry 0 before the bad entry 1, so keys applied one by one as
  // they were read would show up in the comparison below. 65537 is the first count above the
  // limit.
  const struct {
    const char* Section;
    const char* Message;
    const char* Detail;
  } cases[] = {
      {"[KeyPos]\nCount=3\n0=1,1,1\n1=1,x,1\n", "'x' は浮動小数点数ではありません",
       "1=1,x,1 in [KeyPos] of project.kmp: X \"x\" is not a decimal number such as 3.5"},
      {"[KeyPos]\nCount=2\n0=1,1,1\n1=maybe,1,1\n", "'maybe' は正しい論理型ではありません",
       "1=maybe,1,1 in [KeyPos] of project.kmp: visible flag \"maybe\" is not -1, 0, True or "
       "False"},
      {"[KeyPos]\nCount=2000000000\n", "KeyPos Count 2000000000 exceeds the limit of 65536 keys",
       "Count=2000000000 in [KeyPos] of project.kmp: at most 65536 keys"},
      {"[KeyPos]\nCount=65537\n", "KeyPos Count 65537 exceeds the limit of 65536 keys",
       "Count=65537 in [KeyPos] of project.kmp: at most 65536 keys"},
      // Loaded, the largest float would be saved as a number beyond the float range.
      {"[KeyPos]\nCount=1\n0=1,3.4028234e38,0\n", "'3.4028234e38' は浮動小数点数ではありません",
       "0=1,3.4028234e38,0 in [KeyPos] of project.kmp: X 3.4028234e38 is beyond the key grid: "
       "expected -10000 to 10000 key units"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Section);
    WriteFile(c.Section);
    TIniFile ini(Path);
    TWyKeyPainter painter;
    painter.LoadKeyPos(TResourceStream("RC_keypos_csv"));
    // Without a selected key the checks on the selection below would prove nothing, so the test
    // stops here if the point hits none.
    ASSERT_TRUE(painter.HitCheck(95, 50));
    TWyKey* selected = painter.SelectedKey;
    const auto before = CsvTexts(painter);
    try {
      painter.KeyposLoadFromIni(ini);
      FAIL() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.Message);
      EXPECT_EQ(e.Detail(), c.Detail);
    }
    EXPECT_EQ(CsvTexts(painter), before);
    EXPECT_EQ(painter.SelectedKey, selected);
    // The address is compared as well as the text: the same key object has to be in the list
    // still, or SelectedKey would point to a destroyed key.
    EXPECT_EQ(painter.Objects[1].get(), selected);
  }
  // The limit belongs to the reading step, so it also holds for callers that apply the keys later.
  WriteFile("[KeyPos]\nCount=2000000000\n");
  EXPECT_THROW(TWyKeyPainter::ReadKeyposFromIni(TIniFile(Path)), ERangeError);
}

TEST_F(ProjectFile, ReadKeyposThenApplyReplacesTheLayout) {
  WriteFile("[KeyPos]\nCount=2\n0=1,1,1\n1=1,2,2\n");
  TWyKeyPainter painter;
  painter.LoadKeyPos("1,0,0");
  TWyKeyList keys = TWyKeyPainter::ReadKeyposFromIni(TIniFile(Path));
  // Reading alone doesn't touch the painter.
  EXPECT_EQ(painter.Objects.size(), 1u);
  painter.HitCheck(50, 50);
  // The list owns its keys and is moved in, so it must not be used after this call.
  painter.ApplyKeypos(std::move(keys));
  EXPECT_EQ(CsvTexts(painter), (std::vector<std::string>{"-1,1,1,1,1", "-1,2,2,1,1"}));
  EXPECT_EQ(painter.SelectedKey, nullptr);
}

TEST_F(ProjectFile, DictionaryRoundTripsItsLines) {
  TStringList dict;
  dict.SetText(TResourceStream("RC_keycode_dict_txt").Text());
  // Two awkward lines: an empty one, which must still count, and one with an equals sign, where
  // the value has to go on to the end of the line. They make 135 + 2 = 137.
  dict.Add("");
  dict.Add("KC_X,1,a=b");
  {
    TIniFile ini(Path);
    DictSaveToIni(ini, dict);
    ini.UpdateFile();
  }
  TIniFile ini(Path);
  EXPECT_EQ(ini.ReadString("SECT_KEYCODE_DICT", "Count", ""), "137");
  EXPECT_EQ(ini.ReadString("SECT_KEYCODE_DICT", "0", ""), "KC_NONE\t\t0x00 ■");
  TStringList loaded{"old"};
  DictLoadFromIni(ini, loaded);
  ASSERT_EQ(loaded.Count(), 137);
  for (int i = 0; i < dict.Count(); ++i)  // only the arrows' trailing blanks are lost
    EXPECT_EQ(loaded[i], Trim(dict[i])) << i;
}

TEST_F(ProjectFile, DictionaryCountDecidesTheLines) {
  // Without the section the list becomes empty, where the key layout would get its nine defaults.
  // A missing entry gives an empty line, so the lines after it keep their numbers.
  const struct {
    const char* Section;
    TStringList Lines;
  } cases[] = {
      {"[KeyPos]\nCount=1\n", {}},
      {"[SECT_KEYCODE_DICT]\nCount=-1\n0=a\n", {}},
      {"[SECT_KEYCODE_DICT]\nCount=3\n0=a\n2=c\n3=d\n", {"a", "", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Section);
    WriteFile(c.Section);
    TStringList dict{"old"};
    // Dereferencing the temporary pointer gives an lvalue, and the object lives until the call has
    // returned.
    DictLoadFromIni(*std::make_unique<TIniFile>(Path), dict);
    EXPECT_EQ(dict, c.Lines);
  }
}

TEST_F(ProjectFile, HugeDictionaryCountIsRefusedAndTheLinesStay) {
  // The count is refused for its size, although the section has a single line.
  WriteFile("[SECT_KEYCODE_DICT]\nCount=2000000000\n0=a\n");
  TIniFile ini(Path);
  TStringList dict{"old"};
  try {
    DictLoadFromIni(ini, dict);
    FAIL() << "no error";
  } catch (const ERangeError& e) {
    EXPECT_STREQ(e.what(), "SECT_KEYCODE_DICT Count 2000000000 exceeds the limit of 65536 lines");
  }
  EXPECT_EQ(dict, (TStringList{"old"}));
}

}  // namespace
