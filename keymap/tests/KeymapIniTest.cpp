/*
 * Exercises how the keymap store is saved to and loaded from INI files, each test working in a
 * folder that SetUp makes and TearDown deletes with its contents. A typical test takes a filled
 * store from Embedded, saves it, then either compares the raw lines from LinesOf or loads the file
 * into a second store and hands both to ExpectSameStore. Hand-written files go through Write, to
 * pin how odd values, missing keys and bad counts are read. Failure tests start from a filled
 * store, so a load that changed anything before throwing would show up as a difference.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "keymap/WyKeymap.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyIniFile.h"
#include "runtime/tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class KeymapIniTest : public testing::Test {
 protected:
  void SetUp() override { FDir = MakeTempFolder("keymap-ini-"); }
  void TearDown() override { fs::remove_all(FDir); }

  std::string PathOf(const std::string& name) const { return (FDir / name).string(); }

  // Binary mode keeps the line ends exactly as given in `text`. The temporary stream is closed at
  // the end of its statement, so the file is complete before the path is returned, and a file
  // already there is replaced.
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(PathOf(name), std::ios::binary) << text;
    return PathOf(name);
  }

  // The file's lines without blank ones.
  std::vector<std::string> LinesOf(const std::string& path) const {
    std::ifstream stream(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) {
      // Dropping blank lines lets tests compare keys and section order without depending on the
      // spacing between sections.
      if (!line.empty()) {
        lines.push_back(line);
      }
    }
    return lines;
  }

  // Builds a new store on each call, so a test can alter its copy and still compare with an
  // unaltered one.
  static TWyKeymap Embedded() {
    TWyKeymap keymap;
    keymap.LoadSource("");
    return keymap;
  }

 private:
  fs::path FDir;
};

// Compares the lists, the settings and the table. KcToTxtList is left out, since a load does not
// restore it. EXPECT rather than ASSERT reports every differing field in one run.
void ExpectSameStore(const TWyKeymap& actual, const TWyKeymap& expected) {
  EXPECT_EQ(actual.AliasList(), expected.AliasList());
  EXPECT_EQ(actual.CodeList(), expected.CodeList());
  EXPECT_EQ(actual.SPLIT_KEYBOARD, expected.SPLIT_KEYBOARD);
  EXPECT_EQ(actual.NUM_OF_LAYER, expected.NUM_OF_LAYER);
  EXPECT_EQ(actual.MATRIX_ROWS, expected.MATRIX_ROWS);
  EXPECT_EQ(actual.MATRIX_COLS, expected.MATRIX_COLS);
  EXPECT_EQ(actual.KEYMAP_SIZE, expected.KEYMAP_SIZE);
  EXPECT_EQ(actual.NUMPIXELS, expected.NUMPIXELS);
  EXPECT_EQ(actual.COMMAND_LINE_MAX, expected.COMMAND_LINE_MAX);
  EXPECT_EQ(actual.Keymap, expected.Keymap);
}

}  // namespace

TEST_F(KeymapIniTest, SaveWritesTheThreeSectionsInOrder) {
  TWyKeymap keymap = Embedded();
  std::string path = PathOf("store.kmp");
  keymap.SaveToFile(path);

  std::vector<std::string> expected = {"[kcxx_to_kcxx]", "Count=26"};
  for (int i = 0; i < 26; ++i) {
    // The index is the key and the whole entry, which has an equals sign of its own, is the value:
    // entry 0 becomes "0=KC_APP=KC_APPLICATION".
    expected.push_back(std::to_string(i) + "=" + keymap.AliasList()[i]);
  }
  expected.insert(expected.end(), {"[kcxx_to_kc]", "Count=123"});
  for (int i = 0; i < 123; ++i) {
    expected.push_back(std::to_string(i) + "=" + keymap.CodeList()[i]);
  }
  expected.insert(expected.end(), {"[keymap]", "SPLIT_KEYBOARD=1", "NUM_OF_LAYER=3",
                                   "MATRIX_ROWS=6", "MATRIX_COLS=8", "KEYMAP_SIZE=96"});
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 96; ++i) {
      // A cell's key is layer, dash, cell, both counted from 0, so 3 layers of 96 cells end with
      // "2-95".
      expected.push_back(std::to_string(j) + "-" + std::to_string(i) + "=" +
                         std::to_string(keymap.Keymap[j][i]));
    }
  }
  std::vector<std::string> lines = LinesOf(path);
  // Comparing the complete list also proves that nothing extra is written, such as a NUMPIXELS
  // line for the built-in keyboard.
  EXPECT_EQ(lines, expected);
  // The expected list above is built from the same store that was saved, so it would follow a
  // wrong entry. These literal lines pin the contents independently.
  for (const char* line :
       {"0=KC_APP=KC_APPLICATION", "1=KC_PRT=KC_PSCREEN", "25=LOWER=KC_SAFE_RANGE_0",
        "0=KC_SAFE_RANGE_F=255", "122=KC_NONE=0", "0-0=0", "0-1=177", "2-95=215"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
}

TEST_F(KeymapIniTest, LoadRestoresWhatWasSaved) {
  TWyKeymap saved = Embedded();
  // One cell differs from the built-in table, so the load has to take it from the file to match.
  saved.Keymap[1][5] = 0x42;
  std::string path = PathOf("store.kmp");
  saved.SaveToFile(path);

  TWyKeymap loaded;
  // The saved file has no NUMPIXELS line, so this 9 must give way to the default of 6 instead of
  // surviving the load.
  loaded.NUMPIXELS = 9;
  loaded.LoadFromFile(path);
  ExpectSameStore(loaded, saved);
  EXPECT_TRUE(loaded.KcToTxtList().Empty());
}

// The LED count and the line limit travel with the project; a file of the built-in keyboard
// does not name them, so files saved before stay byte for byte as they were.
TEST_F(KeymapIniTest, LedCountAndLineLimitAreWrittenOnlyWhereNeeded) {
  struct TCase {
    const char* Name;
    std::string Before;  // the file saved over; "" for none
    int32_t Pixels, LineMax;
    std::vector<std::string> Written;  // the two keys' lines in the file
  };
  // A key is written when its value differs from the built-in one (6 LEDs, 256 characters) or when
  // the file already names it. In the last case, leaving the old lines alone would make the next
  // load return 2 and 1200.
  const TCase cases[] = {
      {"built-in values", "", 6, 256, {}},
      {"another keyboard", "", 2, 1200, {"NUMPIXELS=2", "COMMAND_LINE_MAX=1200"}},
      {"no limit known", "", 6, 0, {"COMMAND_LINE_MAX=0"}},
      // A file that names another keyboard's values gets the built-in ones written over them.
      {"over another keyboard's file",
       "[keymap]\nNUMPIXELS=2\nCOMMAND_LINE_MAX=1200\n",
       6,
       256,
       {"NUMPIXELS=6", "COMMAND_LINE_MAX=256"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // All cases share one file name; Write replaces the contents, so no key of the previous case
    // is left to influence the save.
    const std::string path = Write("limits.kmp", c.Before);
    TWyKeymap saved = Embedded();
    saved.NUMPIXELS = c.Pixels;
    saved.COMMAND_LINE_MAX = c.LineMax;
    saved.SaveToFile(path);
    std::vector<std::string> written;
    for (const std::string& line : LinesOf(path)) {
      if (line.starts_with("NUMPIXELS=") || line.starts_with("COMMAND_LINE_MAX="))
        written.push_back(line);
    }
    EXPECT_EQ(written, c.Written);
    // A fresh store shows that the file alone carries the values. With a limit of 0, omitting the
    // line would load as 256, which is why 0 has to be written.
    TWyKeymap loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.NUMPIXELS, c.Pixels);
    EXPECT_EQ(loaded.COMMAND_LINE_MAX, c.LineMax);
  }
}

TEST_F(KeymapIniTest, ABuiltInProjectSavedAgainIsByteForByteTheSame) {
  const std::string path = PathOf("old.kmp");
  Embedded().SaveToFile(path);
  const std::string before = TIniFile(path).Text();
  TWyKeymap keymap;
  keymap.LoadFromFile(path);
  EXPECT_EQ(keymap.NUMPIXELS, 6);
  EXPECT_EQ(keymap.COMMAND_LINE_MAX, 256);
  keymap.SaveToFile(path);
  // Read in binary so that line ends are compared as well, not only the text between them.
  std::ifstream stream(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stream), {}), before);
}

TEST_F(KeymapIniTest, ReadsValuesByTheIniRules) {
  // Count bounds the indexes that are read: with Count=2 only 0 and 1 are looked up, so entry 2 is
  // ignored and the absent entry 1 adds nothing. A Count of -1 gives an empty list.
  std::string path = Write("hand.kmp",
                           "[kcxx_to_kc]\nCount=2\n0=KC_A=97\n2=KC_B=98\n"
                           "[kcxx_to_kcxx]\nCount=-1\n0=KC_X=KC_A\n"
                           "[keymap]\nSPLIT_KEYBOARD=yes\nNUM_OF_LAYER=2\nMATRIX_ROWS=1\n"
                           "MATRIX_COLS=2\nKEYMAP_SIZE=5\n"
                           "0-0=0x1F\n0-1=300\n0-2=abc\n0-3=-1\n1-4= 7 \n2-0=9\n");
  TWyKeymap keymap;
  keymap.LoadFromFile(path);
  EXPECT_EQ(keymap.CodeList(), TStringList({"KC_A=97"}));
  EXPECT_TRUE(keymap.AliasList().Empty());
  EXPECT_TRUE(keymap.SPLIT_KEYBOARD);
  EXPECT_EQ(keymap.NUM_OF_LAYER, 2);
  EXPECT_EQ(keymap.MATRIX_ROWS, 1);
  EXPECT_EQ(keymap.MATRIX_COLS, 2);
  // KEYMAP_SIZE is taken as written; it need not equal rows times columns, here 1 x 2.
  EXPECT_EQ(keymap.KEYMAP_SIZE, 5);
  // Cells keep the low byte of the number: 0x1F is 31, 300 is 256 + 44 and gives 44, and -1 gives
  // 255. Text that is no number and absent cells give 0, blanks around 7 are ignored, and 2-0 lies
  // outside the two layers.
  EXPECT_EQ(keymap.Keymap, TWyKeymapTable({{31, 44, 0, 255, 0}, {0, 0, 0, 0, 7}}));
}

TEST_F(KeymapIniTest, CellsAreReadFromTheKeysTheStoreWritesAndTheirFirstLines) {
  std::string path = Write("cells.kmp",
                           "[KeyMap]\nNUM_OF_LAYER=2\nKEYMAP_SIZE=3\n"
                           "0-1=4\n"
                           " 1-0 =8\n"        // blanks around a key are no part of it
                           "1-1=9\n1-1=10\n"  // the first line of a key is read
                           "00-2=5\n0-02=6\n+0-2=7\n1-2x=13\n1--2=14\n"  // no keys of cells
                           "1-3=11\n2-0=12\n"                            // beyond the table
                           "[keymap]\n0-0=99\n0-2=99\n");  // a second section of the name
  TWyKeymap keymap;
  keymap.LoadFromFile(path);
  // Cell 0-0 stays 0 because its only line is in the second section. Cells 0-2 and 1-2 stay 0
  // because keys must match the written form exactly: "00-2" has the same numbers but is another
  // key. The section name itself matches whatever its case.
  EXPECT_EQ(keymap.Keymap, TWyKeymapTable({{0, 4, 0}, {8, 9, 0}}));
}

TEST_F(KeymapIniTest, SplitKeyboardIsReadAsAnInteger) {
  // Zero is the only value here that means false. Text that is no integer and an absent key both
  // fall back to true, although a fresh store starts with false.
  const std::pair<const char*, bool> cases[] = {{"SPLIT_KEYBOARD=0\n", false},
                                                {"SPLIT_KEYBOARD=1\n", true},
                                                {"SPLIT_KEYBOARD=2\n", true},
                                                {"SPLIT_KEYBOARD=no\n", true},
                                                {"", true}};
  for (const auto& [entry, split] : cases) {
    TWyKeymap keymap;
    keymap.LoadFromFile(Write("split.kmp", std::string("[keymap]\n") + entry));
    EXPECT_EQ(keymap.SPLIT_KEYBOARD, split) << entry;
  }
}

TEST_F(KeymapIniTest, MissingFileLoadsDefaults) {
  // Starting from a filled store shows that loading a missing file raises nothing and replaces the
  // old contents with defaults, rather than leaving them in place.
  TWyKeymap keymap = Embedded();
  keymap.LoadFromFile(PathOf("missing.kmp"));
  EXPECT_TRUE(keymap.AliasList().Empty());
  EXPECT_TRUE(keymap.CodeList().Empty());
  EXPECT_TRUE(keymap.SPLIT_KEYBOARD);
  EXPECT_EQ(keymap.NUM_OF_LAYER, 0);
  EXPECT_EQ(keymap.MATRIX_ROWS, 0);
  EXPECT_EQ(keymap.MATRIX_COLS, 0);
  EXPECT_EQ(keymap.KEYMAP_SIZE, 0);
  EXPECT_TRUE(keymap.Keymap.empty());
  EXPECT_EQ(keymap.NUMPIXELS, 6);
}

TEST_F(KeymapIniTest, SaveOverALargerProjectKeepsOtherKeysAndLoadIgnoresThem) {
  std::string path = Write("project.kmp", "[KeyPos]\nCount=1\n0=-1,0,0,1,1\n");
  TWyKeymap four = Embedded();
  four.NUM_OF_LAYER = 4;
  four.ResizeKeymap(4, 96);
  // A nonzero cell in a fourth layer, which the three-layer save below does not write, so its line
  // can be recognised afterwards.
  four.Keymap[3][0] = 77;
  four.SaveToFile(path);
  Embedded().SaveToFile(path);

  std::vector<std::string> lines = LinesOf(path);
  EXPECT_EQ(lines[0], "[KeyPos]");
  // Saving fewer layers does not remove the cell lines of the higher ones. They do no harm to a
  // load, which goes by NUM_OF_LAYER=3 and never reaches layer 3.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "3-0=77"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "NUM_OF_LAYER=3"), lines.end());
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("KeyPos", "0", ""), "-1,0,0,1,1");

  TWyKeymap loaded;
  loaded.LoadFromFile(path);
  EXPECT_EQ(loaded.NUM_OF_LAYER, 3);
  EXPECT_EQ(loaded.Keymap, Embedded().Keymap);
}

TEST_F(KeymapIniTest, SaveWritesZeroForLayersTheTableDoesNotHold) {
  TWyKeymap keymap;
  keymap.NUM_OF_LAYER = 1;
  keymap.KEYMAP_SIZE = 2;
  keymap.ResizeKeymap(1, 2);
  keymap.Keymap[0] = {5, 6};
  // Raising the count alone leaves the table at one layer, so the save has to supply zeros for the
  // second one instead of reading past the end of the table.
  keymap.NUM_OF_LAYER = 2;  // as after a layer-count reply
  std::string path = PathOf("raised.kmp");
  keymap.SaveToFile(path);

  TWyKeymap loaded;
  loaded.LoadFromFile(path);
  EXPECT_EQ(loaded.Keymap, TWyKeymapTable({{5, 6}, {0, 0}}));
}

TEST_F(KeymapIniTest, AbsurdLayerCountIsRefusedBeforeWriting) {
  TWyKeymap keymap = Embedded();
  keymap.NUM_OF_LAYER = 2000000000;
  std::string path = PathOf("absurd.kmp");
  // The count has to be checked before the file is created: the test requires both the exception
  // and that no file is left behind.
  EXPECT_THROW(keymap.SaveToFile(path), ERangeError);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(KeymapIniTest, FailedLoadLeavesTheStoreUnchanged) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Message;
    std::string Detail;
  };
  // Valid lists stand ahead of the bad [keymap] section, so a load that stored each section as it
  // was read would leave A=B in the store.
  const std::string lists = "[kcxx_to_kcxx]\nCount=1\n0=A=B\n[kcxx_to_kc]\nCount=1\n0=KC_A=1\n";
  // The message gives the parsed value, while the detail names section and file and quotes the
  // value as written: 0x10000 in one is 65536 in the other. In that case each size is within its
  // own limit, but 256 x 65536 is 16777216 cells, above the 1048576 allowed in total.
  const TCase cases[] = {
      {"negative layers", lists + "[keymap]\nNUM_OF_LAYER=-1\nKEYMAP_SIZE=96\n",
       "範囲チェックエラー", "NUM_OF_LAYER=-1 in [keymap] of bad.kmp: expected 0 to 256 layers"},
      {"negative cells", lists + "[keymap]\nNUM_OF_LAYER=3\nKEYMAP_SIZE=-96\n",
       "範囲チェックエラー",
       "KEYMAP_SIZE=-96 in [keymap] of bad.kmp: expected 0 to 65536 cells per layer"},
      {"absurd table", lists + "[keymap]\nNUM_OF_LAYER=100000\nKEYMAP_SIZE=100000\n",
       "NUM_OF_LAYER = 100000 exceeds the limit of 256",
       "NUM_OF_LAYER=100000 in [keymap] of bad.kmp: expected 0 to 256 layers"},
      {"too many cells", lists + "[keymap]\nNUM_OF_LAYER=256\nKEYMAP_SIZE=0x10000\n",
       "keymap of 256 x 65536 cells exceeds the limit of 1048576 cells",
       "NUM_OF_LAYER=256 and KEYMAP_SIZE=0x10000 in [keymap] of bad.kmp: at most 1048576 cells "
       "in all layers together"},
      {"absurd alias count", "[kcxx_to_kcxx]\nCount=2000000000\n",
       "kcxx_to_kcxx Count = 2000000000 exceeds the limit of 65536",
       "Count=2000000000 in [kcxx_to_kcxx] of bad.kmp: at most 65536 entries"},
      {"absurd code count", "[kcxx_to_kc]\nCount=2000000000\n",
       "kcxx_to_kc Count = 2000000000 exceeds the limit of 65536",
       "Count=2000000000 in [kcxx_to_kc] of bad.kmp: at most 65536 entries"},
      {"negative LED count", "[keymap]\nNUMPIXELS=-1\n", "NUMPIXELS = -1 is out of range",
       "NUMPIXELS=-1 in [keymap] of bad.kmp: expected 0 to 4096 LEDs on each half"},
      {"absurd LED count", "[keymap]\nNUMPIXELS=100000\n", "NUMPIXELS = 100000 is out of range",
       "NUMPIXELS=100000 in [keymap] of bad.kmp: expected 0 to 4096 LEDs on each half"},
      {"negative line limit", "[keymap]\nCOMMAND_LINE_MAX=-5\n",
       "COMMAND_LINE_MAX = -5 is out of range",
       "COMMAND_LINE_MAX=-5 in [keymap] of bad.kmp: expected 0 to 2147483647 characters"},
  };
  for (const TCase& c : cases) {
    TWyKeymap keymap = Embedded();
    try {
      keymap.LoadFromFile(Write("bad.kmp", c.Text));
      // Reached only when the load raised nothing. An exception of another type is not caught here
      // and fails the test by itself.
      ADD_FAILURE() << c.Name << ": loaded";
    } catch (const ERangeError& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Name;
      EXPECT_EQ(e.Detail(), c.Detail) << c.Name;
    }
    ExpectSameStore(keymap, Embedded());
  }
}

TEST_F(KeymapIniTest, UnreadableFileLeavesTheStoreUnchanged) {
  std::string path = PathOf("folder.kmp");
  // A folder exists under the path but cannot be read as a file, so it must raise an error, unlike
  // a missing file, which loads defaults.
  fs::create_directory(path);
  TWyKeymap keymap = Embedded();
  EXPECT_THROW(keymap.LoadFromFile(path), EInOutError);
  ExpectSameStore(keymap, Embedded());
}

TEST_F(KeymapIniTest, ReadingLeavesTheStoreUntilApplied) {
  Embedded().SaveToFile(PathOf("store.kmp"));
  TIniFile ini(PathOf("store.kmp"));
  TWyKeymap keymap;
  // Loading has two steps: ReadFromIni does the part that can be refused and returns its result,
  // and Apply moves that result into the store. Until then the store must still equal a fresh one.
  TWyKeymapSections sections = keymap.ReadFromIni(ini);
  ExpectSameStore(keymap, TWyKeymap());
  keymap.NUMPIXELS = 6;
  keymap.Apply(std::move(sections));
  ExpectSameStore(keymap, Embedded());
}
