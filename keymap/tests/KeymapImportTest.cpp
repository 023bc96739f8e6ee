/*
 * Checks how TWyKeymap turns three firmware header texts into geometry, name lists and a keycode
 * table, and what it logs on the way. One test imports the headers built into the program and
 * compares the store and its log with lists built here by hand. The others pass small header texts
 * through TImport, which pairs a fresh store with a recording log, then read back the store's
 * fields, its table or a filtered part of the log. The parameterised suites hold the config.h
 * rules and the errors that stop an import. The last test makes a second import fail and checks
 * what the store still holds from the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keymap/WyKeymap.h"
#include "keymap/tests/RecordingLines.h"
#include "runtime/WyExceptions.h"

namespace {

// The embedded keycode header's codes in header order.
std::vector<std::pair<std::string, int>> EmbeddedCodesInHeaderOrder() {
  // Order matters here: ExpectedEmbeddedLog walks this list backwards and the test compares log
  // lines one by one, so two swapped entries fail even with the right codes. The list must hold
  // 123 entries to agree with the count in the log heading.
  std::vector<std::pair<std::string, int>> codes = {{"KC_NONE", 0x00}};
  // Gives consecutive codes to a run of names. `first` is a copy, so each call counts from its own
  // start; leaving out a name shifts the codes of all names after it in that run.
  auto run = [&](std::vector<std::string> names, int first) {
    for (const std::string& name : names) {
      codes.emplace_back(name, first++);
    }
  };
  // Sixteen names cover 0x20 to 0x2F, so KC_SLSH gets 0x2F and the digits follow on at 0x30.
  run({"KC_SPC", "KC_EXLM", "KC_DQUO", "KC_HASH", "KC_DLR", "KC_PERC", "KC_AMPR", "KC_QUOT",
       "KC_LPRN", "KC_RPRN", "KC_ASTR", "KC_PLUS", "KC_COMM", "KC_MINS", "KC_DOT", "KC_SLSH"},
      0x20);
  for (int i = 0; i <= 9; ++i) {
    codes.emplace_back("KC_" + std::to_string(i), 0x30 + i);
  }
  run({"KC_COLN", "KC_SCLN", "KC_LABK", "KC_EQL", "KC_RABK", "KC_QUES", "KC_AT"}, 0x3A);
  run({"KC_LBRC", "KC_BSLS", "KC_RBRC", "KC_CIRC", "KC_UNDS", "KC_GRAVE"}, 0x5B);
  // Letter names are upper case but their codes are the lower case ASCII ones: KC_A is 0x61 and
  // KC_Z is 0x7A. The codes 0x41 to 0x5A therefore have no name in this list.
  for (char c = 'A'; c <= 'Z'; ++c) {
    codes.emplace_back(std::string("KC_") + c, 0x61 + (c - 'A'));
  }
  run({"KC_LCBR", "KC_PIPE", "KC_RCBR", "KC_TILD"}, 0x7B);
  run({"KC_LEFT_CTRL", "KC_LEFT_SHIFT", "KC_LEFT_ALT", "KC_LEFT_GUI", "KC_RIGHT_CTRL",
       "KC_RIGHT_SHIFT", "KC_RIGHT_ALT", "KC_RIGHT_GUI"},
      0x80);
  // These codes do not rise in steps, so each is given by itself. They stand in header order, not
  // in numeric order, because the log check depends on it.
  std::vector<std::pair<std::string, int>> named = {
      {"KC_UP_ARROW", 0xDA},    {"KC_DOWN_ARROW", 0xD9}, {"KC_LEFT_ARROW", 0xD8},
      {"KC_RIGHT_ARROW", 0xD7}, {"KC_BACKSPACE", 0xB2},  {"KC_TAB", 0xB3},
      {"KC_RETURN", 0xB0},      {"KC_ESC", 0xB1},        {"KC_INSERT", 0xD1},
      {"KC_DELETE", 0xD4},      {"KC_PAGE_UP", 0xD3},    {"KC_PAGE_DOWN", 0xD6},
      {"KC_HOME", 0xD2},        {"KC_END", 0xD5},        {"KC_CAPS_LOCK", 0xC1}};
  codes.insert(codes.end(), named.begin(), named.end());
  // Counting from 1 puts KC_F1 at 0xC2, just after KC_CAPS_LOCK at 0xC1, and KC_F12 at 0xCD.
  for (int i = 1; i <= 12; ++i) {
    codes.emplace_back("KC_F" + std::to_string(i), 0xC1 + i);
  }
  codes.emplace_back("KC_PSCREEN", 0xCE);
  codes.emplace_back("KC_APPLICATION", 0xED);
  const std::string digits = "0123456789ABCDEF";
  // The suffix is one hexadecimal digit equal to the code's low four bits, so KC_SAFE_RANGE_A is
  // 0xFA.
  for (int i = 0; i < 16; ++i) {
    codes.emplace_back(std::string("KC_SAFE_RANGE_") + digits[i], 0xF0 + i);
  }
  return codes;
}

// The keycode header's aliases in header order.
const std::vector<std::string> EmbeddedAliasesInHeaderOrder = {
    "KC_GRV=KC_GRAVE",        "KC_LCTL=KC_LEFT_CTRL",  "KC_LSFT=KC_LEFT_SHIFT",
    "KC_LALT=KC_LEFT_ALT",    "KC_LGUI=KC_LEFT_GUI",   "KC_RCTL=KC_RIGHT_CTRL",
    "KC_RSFT=KC_RIGHT_SHIFT", "KC_RALT=KC_RIGHT_ALT",  "KC_RGUI=KC_RIGHT_GUI",
    "KC_UP=KC_UP_ARROW",      "KC_DOWN=KC_DOWN_ARROW", "KC_LEFT=KC_LEFT_ARROW",
    "KC_RGHT=KC_RIGHT_ARROW", "KC_BS=KC_BACKSPACE",    "KC_ENT=KC_RETURN",
    "KC_INS=KC_INSERT",       "KC_DEL=KC_DELETE",      "KC_PGUP=KC_PAGE_UP",
    "KC_PGDN=KC_PAGE_DOWN",   "KC_CAPS=KC_CAPS_LOCK",  "KC_PSCR=KC_PSCREEN",
    "KC_PRT=KC_PSCREEN",      "KC_APP=KC_APPLICATION"};

// One layer of 96 cells: 6 rows x 8 columns x 2 halves, in table order. The values are resolved
// codes in decimal; the second cell, 177, is 0xB1, the code of KC_ESC. The embedded keymap has the
// same content on each of its three layers, so one copy is enough.
const std::vector<uint8_t> EmbeddedLayer = {
    0,   177, 0,   194, 195, 196, 197, 198, 210, 209, 96,  49,  50,  51,  52,  53,
    213, 0,   179, 113, 119, 101, 114, 116, 211, 0,   193, 97,  115, 100, 102, 103,
    214, 0,   129, 122, 120, 99,  118, 98,  131, 237, 128, 128, 130, 178, 32,  129,
    199, 200, 201, 202, 203, 204, 205, 206, 54,  55,  56,  57,  48,  45,  61,  212,
    121, 117, 105, 111, 112, 91,  93,  92,  104, 106, 107, 108, 59,  39,  176, 133,
    110, 109, 44,  46,  47,  210, 218, 213, 133, 176, 132, 134, 132, 216, 217, 215};

// Builds the whole log of the embedded import in the order it is written: geometry, aliases,
// codes, then one line per layer. The bracketed counts are written out, so a new alias or code in
// the headers needs a new count here as well as a new list entry.
std::vector<std::string> ExpectedEmbeddedLog() {
  std::vector<std::string> log = {"SPLIT_KEYBOARD = yes", "---- config.h ----",
                                  "MATRIX_ROWS = 6",      "MATRIX_COLS = 8",
                                  "NUM_OF_LAYER = 3",     "keymap_size = 96",
                                  "---- keymap.h ----",   "---- keymap.h -> kcxx_to_kcxx[26] ----"};
  // The import lists the defines of a header from the last line to the first, hence the reverse
  // walk.
  for (auto it = EmbeddedAliasesInHeaderOrder.rbegin(); it != EmbeddedAliasesInHeaderOrder.rend();
       ++it) {
    log.push_back(*it);
  }
  // The aliases of keymap.h come after those of keycode.h, again last line first. With the 23 of
  // keycode.h they make the 26 of the heading.
  log.insert(log.end(), {"_____=KC_NONE", "RAISE=KC_SAFE_RANGE_1", "LOWER=KC_SAFE_RANGE_0"});
  log.push_back("---- keymap.h -> kcxx_to_kc[123] ----");
  auto codes = EmbeddedCodesInHeaderOrder();
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
    // Codes are logged in decimal whatever the header's notation, so KC_SPC with 0x20 is expected
    // as "KC_SPC=32".
    log.push_back(it->first + "=" + std::to_string(it->second));
  }
  log.push_back("---- keymap ----");
  std::string layer_line;
  for (uint8_t code : EmbeddedLayer) {
    // The blank after the last number is part of the logged line and must stay. std::to_string
    // gets the code as an int, so it gives digits and not a character.
    layer_line += std::to_string(code) + " ";
  }
  log.insert(log.end(), 3, layer_line);
  return log;
}

// Keeps the lines that begin with `prefix`, in log order and with duplicates, so that a test can
// compare one kind of message without listing the rest of the log.
std::vector<std::string> Filter(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> result;
  for (const std::string& line : lines) {
    if (line.starts_with(prefix)) {
      result.push_back(line);
    }
  }
  return result;
}

// A store with a recording log pane, for imports of small headers.
struct TImport {
  // Declared before Keymap, so it is destroyed after it: the store holds a plain pointer to this
  // log and does not own it.
  TRecordingLines Log;
  TWyKeymap Keymap;
  TImport() { Keymap.MemoLog = &Log; }
  void Run(std::string_view config_h, std::string_view keycode_h, std::string_view keymap_h) {
    Keymap.LoadSourceText(config_h, keycode_h, keymap_h);
  }
  // One entry per table cell whose token led to no keycode, in cell order. The text after the
  // prefix is the name that was last looked up, which can be the target of an alias instead of the
  // token itself.
  std::vector<std::string> NotFound() const { return Filter(Log.Lines, "KC not found = "); }
};

// Not split, 1 row x 4 columns on 2 layers: KEYMAP_SIZE is 4 and the table has 8 cells, few enough
// to write out in full in the expectations.
const char* const SmallConfig =
    "#define SPLIT_KEYBOARD 0\n#define MATRIX_ROWS 1\n#define MATRIX_COLS 4\n"
    "#define NUM_OF_LAYER 2\n#define NUMPIXELS 1\n";
// KC_LSFT is the one alias here; the other four names carry codes. The alias is what the hop test
// needs.
const char* const SmallKeycodes =
    "#define KC_NONE 0x00\n#define KC_A 0x61\n#define KC_B 0x62\n"
    "#define KC_LEFT_SHIFT 0x81\n#define KC_LSFT KC_LEFT_SHIFT\n";

// The body gets lines of its own because the import takes no tokens from the opening line or from
// the closing line.
std::string ArrayOf(const std::string& body) {
  return "uint8_t keymap[NUM_OF_LAYER][KEYMAP_SIZE] = {\n" + body + "\n};\n";
}

}  // namespace

TEST(KeymapImportTest, EmbeddedHeadersGiveTheFirmwareBuild) {
  TRecordingLines log;
  TWyKeymap keymap;
  keymap.MemoLog = &log;
  keymap.LoadSource("/unused/path");

  EXPECT_TRUE(keymap.SPLIT_KEYBOARD);
  EXPECT_EQ(keymap.NUM_OF_LAYER, 3);
  EXPECT_EQ(keymap.MATRIX_ROWS, 6);
  EXPECT_EQ(keymap.MATRIX_COLS, 8);
  EXPECT_EQ(keymap.KEYMAP_SIZE, 96);
  EXPECT_EQ(keymap.NUMPIXELS, 6);
  EXPECT_EQ(keymap.COMMAND_LINE_MAX, 256);
  // Compares layers, cells per layer and codes at once: three rows, each equal to EmbeddedLayer.
  EXPECT_EQ(keymap.Keymap, TWyKeymapTable(3, EmbeddedLayer));
  EXPECT_EQ(keymap.AliasList().Count(), 26);
  EXPECT_EQ(keymap.CodeList().Count(), 123);
  EXPECT_TRUE(keymap.KcToTxtList().Empty());

  std::vector<std::string> expected = ExpectedEmbeddedLog();
  // Must be an ASSERT: with a shorter log the loop below would read past its end.
  ASSERT_EQ(log.Lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log.Lines[i], expected[i]) << "log line " << i;
  }
}

// One config.h text with the geometry it must give. The import is run with the other two headers
// empty, so nothing but config.h shapes the result.
struct TConfigCase {
  const char* Name;
  const char* Config;
  // A numeric 0 means not split, and a word counts as 0 when its defines lead there, even over two
  // hops. An undefined word, a circle of defines or a missing line means split, so "no" and
  // "false" give true unless defined. Of several SPLIT_KEYBOARD lines the last one decides.
  bool Split;
  // Size is Rows x Cols, doubled when split: 2 x 3 gives 6 or 12. Where MATRIX_ROWS is given twice
  // the first line wins, even inside a comment. Numbers are read as leading decimal digits, so
  // 0x03 gives 0 layers.
  int32_t Layers, Rows, Cols, Size, Pixels;
  // The expected "not found" lines in log order. With an empty header NUM_OF_LAYER is reported
  // twice, so duplicates here are intended.
  std::vector<std::string> Messages;
};
// GoogleTest finds this overload through the parameter's type, so it must stay in the same
// namespace as the struct. It makes failure output show the case name instead of raw bytes.
void PrintTo(const TConfigCase& c, std::ostream* os) {
  *os << c.Name;
}

class KeymapConfigTest : public testing::TestWithParam<TConfigCase> {};

TEST_P(KeymapConfigTest, ReadsGeometry) {
  const TConfigCase& c = GetParam();
  TImport import;
  import.Run(c.Config, "", "");
  const TWyKeymap& k = import.Keymap;
  EXPECT_EQ(k.SPLIT_KEYBOARD, c.Split);
  EXPECT_EQ(k.NUM_OF_LAYER, c.Layers);
  EXPECT_EQ(k.MATRIX_ROWS, c.Rows);
  EXPECT_EQ(k.MATRIX_COLS, c.Cols);
  EXPECT_EQ(k.KEYMAP_SIZE, c.Size);
  EXPECT_EQ(k.NUMPIXELS, c.Pixels);
  // With no keymap array each cell is 0. The comparison also covers the empty shapes: 0 layers
  // give a table without rows, and a Size of 0 gives rows without cells.
  EXPECT_EQ(k.Keymap, TWyKeymapTable(c.Layers, std::vector<uint8_t>(c.Size, 0)));
  EXPECT_EQ(Filter(import.Log.Lines, "#define"), c.Messages);
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits. A missing layer or LED count falls back to 1, a missing row or column count to 0. A
// value given by a name, such as ROWS, is not looked up: it reads as 0 and is logged as not found.
// CR, LF and CR LF all end a line.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeymapConfigTest,
    testing::Values(
        TConfigCase{"UndefinedWordIsSplit",
                    "#define SPLIT_KEYBOARD no\n#define MATRIX_ROWS 2\n"
                    "#define MATRIX_COLS 3\n#define NUM_OF_LAYER 2\n#define NUMPIXELS 4\n",
                    true,
                    2,
                    2,
                    3,
                    12,
                    4,
                    {}},
        TConfigCase{"WordDefinedAsZeroIsNotSplit",
                    "#define no  0 /* off */\n#define SPLIT_KEYBOARD no\n#define MATRIX_ROWS 2\n"
                    "#define MATRIX_COLS 3\n#define NUM_OF_LAYER 2\n#define NUMPIXELS 4\n",
                    false,
                    2,
                    2,
                    3,
                    6,
                    4,
                    {}},
        TConfigCase{"WordDefinedAsZeroThroughAnotherWord",
                    "#define off 0\n#define no off // two hops\n#define SPLIT_KEYBOARD no\n"
                    "#define MATRIX_ROWS 2\n#define MATRIX_COLS 3\n#define NUM_OF_LAYER 2\n"
                    "#define NUMPIXELS 4\n",
                    false,
                    2,
                    2,
                    3,
                    6,
                    4,
                    {}},
        TConfigCase{"WordDefinedInACommentIsSplit",
                    "// #define no 0\n#define SPLIT_KEYBOARD no\n"
                    "#define MATRIX_ROWS 2\n#define MATRIX_COLS 3\n#define NUM_OF_LAYER 2\n"
                    "#define NUMPIXELS 4\n",
                    true,
                    2,
                    2,
                    3,
                    12,
                    4,
                    {}},
        TConfigCase{"WordsDefinedInACircleAreSplit",
                    "#define a b\n#define b a\n#define SPLIT_KEYBOARD a\n"
                    "#define MATRIX_ROWS 2\n#define MATRIX_COLS 3\n#define NUM_OF_LAYER 2\n"
                    "#define NUMPIXELS 4\n",
                    true,
                    2,
                    2,
                    3,
                    12,
                    4,
                    {}},
        TConfigCase{"ZeroIsNotSplit",
                    "#define SPLIT_KEYBOARD 0\n#define MATRIX_ROWS 2\n"
                    "#define MATRIX_COLS 3\n#define NUM_OF_LAYER 2\n#define NUMPIXELS 4\n",
                    false,
                    2,
                    2,
                    3,
                    6,
                    4,
                    {}},
        TConfigCase{"LastSplitLineDecides",
                    "#define SPLIT_KEYBOARD 0\n#define MATRIX_ROWS 2\n"
                    "#define MATRIX_COLS 3\n#define NUM_OF_LAYER 2\n#define NUMPIXELS 4\n"
                    "#define  SPLIT_KEYBOARD\tfalse\n",
                    true,
                    2,
                    2,
                    3,
                    12,
                    4,
                    {}},
        TConfigCase{"FirstRowsLineDecidesEvenInAComment",
                    "#define SPLIT_KEYBOARD 0\n// #define MATRIX_ROWS 4\n#define MATRIX_ROWS 2\n"
                    "#define MATRIX_COLS 3\n#define NUM_OF_LAYER 2\n#define NUMPIXELS 4\n",
                    false,
                    2,
                    4,
                    3,
                    12,
                    4,
                    {}},
        TConfigCase{"HexLayerCountReadsItsLeadingZero",
                    "#define SPLIT_KEYBOARD 0\n#define MATRIX_ROWS 2\n#define MATRIX_COLS 3\n"
                    "#define NUM_OF_LAYER 0x03\n#define NUMPIXELS 4\n",
                    false,
                    0,
                    2,
                    3,
                    6,
                    4,
                    {}},
        TConfigCase{"MostLedsAProjectHolds",
                    "#define SPLIT_KEYBOARD 0\n#define MATRIX_ROWS 2\n#define MATRIX_COLS 3\n"
                    "#define NUM_OF_LAYER 2\n#define NUMPIXELS 4096\n",
                    false,
                    2,
                    2,
                    3,
                    6,
                    4096,
                    {}},
        TConfigCase{"RowsGivenByName",
                    "#define SPLIT_KEYBOARD 0\n#define MATRIX_ROWS ROWS\n#define MATRIX_COLS 3\n"
                    "#define NUM_OF_LAYER 2\n#define NUMPIXELS 4\n",
                    false,
                    2,
                    0,
                    3,
                    0,
                    4,
                    {"#define MATRIX_ROWS not found.(config.h)"}},
        TConfigCase{
            "EmptyHeaderGivesDefaults",
            "",
            true,
            1,
            0,
            0,
            0,
            1,
            {"#define SPLIT_KEYBOARD not found.(config.h)",
             "#define NUM_OF_LAYER not found.(config.h)",
             "#define MATRIX_ROWS not found.(config.h)", "#define MATRIX_COLS not found.(config.h)",
             "#define NUM_OF_LAYER not found.(config.h)",
             "#define NUMPIXELS not found.(config.h)"}},
        TConfigCase{"CrLfAndCrLineEnds",
                    "#define SPLIT_KEYBOARD 0\r\n#define MATRIX_ROWS 2\r#define MATRIX_COLS 3\r\n"
                    "#define NUM_OF_LAYER 2\r#define NUMPIXELS 4",
                    false,
                    2,
                    2,
                    3,
                    6,
                    4,
                    {}}),
    [](const testing::TestParamInfo<TConfigCase>& info) { return info.param.Name; });

