/*
 * Saves keymap, key layout and dictionary together into one INI text and checks the section order,
 * single values, the way back into fresh objects and the exact bytes against an example file. The
 * three parts share just the TIniFile: each writes its own sections, in the order of the save
 * calls, and reads them again on its own. Loading can be done by reading all parts before applying
 * the first, or part by part, and both ways must give the same state.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "keys/WyKeycodeDict.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyResourceStream.h"
#include "runtime/WySysUtils.h"

namespace {

namespace fs = std::filesystem;

// The start-up state: imported store, embedded key layout and dictionary.
struct TProjectState {
  TWyKeymap Keymap;
  TWyKeyPainter KeyPainter;
  // One line per key code as in the dictionary text; the painter above doesn't get these lines
  // here.
  TStringList Dict;
};

std::vector<std::string> CsvTexts(const TWyKeyPainter& painter) {
  std::vector<std::string> lines;
  for (const auto& key : painter.Objects)
    lines.push_back(key->CsvText());
  return lines;
}

class ProjectFileOfAllSections : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests of this fixture use the same folder name within a process, which works because
    // TearDown removes the folder before the next SetUp creates it.
    Folder = fs::temp_directory_path() / ("orvane-project-" + std::to_string(getpid()));
    fs::create_directories(Folder);
    Path = (Folder / "project.kmp").string();
    Saved.Keymap.LoadSource("");
    Saved.KeyPainter.LoadKeyPos(TResourceStream("RC_keypos_csv"));
    Saved.Dict.SetText(TResourceStream("RC_keycode_dict_txt").Text());
    TIniFile ini(Path);
    // The order of these three calls becomes the order of the sections in the file, which the
    // first test checks. They fill the INI object, and the single UpdateFile after them writes it
    // out.
    Saved.Keymap.SaveToIni(ini);
    Saved.KeyPainter.KeyposSaveToIni(ini);
    DictSaveToIni(ini, Saved.Dict);
    ini.UpdateFile();
  }
  void TearDown() override { fs::remove_all(Folder); }

  fs::path Folder;
  std::string Path;
  TProjectState Saved;
};

TEST_F(ProjectFileOfAllSections, HoldsTheSectionsInOrderWithTheirValues) {
  // Read as plain text, because looking values up through TIniFile wouldn't show the order of the
  // sections.
  std::ifstream file(Path);
  std::vector<std::string> sections;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with('['))
      sections.push_back(Trim(line));
  }
  EXPECT_EQ(sections, (std::vector<std::string>{"[kcxx_to_kcxx]", "[kcxx_to_kc]", "[keymap]",
                                                "[KeyPos]", "[SECT_KEYCODE_DICT]"}));

  const TIniFile ini(Path);
  // The first and last entry of each numbered list show that indexes start at 0 and end at Count -
  // 1, as with 0 to 122 for 123. A keymap entry is named layer-key: 2-95 is the last key of the
  // third layer, and 6 rows of 8 columns on two halves make 96 keys.
  const struct {
    const char* Section;
    const char* Key;
    const char* Value;
  } values[] = {
      {"kcxx_to_kcxx", "Count", "26"},
      {"kcxx_to_kcxx", "0", "KC_APP=KC_APPLICATION"},
      {"kcxx_to_kcxx", "1", "KC_PRT=KC_PSCREEN"},
      {"kcxx_to_kcxx", "25", "LOWER=KC_SAFE_RANGE_0"},
      {"kcxx_to_kc", "Count", "123"},
      {"kcxx_to_kc", "0", "KC_SAFE_RANGE_F=255"},
      {"kcxx_to_kc", "122", "KC_NONE=0"},
      {"keymap", "SPLIT_KEYBOARD", "1"},
      {"keymap", "NUM_OF_LAYER", "3"},
      {"keymap", "MATRIX_ROWS", "6"},
      {"keymap", "MATRIX_COLS", "8"},
      {"keymap", "KEYMAP_SIZE", "96"},
      {"keymap", "0-0", "0"},
      {"keymap", "0-1", "177"},
      {"keymap", "2-95", "215"},
      {"KeyPos", "Count", "96"},
      {"KeyPos", "0", "-1,0,0,1,1"},
      {"KeyPos", "43", "-1,3.5,5,1.25,1"},
      {"KeyPos", "95", "-1,18,5,1,1"},
      {"SECT_KEYCODE_DICT", "Count", "135"},
      {"SECT_KEYCODE_DICT", "0", "KC_NONE\t\t0x00 ■"},
      {"SECT_KEYCODE_DICT", "134", "KC_SAFE_RANGE1\t0xF1 Raise"},
  };
  // No value is the text (missing), so an absent entry can't pass for a present one.
  for (const auto& v : values)
    EXPECT_EQ(ini.ReadString(v.Section, v.Key, "(missing)"), v.Value) << v.Section << " " << v.Key;
  for (int i = 0; i < Saved.Dict.Count(); ++i)
    EXPECT_EQ(ini.ReadString("SECT_KEYCODE_DICT", std::to_string(i), ""), Trim(Saved.Dict[i]));
}

TEST_F(ProjectFileOfAllSections, LoadsBackIntoAFreshState) {
  const TIniFile ini(Path);
  TProjectState loaded;
  // Read all three sections first, then apply them: the window's all-or-nothing load.
  TWyKeymapSections keymap = loaded.Keymap.ReadFromIni(ini);
  TWyKeyList keys = TWyKeyPainter::ReadKeyposFromIni(ini);
  TStringList dict = ReadDictFromIni(ini);
  // Everything has been read by now, so an error in any section would have come before the first
  // change. The parts are moved in and must not be used afterwards.
  loaded.Keymap.Apply(std::move(keymap));
  loaded.KeyPainter.ApplyKeypos(std::move(keys));
  ApplyDict(loaded.Dict, std::move(dict));

  EXPECT_EQ(loaded.Keymap.AliasList(), Saved.Keymap.AliasList());
  EXPECT_EQ(loaded.Keymap.CodeList(), Saved.Keymap.CodeList());
  EXPECT_EQ(loaded.Keymap.SPLIT_KEYBOARD, Saved.Keymap.SPLIT_KEYBOARD);
  EXPECT_EQ(loaded.Keymap.NUM_OF_LAYER, Saved.Keymap.NUM_OF_LAYER);
  EXPECT_EQ(loaded.Keymap.MATRIX_ROWS, Saved.Keymap.MATRIX_ROWS);
  EXPECT_EQ(loaded.Keymap.MATRIX_COLS, Saved.Keymap.MATRIX_COLS);
  EXPECT_EQ(loaded.Keymap.KEYMAP_SIZE, Saved.Keymap.KEYMAP_SIZE);
  EXPECT_EQ(loaded.Keymap.Keymap, Saved.Keymap.Keymap);
  EXPECT_EQ(CsvTexts(loaded.KeyPainter), CsvTexts(Saved.KeyPainter));
  // Must hold before the loop, which indexes both lists up to this count.
  ASSERT_EQ(loaded.Dict.Count(), Saved.Dict.Count());
  for (int i = 0; i < Saved.Dict.Count(); ++i)  // only the arrows' trailing blanks are lost
    EXPECT_EQ(loaded.Dict[i], Trim(Saved.Dict[i])) << i;

  // The usual readers give the same.
  TProjectState again;
  TIniFile same(Path);
  again.Keymap.LoadFromIni(same);
  again.KeyPainter.KeyposLoadFromIni(same);
  DictLoadFromIni(same, again.Dict);
  EXPECT_EQ(again.Keymap.Keymap, Saved.Keymap.Keymap);
  EXPECT_EQ(CsvTexts(again.KeyPainter), CsvTexts(Saved.KeyPainter));
  // Compared with the other loaded list, since the saved one still has the trailing blanks that
  // are lost in the file.
  EXPECT_EQ(again.Dict, loaded.Dict);
}

// The KeyPos section of an INI text, each line ended by a line feed.
std::string KeyposSectionOf(const std::string& text) {
  // Cuts from the section's heading up to the next line that starts with a bracket. The line feed
  // before that bracket is kept: with the heading at 0 and the match at 10, next + 1 - start is 11
  // characters, indexes 0 to 10. If no section follows, the rest of the text is taken.
  const std::size_t start = text.find("[KeyPos]");
  const std::size_t next = text.find("\n[", start);
  return text.substr(start, next == std::string::npos ? next : next + 1 - start);
}

// A project file written before keys could turn or have a second rectangle: the start-up
// state saves to exactly its bytes, and its key layout loads and saves back to them.
TEST(ProjectFileBytes, StartUpStateAndAnExistingFileSaveAsBefore) {
  // Binary, so that the line ends are compared as they are in the file.
  std::ifstream stream(ORVANE_EXAMPLE_PROJECT, std::ios::binary);
  const std::string before(std::istreambuf_iterator<char>(stream), {});
  // A file that can't be opened also gives an empty text, and the test stops here instead of
  // reporting a long difference.
  ASSERT_FALSE(before.empty());

  TProjectState state;
  state.Keymap.LoadSource("");
  state.KeyPainter.LoadKeyPos(TResourceStream("RC_keypos_csv"));
  state.Dict.SetText(TResourceStream("RC_keycode_dict_txt").Text());
  // Built from a text instead of a path's content, so nothing needs to be written to the disk;
  // Text() returns what would be saved.
  TIniFile saved("saved.kmp", "");
  state.Keymap.SaveToIni(saved);
  state.KeyPainter.KeyposSaveToIni(saved);
  DictSaveToIni(saved, state.Dict);
  // The whole text has to match, so the order of the sections, the number format and the line ends
  // are all fixed by the example file.
  EXPECT_EQ(saved.Text(), before);

  const TIniFile existing("existing.kmp", before);
  TWyKeyPainter loaded;
  loaded.ApplyKeypos(TWyKeyPainter::ReadKeyposFromIni(existing));
  TIniFile resaved("resaved.kmp", "");
  loaded.KeyposSaveToIni(resaved);
  // Just this section is compared, because resaved has been given the key layout and nothing else.
  EXPECT_EQ(KeyposSectionOf(resaved.Text()), KeyposSectionOf(before));
}

}  // namespace
