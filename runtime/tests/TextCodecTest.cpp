#include "runtime/WyTextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextCodecTest, DecodesShiftJis) {
  EXPECT_EQ(DecodeCp932("\x81\xA1"), "■");
  EXPECT_EQ(DecodeCp932("\x81\x9A\x96\xA2"), "★未");
  EXPECT_EQ(DecodeCp932("\x81\xA8\x81\xA9\x81\xAA\x81\xAB"), "→←↑↓");
  EXPECT_EQ(DecodeCp932("KC_A\t\t0x41 A\r\n"), "KC_A\t\t0x41 A\r\n");
  EXPECT_EQ(DecodeCp932("a\x81"), "a\xEF\xBF\xBD") << "a cut-off double-byte character";
}

TEST(TextCodecTest, InvalidUtf8BecomesReplacementCharacters) {
  EXPECT_TRUE(IsValidUtf8("VER 1.0 ■"));
  EXPECT_FALSE(IsValidUtf8("\xFF"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF")) << "overlong";
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")) << "surrogate";
  // Long runs of ASCII, with a wrong or a right byte anywhere after, before or inside them.
  for (std::size_t at = 0; at <= 17; ++at) {
    std::string text(17, 'a');
    EXPECT_FALSE(IsValidUtf8(text.insert(at, "\xFF"))) << at;
    EXPECT_FALSE(IsValidUtf8(std::string(17, 'a').insert(at, "\xE2\x96"))) << "cut short at " << at;
    EXPECT_TRUE(IsValidUtf8(std::string(17, 'a').insert(at, "\xE2\x96\xA0"))) << at;
    EXPECT_EQ(SanitizeUtf8(std::string(17, 'a').insert(at, "\xFF\xE2\x96\xA0\xE2\x96")),
              std::string(17, 'a').insert(at, "\xEF\xBF\xBD\xE2\x96\xA0\xEF\xBF\xBD\xEF\xBF\xBD"))
        << at;
  }
  EXPECT_EQ(SanitizeUtf8("O\xFFK\xE2\x96"), "O\xEF\xBF\xBDK\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(SanitizeUtf8("■"), "■");
}

TEST(TextCodecTest, DecodeTextPicksTheEncoding) {
  EXPECT_EQ(DecodeText("\xEF\xBB\xBFplain"), "plain");
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF\xEF\xBB\xBF[s]"), "[s]") << "every leading mark goes";
  EXPECT_EQ(DecodeText("\xE2\x96\xA0"), "■");
  EXPECT_EQ(DecodeText("\x81\xA1"), "■");
  EXPECT_EQ(DecodeText(""), "");
}

}  // namespace