// The firmware's line buffer; a header without it gives no limit and no log line, as
// firmware from before the define.
TEST(KeymapImportTest, CommandLineMaxIsTheFirmwaresLineBuffer) {
  // The first define decides, so 64 wins over 99, and a trailing comment is ignored. A value given
  // by a name counts as no limit, that is 0.
  const std::pair<std::string, int32_t> cases[] = {
      {"#define COMMAND_LINE_MAX 1200\n", 1200},
      {"#define COMMAND_LINE_MAX  64 /* bytes */\n#define COMMAND_LINE_MAX 99\n", 64},
      {"#define COMMAND_LINE_MAX LINE_MAX\n", 0},
      {"", 0},
  };
  for (const auto& [define, limit] : cases) {
    SCOPED_TRACE(define);
    TImport import;
    import.Run(SmallConfig + define, "", "");
    EXPECT_EQ(import.Keymap.COMMAND_LINE_MAX, limit);
    // Unlike the geometry defines, a missing or unreadable COMMAND_LINE_MAX is not reported.
    // SmallConfig defines all the others, so no "#define" line may appear.
    EXPECT_EQ(Filter(import.Log.Lines, "#define"), std::vector<std::string>{});
  }
}

// The split line comes before the config.h heading, and the value 0 is logged as "false", not as
// "0". Only the start of the log is compared, since the lists and the table follow it.
TEST(KeymapImportTest, ConfigLogLinesFollowTheGeometry) {
  TImport import;
  import.Run(SmallConfig, "", "");
  std::vector<std::string> expected = {"SPLIT_KEYBOARD = false", "---- config.h ----",
                                       "MATRIX_ROWS = 1",        "MATRIX_COLS = 4",
                                       "NUM_OF_LAYER = 2",       "keymap_size = 4"};
  // Guards the iterator range below, which needs at least this many lines.
  ASSERT_GE(import.Log.Lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(import.Log.Lines.begin(),
                                     import.Log.Lines.begin() + expected.size()),
            expected);
}

