// Key layouts from the files a keyboard's maker has: one small file per form and case,
// each with the keys it must give, and the errors.

#include <gtest/gtest.h>

#include "keys/WyKleLayout.h"
#include "keys/WyLayoutFile.h"
#include "keys/WyLenientJson.h"
#include "runtime/WyStringList.h"

namespace {

// Two rows of three columns, one half: cells 0 to 5.
const TWyKeymapGeometry Small{2, 3, false, 6};
// One row of two columns per half: cells 0, 1 left, 2, 3 right.
const TWyKeymapGeometry Split{1, 2, true, 4};

// The CsvText of a cell for which the file has no key: not visible, at 0,0 and one unit in size.
// The results hold such keys too, because the index in the list is the cell.
constexpr const char* Hidden = "0,0,0,1,1";

std::vector<std::string> CsvTexts(const TWyKeyList& keys) {
  std::vector<std::string> texts;
  for (const auto& key : keys)
    texts.push_back(key->CsvText());
  return texts;
}

// As KLE holds them: a hidden key has no place there.
std::vector<std::string> VisibleCsvTexts(const TWyKeyList& keys) {
  std::vector<std::string> texts;
  for (const auto& key : keys)
    texts.push_back(key->Visible ? key->CsvText() : Hidden);
  return texts;
}

struct TLayoutCase {
  const char* Name;
  const char* Text;
  TWyKeymapGeometry Geometry;
  const char* LayoutName;
  std::vector<std::string> Keys;           // CsvText of every cell
  std::vector<std::string> Warnings = {};  // what was left out
};
// GoogleTest finds this function by the argument's type and prints the case by name in its output,
// instead of falling back to the raw bytes of the struct.
void PrintTo(const TLayoutCase& c, std::ostream* os) {
  *os << c.Name;
}

class LayoutFileTest : public testing::TestWithParam<TLayoutCase> {};

TEST_P(LayoutFileTest, GivesTheKeysOnTheirCells) {
  const TLayoutCase& c = GetParam();
  const TWyLayoutFileKeys read = ReadLayoutFile(c.Text, "file", c.Geometry, c.LayoutName);
  EXPECT_EQ(CsvTexts(read.Keys), c.Keys);
  EXPECT_EQ(read.Warnings, c.Warnings);
}

TEST_P(LayoutFileTest, KleExportReadsBackAsTheSameKeys) {
  const TLayoutCase& c = GetParam();
  const TWyKeyList keys = ReadLayoutFile(c.Text, "file", c.Geometry, c.LayoutName).Keys;
  const std::string json = KleLayoutJson(keys, c.Geometry.MATRIX_COLS, {});
  EXPECT_EQ(VisibleCsvTexts(ReadLayoutFile(json, "export", c.Geometry).Keys), VisibleCsvTexts(keys))
      << json;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LayoutFileTest,
    testing::Values(
        TLayoutCase{"KeyPositionList",
                    "1,0,0\r\n\r\n1,1,0,1.25\n0,5,5\n",
                    Small,
                    "",
                    {"-1,0,0,1,1", "-1,1,0,1.25,1", "0,5,5,1,1", Hidden, Hidden, Hidden}},
        TLayoutCase{"KleWithoutLegendsInFileOrder",
                    R"([{"name":"plain"},["Q","W"],["A"]])",
                    Small,
                    "",
                    {"-1,0,0,1,1", "-1,1,0,1,1", "-1,0,1,1,1", Hidden, Hidden, Hidden}},
        // rx/ry move the cursor to the origin; the next row starts at rx one lower; the
        // rotation stays with the rows after it.
        TLayoutCase{"KleRotated",
                    R"([[{"r":30,"rx":2,"ry":1},"0,0",{"x":0.5},"0,1"],["1,0"]])",
                    Small,
                    "",
                    {"-1,2,1,1,1,30,2,1", "-1,3.5,1,1,1,30,2,1", Hidden, "-1,2,2,1,1,30,2,1",
                     Hidden, Hidden}},
        TLayoutCase{
            "KleIsoEnter",
            R"([[{"x":0.25,"w":1.25,"h":2,"w2":1.5,"h2":1,"x2":-0.25},"0,2"],["1,2"]])",
            Small,
            "",
            {Hidden, Hidden, "-1,0.25,0,1.25,2,-0.25,0,1.5,1", Hidden, Hidden, "-1,0,1,1,1"}},
        // A stepped key's second rectangle; a second size of 0 is the key's own.
        TLayoutCase{"KleSteppedKey",
                    R"([[{"w":1.75,"w2":1.25,"l":true},"0,0",{"w2":0},"0,1"]])",
                    Small,
                    "",
                    {"-1,0,0,1.75,1,0,0,1.25,1", "-1,1.75,0,1,1", Hidden, Hidden, Hidden, Hidden}},
        // A decal takes its place on the row but is no key.
        TLayoutCase{"KleDecal",
                    R"([["0,0",{"d":true,"w":2},"logo","0,1"]])",
                    Small,
                    "",
                    {"-1,0,0,1,1", "-1,3,0,1,1", Hidden, Hidden, Hidden, Hidden}},
        // The top-left legend is found after the alignment placed the lines.
        TLayoutCase{"KleAlignment",
                    "[[{\"a\":0},\"0,1\\nA\"]]",
                    Small,
                    "",
                    {Hidden, "-1,0,0,1,1", Hidden, Hidden, Hidden, Hidden}},
        TLayoutCase{"KleSplitSecondHalf",
                    R"([["0,0","0,1",{"x":1},"1,0","1,1"]])",
                    Split,
                    "",
                    {"-1,0,0,1,1", "-1,1,0,1,1", "-1,3,0,1,1", "-1,4,0,1,1"}},
        TLayoutCase{"KleRawDataText",
                    "\xEF\xBB\xBF[\"0,0\",{w:2, \"h\":1},\"0,1\"],\n[{y:0.5},\"1,0\"]",
                    Small,
                    "",
                    {"-1,0,0,1,1", "-1,1,0,2,1", Hidden, "-1,0,1.5,1,1", Hidden, Hidden}},
        TLayoutCase{"KleRawDataOneRow",
                    R"(["A",{x:1},"B"])",
                    Small,
                    "",
                    {"-1,0,0,1,1", "-1,2,0,1,1", Hidden, Hidden, Hidden, Hidden}},
        // A property of 0, false or null is not given, as the editor reads it; for the
        // rotation and the alignment only null.
        TLayoutCase{"KleZeroWidthIsNotGiven",
                    R"([[{"w":0},"A","B"]])",
                    Small,
                    "",
                    {"-1,0,0,1,1", "-1,1,0,1,1", Hidden, Hidden, Hidden, Hidden}},
        TLayoutCase{"KleNullRotationAfterTheFirstKey",
                    R"([["A",{"r":null,"rx":null},"B"]])",
                    Small,
                    "",
                    {"-1,0,0,1,1", "-1,1,0,1,1", Hidden, Hidden, Hidden, Hidden}},
        TLayoutCase{"KleFalseAndNullProperties",
                    R"([[{"x":null,"y":0,"h":false,"x2":0,"w2":0,"d":false},"0,1"],
                        [{"a":null,"r":0},"1,0",{"d":0,"y":null},"1,1"]])",
                    Small,
                    "",
                    {Hidden, "-1,0,0,1,1", Hidden, "-1,0,1,1,1", "-1,1,1,1,1", Hidden}},
        // Blanks beside the comma of a row,col legend.
        TLayoutCase{"KleMatrixLegendWithBlanks",
                    R"([[" 0, 1 ","1 ,2"]])",
                    Small,
                    "",
                    {Hidden, "-1,0,0,1,1", Hidden, Hidden, Hidden, "-1,1,0,1,1"}},
        // The raw-data box's text is read in brackets: one row that is valid JSON is one
        // row; empty elements are skipped.
        TLayoutCase{"KleRawDataOneJsonRow",
                    R"(["0,0","0,1","0,2"])",
                    Small,
                    "",
                    {"-1,0,0,1,1", "-1,1,0,1,1", "-1,2,0,1,1", Hidden, Hidden, Hidden}},
        TLayoutCase{"KleRawDataEmptyElements",
                    "[\"0,0\"],,\n[\"1,0\",{d:1}, \",\"],\n",
                    Small,
                    "",
                    {"-1,0,0,1,1", Hidden, Hidden, "-1,0,1,1,1", Hidden, Hidden}},
        // Choice 1 of option 0 (the bottom-right legend) is left out.
        TLayoutCase{"ViaOptions",
                    "{\"name\":\"t\",\"matrix\":{\"rows\":2,\"cols\":3},\"layouts\":{\"keymap\":"
                    "[[\"0,0\\n\\n\\n0,0\",\"0,1\\n\\n\\n0,1\",\"0,2\"],[\"1,0\"]]}}",
                    Small,
                    "",
                    {"-1,0,0,1,1", Hidden, "-1,2,0,1,1", "-1,0,1,1,1", Hidden, Hidden}},
        // VIA draws a board from its top-left key: the keys of the choice left out took
        // up the first two columns.
        TLayoutCase{"ViaFromTheTopLeftKey",
                    "{\"layouts\":{\"keymap\":[[\"0,0\\n\\n\\n0,1\",{\"x\":1},"
                    "\"0,0\\n\\n\\n0,0\",\"0,1\"],[{\"x\":2,\"y\":0.5},\"1,0\"]]}}",
                    Small,
                    "",
                    {"-1,0,0,1,1", "-1,1,0,1,1", Hidden, "-1,0,1.5,1,1", Hidden, Hidden}},
        // A rotary encoder ("e0" in the centre; "0,0" then is the encoder's number and
        // turn, not row,col) is no key of the matrix.
        TLayoutCase{"ViaEncoders",
                    "{\"layouts\":{\"keymap\":[[\"0,0\",\"\\n\\n\\n\\n\\n\\n\\n\\n\\ne0\","
                    "\"0,0\\n\\n\\n\\n\\n\\n\\n\\n\\ne\",\"0,1\"]]}}",
                    Small,
                    "",
                    {"-1,0,0,1,1", "-1,3,0,1,1", Hidden, Hidden, Hidden, Hidden}},
        // Two keys on one row,col outside the layout options: the first is the cell's.
        TLayoutCase{"ViaSecondKeyOnACellLeftOut",
                    R"({"layouts":{"keymap":[["0,0","0,1","0,1"],["0,0"]]}})",
                    Small,
                    "",
                    {"-1,0,0,1,1", "-1,1,0,1,1", Hidden, Hidden, Hidden, Hidden},
                    {"file: 2 keys left out, as an earlier key has the same row,col: "
                     "layouts.keymap[0][2] (row,col 0,1, as layouts.keymap[0][1]); "
                     "layouts.keymap[1][0] (row,col 0,0, as layouts.keymap[0][0])"}},
        // QMK reads its files as hjson: comments and a comma after the last element.
        TLayoutCase{"QmkHjsonCommentsAndTrailingCommas",
                    "{ // keyboard.json\n  \"layouts\": {\n    # the only one\n"
                    "    \"LAYOUT\": {\"layout\": [\n      {\"matrix\": [0, 1], /* Esc */ "
                    "\"x\": 0, \"y\": 0,},\n      {\"label\": \"a // b # c\", \"matrix\": [1, 0], "
                    "\"x\": 1, \"y\": 0},\n    ],},\n  },\n}\n",
                    Small,
                    "",
                    {Hidden, "-1,0,0,1,1", Hidden, "-1,1,0,1,1", Hidden, Hidden}},
        TLayoutCase{"QmkFirstLayout",
                    R"({"layouts":{"LAYOUT_a":{"layout":[{"matrix":[0,0],"x":0,"y":0},
                      {"matrix":[1,2],"x":1,"y":1,"w":2,"r":15,"rx":1,"ry":1}]},
                      "LAYOUT_b":{"layout":[{"matrix":[0,1],"x":5,"y":0}]}}})",
                    Small,
                    "",
                    {"-1,0,0,1,1", Hidden, Hidden, Hidden, Hidden, "-1,1,1,2,1,15,1,1"}},
        TLayoutCase{"QmkNamedLayout",
                    R"({"layouts":{"LAYOUT_a":{"layout":[]},
                      "LAYOUT_b":{"layout":[{"matrix":[1,0],"x":5,"y":0,"h":2}]}}})",
                    Small,
                    "LAYOUT_b",
                    {Hidden, Hidden, Hidden, "-1,5,0,1,2", Hidden, Hidden}},
        TLayoutCase{"QmkLayoutAlias",
                    R"({"layout_aliases":{"LAYOUT":"LAYOUT_split_3x6_3"},
                      "layouts":{"LAYOUT_a":{"layout":[]},
                      "LAYOUT_split_3x6_3":{"layout":[{"matrix":[0,2],"x":1,"y":0}]}}})",
                    Small,
                    "LAYOUT",
                    {Hidden, Hidden, "-1,1,0,1,1", Hidden, Hidden, Hidden}}),
    [](const testing::TestParamInfo<TLayoutCase>& info) { return info.param.Name; });

