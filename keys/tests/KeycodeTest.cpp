/*
 * Loads dictionary lines through TWyKeyPainter::LoadKeyCode and checks the entries they leave,
 * first with the embedded dictionary text and then with short hand-written lines. A line is split
 * into a name, a code and labels, and the entry is stored under its code, which FindKeycode looks
 * up. A line without a code is skipped, while a bad or repeated code throws and ends the load with
 * the earlier entries in place. Each test builds its own painter, because a load adds to the
 * dictionary already there and a repeated code would be refused.
 */
#include <gtest/gtest.h>

#include "keys/WyKeyPainter.h"
#include "keys/tests/RecordingCanvas.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyResourceStream.h"
#include "runtime/WyTextCodec.h"

namespace {

TStringList EmbeddedDictionary() {
  TStringList lines;
  lines.SetText(TResourceStream("RC_keycode_dict_txt").Text());
  return lines;
}

TEST(EmbeddedDictionary, IsCp932WithCrLfBetween135Lines) {
  const std::string_view bytes = TResourceStream("RC_keycode_dict_txt").Bytes();
  const std::string text = DecodeCp932(bytes);
  EXPECT_FALSE(IsValidUtf8(bytes));  // "■" and the arrows are Shift-JIS, not UTF-8
  // The last line has no line end, so 134 line ends separate 135 lines.
  EXPECT_NE(text.substr(text.size() - 2), "\r\n");
  int line_ends = 0;
  // The search goes on two bytes after a match, past the whole CR LF pair.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++line_ends;
  EXPECT_EQ(line_ends, 134);
  const TStringList lines = EmbeddedDictionary();
  ASSERT_EQ(lines.Count(), 135);
  EXPECT_EQ(lines[0], "KC_NONE\t\t0x00 ■");
  EXPECT_EQ(lines[8], "KC_QUOT\t\t0x27 ''\t\"");
  EXPECT_EQ(lines[127], "KC_PAGE_DOWN\t0xD6 Page Down");
  EXPECT_EQ(lines[129], "KC_LEFT_ARROW\t0xD8 ← ");
  EXPECT_EQ(lines[134], "KC_SAFE_RANGE1\t0xF1 Raise");
}

TEST(EmbeddedDictionary, GivesTheCatalogAndItsLabels) {
  TWyKeyPainter painter;
  painter.LoadKeyCode(EmbeddedDictionary());
  // As many entries as lines: no line was skipped, and no code occurs twice, since a repeated one
  // would have thrown.
  EXPECT_EQ(painter.KeycodeTextDictionary.size(), 135u);

  // Names may repeat where codes may not: 0x41 and 0x61 are both KC_A. DisplayText puts CR LF
  // between two labels and adds nothing for an empty one.
  const struct {
    uint8_t Code;
    const char* Name;
    const char* Display;
  } cases[] = {
      {0x00, "KC_NONE", "■"},
      {0x20, "KC_SPC", "SPACE"},
      {0x22, "KC_DQUO", ""},
      {0x27, "KC_QUOT", "''"},
      {0x2C, "KC_COMM", "<"},
      {0x30, "KC_0", ")\r\n0"},
      {0x41, "KC_A", "A"},
      {0x5C, "KC_BSLS", "|\r\n\\"},
      {0x60, "KC_GRAVE", "~\r\n`"},
      {0x61, "KC_A", "A"},
      {0x7A, "KC_Z", "Z"},
      {0xC1, "KC_CAPS_LOCK", "Caps\r\nLock"},
      {0xCE, "KC_PSCREEN", "Print\r\nScreen"},
      {0xD3, "KC_PAGE_UP", "Page\r\nUp"},
      {0xD7, "KC_RIGHT_ARROW", "→"},
      {0xD8, "KC_LEFT_ARROW", "←"},
      {0xD9, "KC_DOWN_ARROW", "↓"},
      {0xDA, "KC_UP_ARROW", "↑"},
      {0xED, "KC_APPLCATION", "App"},
      {0xF0, "KC_SAFE_RANGE0", "Lower"},
      {0xF1, "KC_SAFE_RANGE1", "Raise"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TWyKeycode* entry = painter.FindKeycode(c.Code);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->KC_XX, c.Name);
    EXPECT_EQ(entry->DisplayText(), c.Display);
  }
  // Both keys hold an empty second label that the display text above doesn't show. For 0x27 the
  // line ends in a lone double quote, which opens a quoted field with nothing in it.
  EXPECT_EQ(painter.FindKeycode(0x2C)->Strings, (TStringList{"<", ""}));
  EXPECT_EQ(painter.FindKeycode(0x27)->Strings, (TStringList{"''", ""}));
  // Codes without a line give null, so a caller has to test the pointer before using it.
  for (int code : {0x01, 0x1F, 0x7F, 0x88, 0xAF, 0xC0, 0xFF})
    EXPECT_EQ(painter.FindKeycode(static_cast<uint8_t>(code)), nullptr) << code;
}

struct TLineCase {
  const char* Line;
  const char* Name;
  uint8_t Code;
  TStringList Labels;
};

TEST(KeycodeLine, FieldsGiveNameCodeAndLabels) {
  // A code keeps its low eight bits: 0x141 is 321 and 321 - 256 = 65 or 0x41, 300 - 256 = 44, and
  // -1 becomes 0xFF. Commas, blanks and tabs all separate fields unless quoted. Labels after the
  // second are dropped, and a comma at the end gives an empty label.
  const TLineCase cases[] = {
      {"KC_X,0x141,Y", "KC_X", 0x41, {"Y"}},        {"KC_X 0x41", "KC_X", 0x41, {}},
      {"KC_X,$41,a,b,c", "KC_X", 0x41, {"a", "b"}}, {"KC_X 0X41 a", "KC_X", 0x41, {"a"}},
      {"KC_X,-1,a", "KC_X", 0xFF, {"a"}},           {"KC_X,300", "KC_X", 44, {}},
      {"\"KC X\",1,\"a b\"", "KC X", 1, {"a b"}},   {"KC_X,1,a,", "KC_X", 1, {"a", ""}},
      {"KC_X\t\t0x22 \"", "KC_X", 0x22, {""}},
  };
  for (const TLineCase& c : cases) {
    SCOPED_TRACE(c.Line);
    TWyKeyPainter painter;
    painter.LoadKeyCode({c.Line});
    ASSERT_EQ(painter.KeycodeTextDictionary.size(), 1u);
    // The map holds pointers to the entries, and with a size of one begin() is the entry of this
    // line.
    const TWyKeycode& entry = *painter.KeycodeTextDictionary.begin()->second;
    EXPECT_EQ(entry.KC_XX, c.Name);
    EXPECT_EQ(entry.Code, c.Code);
    EXPECT_EQ(entry.Strings, c.Labels);
  }
}

TEST(KeycodeLine, UnusableLinesGiveNoEntry) {
  TWyKeyPainter painter;
  // Four of the five lines lack a name or a code and are passed over without an exception, so the
  // load still reaches KC_Y.
  painter.LoadKeyCode({"KC_X", "", " \t ", "\"", "KC_Y,2"});
  ASSERT_EQ(painter.KeycodeTextDictionary.size(), 1u);
  EXPECT_NE(painter.FindKeycode(2), nullptr);
  TWyKeycode entry;
  // Load reports the missing code by returning false, and the name it did find isn't stored.
  EXPECT_FALSE(entry.Load({"KC_X"}));
  EXPECT_EQ(entry.KC_XX, "");
}

TEST(KeycodeLine, BadCodeStopsTheLoadKeepingEarlierEntries) {
  const struct {
    const char* Line;
    const char* Message;
    const char* Detail;
  } cases[] = {
      {"KC_X,zz,A", "'zz' は整数ではありません",
       "dictionary line 2 \"KC_X,zz,A\": code \"zz\" is not an integer such as 65 or 0x41"},
      {"KC_X,0xZZ,A", "'$ZZ' は整数ではありません",
       "dictionary line 2 \"KC_X,0xZZ,A\": code \"0xZZ\" is not an integer such as 65 or 0x41"},
      {"KC_X,1.5", "'1.5' は整数ではありません",
       "dictionary line 2 \"KC_X,1.5\": code \"1.5\" is not an integer such as 65 or 0x41"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    TWyKeyPainter painter;
    try {
      painter.LoadKeyCode({"KC_A,1", c.Line, "KC_B,2"});
      FAIL() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.Message);
      EXPECT_EQ(e.Detail(), c.Detail);
    }
    // KC_A was stored before the error and stays; KC_B comes after it and is never read.
    EXPECT_EQ(painter.KeycodeTextDictionary.size(), 1u);
    EXPECT_NE(painter.FindKeycode(1), nullptr);
  }
}

TEST(KeycodeLine, DuplicateCodeIsRefusedAndTheFirstEntryStays) {
  TWyKeyPainter painter;
  try {
    // Codes are compared as numbers, so 1 and 0x01 collide although their texts differ.
    painter.LoadKeyCode({"KC_A,1,a", "KC_B,0x01,b", "KC_C,2"});
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "複製した項目は使用できません");
    EXPECT_EQ(e.Detail(), "dictionary line 2 \"KC_B,0x01,b\": code 1 is already KC_A");
  }
  ASSERT_EQ(painter.KeycodeTextDictionary.size(), 1u);
  EXPECT_EQ(painter.FindKeycode(1)->KC_XX, "KC_A");
}

TEST(KeycodeEntry, CsvTextTextAndTheLog) {
  TWyKeyPainter painter;
  TRecordingLines log;
  painter.MemoLog = &log;
  // KC_N comes last here but first in the log, because the log follows the codes and not the
  // lines.
  painter.LoadKeyCode({"KC_A 0x41 A", "KC_CAPS_LOCK 0xC1 Caps Lock", "KC_N 0"});
  // CsvText writes the code in decimal whatever form it was read in: 0x41 gives 65 and 0xC1 gives
  // 193.
  EXPECT_EQ(painter.FindKeycode(0x41)->CsvText(), "KC_A,65,A");
  EXPECT_EQ(painter.FindKeycode(0xC1)->CsvText(), "KC_CAPS_LOCK,193,Caps,Lock");
  EXPECT_EQ(painter.FindKeycode(0)->CsvText(), "KC_N,0");
  // In the log CR LF follows every label, the last one too, unlike in DisplayText.
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"Code=0 Text=", "Code=65 Text=A\r\n",
                                                 "Code=193 Text=Caps\r\nLock\r\n"}));
}

}  // namespace