// Of each header the 0x codes come first and the decimal ones after them, each group from the last
// line up. Both KC_A entries stay, as 65 and 97. 007 keeps its text, while 0X41 with a capital X
// is taken as decimal and stops after its 0. In keycode.h an alias needs a name that begins with
// KC_, so NOT_KC is dropped; keymap.h accepts LOWER. TEN, a decimal define in keymap.h, enters
// neither list.
TEST(KeymapImportTest, DefineScanKeepsReverseLineOrderAndSkipsTakenLines) {
  TImport import;
  import.Run(
      SmallConfig,
      "#define KC_A 0x61 // letter\n#define KC_A 0x41\n#define KC_UPPER 0X41\n"
      "#define KC_DEC 007\n#define KC_HIGH 0xFF\n#define KC_AL KC_A\n"
      "#define NOT_KC KC_A\n",
      "#define LOWER KC_SAFE_RANGE_0\n#define KC_B 0x62\n#define TEN 10\n#define KC_A 0x01\n");
  EXPECT_EQ(import.Keymap.AliasList(), TStringList({"KC_AL=KC_A", "LOWER=KC_SAFE_RANGE_0"}));
  EXPECT_EQ(import.Keymap.CodeList(),
            TStringList({"KC_HIGH=255", "KC_A=65", "KC_A=97", "KC_DEC=007", "KC_UPPER=0", "KC_A=1",
                         "KC_B=98"}));
}