struct TErrorCase {
  const char* Text;
  const char* LayoutName;
  // The file name, the place and the reason. The place is a line number for lists and syntax
  // errors, and a path of indexes from 0 for what was parsed as JSON.
  const char* Message;
};

TEST(LayoutFileErrors, NameTheFileWhereAndWhat) {
  // Rows and columns count from 0, so row 2 of two rows is already too far. Property objects count
  // as elements of their row: in the third row of the seven-key case {"a":4} is [2][0] and the key
  // G is [2][1]. An x of 30000 is refused as a property at [0][0], while 15000 passes there and is
  // refused at [0][1], where the key would be placed. With "a":7 the text 0,1 isn't the top-left
  // legend, so that legend is empty.
  const TErrorCase cases[] = {
      {R"([["2,0"]])", "",
       "f: [0][0]: row,col 2,0 is beyond the keymap of 2 rows and 3 columns, "
       "KEYMAP_SIZE 6"},
      {R"([["0,3"]])", "",
       "f: [0][0]: row,col 0,3 is beyond the keymap of 2 rows and 3 columns, "
       "KEYMAP_SIZE 6"},
      {R"([["0,1"],["0,1"]])", "",
       "f: [1][0]: a second key on row,col 0,1 (cell 1); the first is [0][0]"},
      {"1,0,0\n1,1,0\n1,2,0\n1,0,1\n1,1,1\n1,2,1\n1,3,1\n", "",
       "f: line 7: 7 keys, but the keymap has 6 cells"},
      {R"([["A","B","C"],["D","E","F"],[{"a":4},"G"]])", "",
       "f: [2][1]: 7 keys, but the keymap has 6 cells"},
      {R"({"layouts":{"keymap":[["0,0","Esc"]]}})", "",
       "f: layouts.keymap[0][1]: legend \"Esc\" is not row,col"},
      {"[[\"0,2\",{\"a\":7},\"0,1\"]]", "", "f: [0][2]: legend \"\" is not row,col"},
      {R"([[{"x":1},{"r":5},"A"]])", "",
       "f: [0][1]: r, rx and ry may only stand before the first key of a row"},
      {R"([["A",{"r":0},"B"]])", "",
       "f: [0][1]: r, rx and ry may only stand before the first key of a row"},
      {R"([["A",{"w":"wide"},"B"]])", "", "f: [0][1]: w is not a number"},
      {R"([[{"x":30000},"A"]])", "", "f: [0][0]: x 30000 is beyond the key grid"},
      {R"([[{"x":15000},"A"]])", "", "f: [0][1]: the key lies beyond the key grid"},
      {"[[\"0,0\"],\n[\"0,1\" \"x\"]]", "", "f: line 2: not valid JSON or KLE raw data"},
      {"[888E88844", "", "f: not valid JSON or KLE raw data: number overflow parsing '888E88844'"},
      {"hello, world", "",
       "f: not a key layout: expected a key position list (visible,x,y,w,h lines), KLE JSON, a "
       "VIA/Vial definition or a QMK info.json"},
      {R"({"name":"no layouts"})", "",
       "f: not a key layout: expected a key position list (visible,x,y,w,h lines), KLE JSON, a "
       "VIA/Vial definition or a QMK info.json"},
      {"1,0,0\n1,x,0\n", "", "f: line 2: X \"x\" is not a decimal number such as 3.5"},
      {R"({"layouts":{"LAYOUT_a":{"layout":[]},"LAYOUT_b":{"layout":[]}}})", "LAYOUT_c",
       "f: layouts: no layout named \"LAYOUT_c\"; the file has LAYOUT_a, LAYOUT_b"},
      {R"({"layout_aliases":{"LAYOUT":"LAYOUT_b","LAYOUT_x":"LAYOUT_y"},
          "layouts":{"LAYOUT_a":{"layout":[]},"LAYOUT_b":{"layout":[]}}})",
       "LAYOUT_x",
       "f: layouts: no layout named \"LAYOUT_x\"; the file has LAYOUT_a, LAYOUT_b, LAYOUT (an "
       "alias of LAYOUT_b)"},
      {R"({"layouts":{"L":{"layout":[{"matrix":[0],"x":0,"y":0}]}}})", "",
       "f: layouts.L.layout[0].matrix: expected [row, column]"},
      {R"({"layouts":{"L":{"layout":[{"matrix":[0,0],"y":0}]}}})", "",
       "f: layouts.L.layout[0]: no x"},
  };
  for (const TErrorCase& c : cases) {
    try {
      ReadLayoutFile(c.Text, "f", Small, c.LayoutName);
      // Not fatal, so the remaining cases still run after one that gives no error.
      ADD_FAILURE() << c.Text << ": no error";
    } catch (const ELayoutError& e) {
      // An exception of another type isn't caught here and ends the test, so every one of these
      // faults has to arrive as an ELayoutError.
      EXPECT_EQ(e.Message(), c.Message) << c.Text;
    }
  }
}

