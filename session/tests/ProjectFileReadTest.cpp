/*
 * Checks how project files are read, using text held in memory: TIniFile takes a name and the
 * bytes, and the name serves the error messages. One test writes a project from the embedded data
 * and reads its text back. The others feed ReadProject small hand-written files and fix where the
 * line runs between a file that is refused, one that reads as defaults, and one whose bad entry is
 * reported.
 */
#include <gtest/gtest.h>

#include "runtime/WyExceptions.h"
#include "runtime/WyResourceStream.h"
#include "session/WyProjectFile.h"

namespace {

// The lists hold pointers, so the keys are compared by their CSV text, which also makes a mismatch
// readable.
std::vector<std::string> CsvTexts(const TWyKeyList& keys) {
  std::vector<std::string> lines;
  for (const auto& key : keys)
    lines.push_back(key->CsvText());
  return lines;
}

TEST(ProjectFileRead, ReadsBackWhatWriteProjectWrote) {
  TWyKeymap keymap;
  keymap.LoadSource("");
  TWyKeyPainter painter;
  painter.LoadKeyPos(TResourceStream("RC_keypos_csv"));
  TStringList dict;
  dict.SetText(TResourceStream("RC_keycode_dict_txt").Text());

  TIniFile out("saved.kmp", "");
  WriteProject(out, keymap, painter, dict);
  // A second TIniFile parses the written text, so the project comes from what a file would hold
  // and not from the state of `out`.
  const TWyProject project = ReadProject(TIniFile("saved.kmp", out.Text()));

  EXPECT_EQ(project.Keymap.kcxx_to_kcxx, keymap.AliasList());
  EXPECT_EQ(project.Keymap.kcxx_to_kc, keymap.CodeList());
  EXPECT_EQ(project.Keymap.SPLIT_KEYBOARD, keymap.SPLIT_KEYBOARD);
  EXPECT_EQ(project.Keymap.NUM_OF_LAYER, keymap.NUM_OF_LAYER);
  EXPECT_EQ(project.Keymap.MATRIX_ROWS, keymap.MATRIX_ROWS);
  EXPECT_EQ(project.Keymap.MATRIX_COLS, keymap.MATRIX_COLS);
  EXPECT_EQ(project.Keymap.KEYMAP_SIZE, keymap.KEYMAP_SIZE);
  EXPECT_EQ(project.Keymap.Keymap, keymap.Keymap);
  EXPECT_EQ(CsvTexts(project.Keys), CsvTexts(painter.Objects));
  // Only the number of dictionary lines is compared, not their text.
  EXPECT_EQ(project.Dict.Count(), dict.Count());
}

TEST(ProjectFileRead, FileWithTextButNoSectionIsNotAProject) {
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"picture.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
      {"notes.txt", "Remember to remap caps lock.\n"},
      {"entries.kmp", "Count=3\n0=-1,0,0,1,1\n"},
  };
  for (const auto& c : cases) {
    try {
      ReadProject(TIniFile(c.Name, c.Bytes));
      // Reached only when ReadProject accepted the file without raising.
      ADD_FAILURE() << c.Name << ": read";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "not a project file: no sections") << c.Name;
      EXPECT_EQ(e.Detail(), std::string(c.Name) +
                                ": no [section] line in the file; a project file holds "
                                "sections such as [keymap] and [KeyPos]");
    }
  }
}

// Blank files have no section either, yet they count as empty projects and not as foreign files.
// Entries in an unknown section are passed over.
TEST(ProjectFileRead, EmptyBlankOrForeignFilesReadAsDefaults) {
  for (const std::string bytes : {"", " \r\n\t\n", "[other]\nCount=5\n"}) {
    const TWyProject project = ReadProject(TIniFile("p.kmp", bytes));
    EXPECT_TRUE(project.Keymap.kcxx_to_kcxx.Empty()) << bytes;
    EXPECT_TRUE(project.Keymap.SPLIT_KEYBOARD) << bytes;
    EXPECT_EQ(project.Keymap.NUM_OF_LAYER, 0) << bytes;
    EXPECT_EQ(project.Keymap.KEYMAP_SIZE, 0) << bytes;
    // Without a [KeyPos] section the reader still gives nine keys, all with the same default text.
    EXPECT_EQ(CsvTexts(project.Keys), std::vector<std::string>(9, "0,0,0,1,1")) << bytes;
    EXPECT_TRUE(project.Dict.Empty()) << bytes;
  }
}

TEST(ProjectFileRead, ErrorsOfEachPartNameTheFileAndEntry) {
  const struct {
    std::string Bytes;
    std::string Detail;
  } cases[] = {
      {"[keymap]\nNUM_OF_LAYER=300\n",
       "NUM_OF_LAYER=300 in [keymap] of layout.kmp: expected 0 to 256 layers"},
      {"[KeyPos]\nCount=1\n0=-1,x5,0\n",
       "0=-1,x5,0 in [KeyPos] of layout.kmp: X \"x5\" is not a decimal number such as 3.5"},
      {"[SECT_KEYCODE_DICT]\nCount=70000\n",
       "Count=70000 in [SECT_KEYCODE_DICT] of layout.kmp: at most 65536 lines"},
  };
  // In each case one value breaks its rule: 300 layers exceed 256, "x5" is no number, and 70000
  // lines exceed 65536. The last is refused on the count alone, as the section holds no lines.
  for (const auto& c : cases) {
    try {
      // Opened by its full path, but the expected details name only "layout.kmp", without the
      // folders.
      ReadProject(TIniFile("/home/me/layout.kmp", c.Bytes));
      ADD_FAILURE() << c.Bytes << ": read";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Detail(), c.Detail);
    }
  }
}

}  // namespace