// Names match without regard to case, so kc_a gives 0x61. KC_LSFT reaches KC_LEFT_SHIFT in one
// hop, but SHIFT would need two: it stops at KC_LSFT, which is the name logged, and the cell gets
// 0. ONE leads to KC_B, where the 0x62 of keycode.h is found before the 0x01 of keymap.h. A bare
// number such as 4 is no key name. Braces, commas and the trailing backslash are dropped.
TEST(KeymapImportTest, ResolvesTokensThroughOneAliasHop) {
  TImport import;
  import.Run(SmallConfig, SmallKeycodes,
             "#define SHIFT KC_LSFT\n#define KC_B 0x01\n#define ONE KC_B\n" +
                 ArrayOf("  { kc_a, KC_LSFT, SHIFT, ONE }, \\\n  { 4, _____, KC_NONE, KC_A }"));
  EXPECT_EQ(import.Keymap.Keymap, TWyKeymapTable({{0x61, 0x81, 0, 0x62}, {0, 0, 0, 0x61}}));
  EXPECT_EQ(import.NotFound(),
            std::vector<std::string>(
                {"KC not found = KC_LSFT", "KC not found = 4", "KC not found = _____"}));
}

// Commas are removed, not treated as separators, so "KC_A,KC_B," becomes the single token
// KC_AKC_B. The comment line yields three tokens, and each takes up a cell with 0, which moves the
// next KC_B to cell 1-2. The KC_B on the opening line is not read, and the line with "};" is
// dropped whole, including the KC_A in front of it.
TEST(KeymapImportTest, BodyLinesAreCutAtBlanksOnly) {
  TImport import;
  import.Run(SmallConfig, SmallKeycodes,
             "uint8_t keymap[NUM_OF_LAYER][KEYMAP_SIZE] = { KC_B,\n"
             "  KC_A,KC_B, KC_NONE, KC_A,\n"
             "  // left half\n"
             "  KC_B\n"
             "  KC_A }; KC_B\n"
             "  KC_B\n");
  EXPECT_EQ(import.Keymap.Keymap, TWyKeymapTable({{0, 0, 0x61, 0}, {0, 0, 0x62, 0}}));
  EXPECT_EQ(import.NotFound(),
            std::vector<std::string>({"KC not found = KC_AKC_B", "KC not found = //",
                                      "KC not found = left", "KC not found = half"}));
}