TEST(LenientJson, QuotesOnlyPropertyNames) {
  // A name is a word with a colon after it, blanks between them allowed, as with y2. The colon in
  // "a:b" is inside a string, true has none after it, and the e of 1e5 belongs to a number, so
  // these stay as they are. Blanks are copied unchanged.
  EXPECT_EQ(QuotePropertyNames(R"([{x:1, y2 :-0.5,"w":2},"a:b",true,{$n_1:1e5}])"),
            R"([{"x":1, "y2" :-0.5,"w":2},"a:b",true,{"$n_1":1e5}])");
  // A backslash takes the next character with it. The quotes around x: therefore don't end the
  // first string, whereas in the second the backslash is itself escaped and the quote after it
  // does end the string.
  EXPECT_EQ(QuotePropertyNames(R"(["say \"x:\"",{a:"\\"}])"), R"(["say \"x:\"",{"a":"\\"}])");
  // A string without an end is copied as it stands up to the end of the text.
  EXPECT_EQ(QuotePropertyNames(R"(["open)"), R"(["open)");
}

TEST(LenientJson, RemovesHjsonCommentsAndTrailingCommasOnly) {
  const struct {
    const char* Hjson;
    const char* Json;
  } cases[] = {
      {"{\"a\": 1, // one\n\"b\": [2, 3,],}", "{\"a\": 1,       \n\"b\": [2, 3 ] }"},
      {"[1, # one\n /* two\n */ 2]", "[1,      \n       \n    2]"},
      {"[\"// no\", \"# no\", \"/* no */\", \"\\\",\"]",
       "[\"// no\", \"# no\", \"/* no */\", \"\\\",\"]"},
      {"[1, /* , */ ,\n]", "[1           \n]"},
      {"[1 /* open", "[1        "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HjsonCommentsAndCommasRemoved(c.Hjson), c.Json) << c.Hjson;
}

TEST(MatrixGridLayout, PutsTheSecondHalfRightOfTheFirst) {
  // The second half begins at x = 3: two columns and a gap of one unit. Its rows start again at y
  // = 0, and its cells follow those of the first half, 4 to 7 after 0 to 3.
  EXPECT_EQ(CsvTexts(MatrixGridLayout({2, 2, true, 8})),
            (std::vector<std::string>{"-1,0,0,1,1", "-1,1,0,1,1", "-1,0,1,1,1", "-1,1,1,1,1",
                                      "-1,3,0,1,1", "-1,4,0,1,1", "-1,3,1,1,1", "-1,4,1,1,1"}));
}

// Rows of mixed keys: upright, rotated, a second rectangle, a gap, a step back, hidden, and
// sizes of 0, which are written as a size that reads back as 0 (the editor takes a 0 for
// not given, that is 1) so that the key after them stays where it was.
TEST(KleLayoutJson, ReadsBackAsTheSameKeys) {
  const char* lines[] = {"1,0,0",
                         "1,1.25,0,1.5",
                         "1,4,0,1.25,2,-0.25,0,1.5,1",
                         "1,0.5,1,1,1",
                         "0,0,0,1,1",
                         "1,6,3,1,1,-20,7,4",
                         "1,7,3,1,1.5,-20,7,4",
                         "1,2,2,1,1,45,2.5,2.5,0,0,2,1",
                         "1,0,5,1,1",
                         "1,3,5,0,1",
                         "1,3,5,1,0,0,0.5,1,1",
                         "1,4,5,1,1"};
  TWyKeyList keys;
  for (const char* line : lines) {
    keys.push_back(std::make_unique<TWyKey>());
    keys.back()->Load(SplitCommaText(line));
  }
  const TWyKeymapGeometry geometry{4, 3, false, 12};
  const std::string json = KleLayoutJson(keys, 3, std::vector<std::string>(12, "x"));
  EXPECT_EQ(CsvTexts(ReadLayoutFile(json, "back", geometry).Keys), CsvTexts(keys)) << json;
}

}  // namespace