// The table has 3 x 96 = 288 cells. Ten tokens fill cells 0 to 9 of the first layer and leave the
// rest 0; of 300 tokens the last 12 are dropped without a log line.
TEST(KeymapImportTest, TokenCountDecidesHowManyCellsAreFilled) {
  const std::string config =
      "#define SPLIT_KEYBOARD yes\n#define MATRIX_ROWS 6\n#define MATRIX_COLS 8\n"
      "#define NUM_OF_LAYER 3\n#define NUMPIXELS 6\n";
  for (int count : {10, 300}) {
    std::string body;
    for (int i = 0; i < count; ++i) {
      body += "KC_A ";
    }
    TImport import;
    import.Run(config, SmallKeycodes, ArrayOf(body));
    int filled = 0;
    for (const auto& row : import.Keymap.Keymap) {
      for (uint8_t code : row) {
        filled += code == 0x61;
      }
    }
    EXPECT_EQ(filled, std::min(count, 288)) << count << " tokens";
    // Checks the last cell filled in the first layer, so the fill must run from the start without
    // gaps or spreading over layers.
    EXPECT_EQ(import.Keymap.Keymap[0][count == 10 ? 9 : 95], 0x61);
    EXPECT_TRUE(import.NotFound().empty());
  }
}

// Tokens outside an array are not read, so they are not reported as missing either: the table
// lines follow directly on the keymap heading.
TEST(KeymapImportTest, WithoutOpeningLineTheTableStaysEmptyAndIsLogged) {
  TImport import;
  import.Run(SmallConfig, SmallKeycodes, "KC_A KC_A\n};\n");
  EXPECT_EQ(import.Keymap.Keymap, TWyKeymapTable(2, std::vector<uint8_t>(4, 0)));
  std::vector<std::string> tail(import.Log.Lines.end() - 3, import.Log.Lines.end());
  EXPECT_EQ(tail, std::vector<std::string>({"---- keymap ----", "0 0 0 0 ", "0 0 0 0 "}));
}

// The last line has no line end, yet its KC_B must still be read.
TEST(KeymapImportTest, WithoutClosingLineTheBodyRunsToTheEnd) {
  TImport import;
  import.Run(SmallConfig, SmallKeycodes,
             "uint8_t keymap[NUM_OF_LAYER][KEYMAP_SIZE] = {\nKC_A\nKC_B");
  EXPECT_EQ(import.Keymap.Keymap, TWyKeymapTable({{0x61, 0x62, 0, 0}, {0, 0, 0, 0}}));
}

// Three header texts that must stop the import, and the error they must give. Message is matched
// as a part, while Detail must be equal in full, since it tells the user which header and define
// or cell is at fault.
struct TFailureCase {
  const char* Name;
  std::string Config, Keycodes, Keymap;
  std::string Message;  // a part of the error's message
  std::string Detail;   // the error's detail line
};
void PrintTo(const TFailureCase& c, std::ostream* os) {
  *os << c.Name;
}

class KeymapImportFailureTest : public testing::TestWithParam<TFailureCase> {};

// An error that is not derived from Exception is not caught here and fails the test by itself.
TEST_P(KeymapImportFailureTest, StopsWithTheError) {
  const TFailureCase& c = GetParam();
  TImport import;
  try {
    import.Run(c.Config, c.Keycodes, c.Keymap);
    // Reached only when the import ends without an error, and needed because the checks in the
    // catch block would then be skipped.
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message();
    EXPECT_EQ(e.Detail(), c.Detail);
  }
}

// A 0x code is converted while the defines are scanned, so it fails even when unused; a decimal
// code stays text and fails once a cell needs it. Without a SPLIT_KEYBOARD line the keyboard
// counts as split, so 1000 x 1000 becomes 2000000 cells. 100000 x 100000 x 2 = 20000000000 must be
// computed in 64 bits to be reported correctly, and is refused for not fitting 32 bits before the
// limit of 65536 cells is applied.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeymapImportFailureTest,
    testing::Values(
        TFailureCase{"LayerCountBeyond32Bits", "#define NUM_OF_LAYER 99999999999\n", "", "",
                     "'99999999999' は整数ではありません",
                     "config.h: #define NUM_OF_LAYER 99999999999: the value does not fit 32 bits"},
        TFailureCase{"HexCodeBeyond32Bits", SmallConfig, "#define KC_X 0x123456789\n", "",
                     "123456789",
                     "keycode.h: #define KC_X 0x123456789: the value does not fit 32 bits"},
        TFailureCase{"DecimalCodeBeyond32BitsWhenResolved", SmallConfig,
                     "#define KC_X 99999999999\n", ArrayOf("KC_X"),
                     "'99999999999' は整数ではありません",
                     "keymap.h: keymap cell 0-0 KC_X=99999999999: the code is no 32-bit integer"},
        TFailureCase{"KeymapSizeBeyond32Bits",
                     "#define MATRIX_ROWS 100000\n#define MATRIX_COLS 100000\n", "", "",
                     "KEYMAP_SIZE = 20000000000 exceeds the limit of 2147483647",
                     "config.h: MATRIX_ROWS 100000 x MATRIX_COLS 100000 x 2 halves = KEYMAP_SIZE "
                     "20000000000: the size does not fit 32 bits"},
        TFailureCase{"AbsurdCellsPerLayer", "#define MATRIX_ROWS 1000\n#define MATRIX_COLS 1000\n",
                     "", "", "KEYMAP_SIZE = 2000000 exceeds the limit of 65536",
                     "config.h: NUM_OF_LAYER 1 with MATRIX_ROWS 1000 x MATRIX_COLS 1000 x 2 halves "
                     "= KEYMAP_SIZE 2000000: expected 0 to 65536 cells per layer"},
        TFailureCase{"AbsurdLayerCount",
                     "#define NUM_OF_LAYER 100000\n#define MATRIX_ROWS 6\n#define MATRIX_COLS 8\n",
                     "", "", "NUM_OF_LAYER = 100000 exceeds the limit of 256",
                     "config.h: NUM_OF_LAYER 100000 with MATRIX_ROWS 6 x MATRIX_COLS 8 x 2 halves "
                     "= KEYMAP_SIZE 96: expected 0 to 256 layers"},
        // A project file holds at most 4096: more would save a project that does not load.
        TFailureCase{"MoreLedsThanAProjectHolds", "#define NUMPIXELS 315200\n", "", "",
                     "NUMPIXELS = 315200 exceeds the limit of 4096",
                     "config.h: #define NUMPIXELS 315200: expected 0 to 4096 LEDs on each half"}),
    [](const testing::TestParamInfo<TFailureCase>& info) { return info.param.Name; });

// A refused size must be found before KEYMAP_SIZE or the table changes, so that the two still
// agree after the error.
TEST(KeymapImportTest, RefusedKeymapSizeLeavesTheStoreSized) {
  TImport import;
  import.Run(SmallConfig, SmallKeycodes, ArrayOf("KC_A"));
  // A copy, taken while the first cell holds 0x61: a table that was cleared and sized again would
  // differ from it.
  TWyKeymapTable before = import.Keymap.Keymap;
  EXPECT_THROW(import.Run("#define MATRIX_ROWS 100000\n#define MATRIX_COLS 100000\n", "", ""),
               ERangeError);
  EXPECT_EQ(import.Keymap.KEYMAP_SIZE, 4);
  EXPECT_EQ(import.Keymap.Keymap, before);
}
