#include "runtime/WySysUtils.h"

#include <gtest/gtest.h>

#include <limits>

#include "runtime/WyExceptions.h"

namespace {

struct IntCase {
  const char* text;
  std::optional<int32_t> expected;
};

class StrToIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTest, ReadsWholeTextOrRefusesIt) {
  const IntCase& c = GetParam();
  EXPECT_EQ(TryStrToInt(c.text), c.expected) << '"' << c.text << '"';
  if (c.expected) {
    EXPECT_EQ(StrToInt(c.text), *c.expected);
  } else {
    EXPECT_THROW(StrToInt(c.text), EConvertError);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrToIntTest,
    testing::Values(IntCase{"12", 12}, IntCase{"-5", -5}, IntCase{"+3", 3}, IntCase{"  7", 7},
                    IntCase{"$1F", 31}, IntCase{"$1f", 31}, IntCase{"0x1F", 31},
                    IntCase{"0X1f", 31}, IntCase{"x1F", 31}, IntCase{"X1F", 31},
                    IntCase{"-$10", -16}, IntCase{"$FFFFFFFF", -1},
                    IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", INT32_MIN},
                    IntCase{"0141", 141}, IntCase{"", std::nullopt}, IntCase{"abc", std::nullopt},
                    IntCase{"12a", std::nullopt}, IntCase{"1 ", std::nullopt},
                    IntCase{"$", std::nullopt}, IntCase{"0x", std::nullopt},
                    IntCase{"--1", std::nullopt}, IntCase{"2147483648", std::nullopt},
                    IntCase{"$100000000", std::nullopt}, IntCase{"$G1", std::nullopt},
                    IntCase{"1.5", std::nullopt}));

TEST(ConversionErrorTest, MessagesNameTheOffendingText) {
  const auto message = [](auto convert) {
    try {
      convert();
    } catch (const EConvertError& error) {
      return error.Message();
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([] { StrToInt("$ZZ"); }), "'$ZZ' は整数ではありません");
  EXPECT_EQ(message([] { StrToFloat("1,5"); }), "'1,5' は浮動小数点数ではありません");
  EXPECT_EQ(message([] { StrToBool("yes"); }), "'yes' は正しい論理型ではありません");
}

TEST(TryHexToByteTest, OneOrTwoHexDigits) {
  EXPECT_EQ(TryHexToByte("ff"), 0xFF);
  EXPECT_EQ(TryHexToByte("0A"), 0x0A);
  EXPECT_EQ(TryHexToByte("F"), 0x0F);
  for (const char* bad : {"", "G1", " 1", "-1", "100", "$1"}) {
    EXPECT_EQ(TryHexToByte(bad), std::nullopt) << bad;
  }
}

TEST(NextTwoCharactersTest, TakesWholeCharacters) {
  EXPECT_EQ(NextTwoCharacters("0041F0", 2), "41");
  EXPECT_EQ(NextTwoCharacters("0041F", 4), "F");
  EXPECT_EQ(NextTwoCharacters("00é1", 2), "é1");
  EXPECT_EQ(NextTwoCharacters("0€00", 0), "0€");
  EXPECT_EQ(NextTwoCharacters("00", 2), "");
}

TEST(StrToFloatTest, ReadsPointDecimalsWithOptionalExponent) {
  EXPECT_DOUBLE_EQ(StrToFloat("3.5"), 3.5);
  EXPECT_DOUBLE_EQ(StrToFloat("-0.25"), -0.25);
  EXPECT_DOUBLE_EQ(StrToFloat("+1.25"), 1.25);
  EXPECT_DOUBLE_EQ(StrToFloat("1.5E2"), 150);
  EXPECT_DOUBLE_EQ(StrToFloat("2e-1"), 0.2);
  EXPECT_DOUBLE_EQ(StrToFloat(" 14.25 "), 14.25);
  for (const char* bad : {"", "abc", "1,5", "1.5x", "++1", "+-1", "0x10", "inf", "nan"}) {
    EXPECT_FALSE(TryStrToFloat(bad)) << bad;
  }
}

TEST(StrToBoolTest, NumbersAndTrueFalseInAnyCase) {
  EXPECT_TRUE(StrToBool("1"));
  EXPECT_TRUE(StrToBool("-1"));
  EXPECT_TRUE(StrToBool("0.5"));
  EXPECT_FALSE(StrToBool("0"));
  EXPECT_TRUE(StrToBool("True"));
  EXPECT_TRUE(StrToBool("tRUE"));
  EXPECT_FALSE(StrToBool("false"));
  EXPECT_THROW(StrToBool(""), EConvertError);
  EXPECT_THROW(StrToBool("yes"), EConvertError);
  EXPECT_EQ(TryStrToBool("yes"), std::nullopt);
  EXPECT_EQ(TryStrToBool(" 0 "), false);
}

TEST(TextHelpersTest, TrimUpperCaseSameText) {
  EXPECT_EQ(Trim(std::string("\t\r\n \x01 a b \x1f\x20", 11)), "a b");
  EXPECT_EQ(Trim(std::string("\0x\0", 3)), "x");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(UpperCase("kc_a ä"), "KC_A ä");
  EXPECT_TRUE(SameText("kc_esc", "KC_ESC"));
  EXPECT_FALSE(SameText("KC_ES", "KC_ESC"));
}

TEST(FormatTest, HexAndGeneralFloat) {
  EXPECT_EQ(IntToHex(3, 4), "0003");
  EXPECT_EQ(IntToHex(255, 2), "FF");
  EXPECT_EQ(IntToHex(0x12345, 4), "12345");
  EXPECT_EQ(FloatToStr(50), "50");
  EXPECT_EQ(FloatToStr(3.5), "3.5");
  EXPECT_EQ(FloatToStr(-2.25), "-2.25");
  EXPECT_EQ(FloatToStr(0), "0");
  EXPECT_EQ(FloatToStr(0.1f), "0.100000001490116");
  EXPECT_EQ(FloatToStr(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(FloatToStr(123456.75), "123456.75");
  EXPECT_EQ(FloatToStr(1e15), "1E+15");
  EXPECT_EQ(FloatToStr(999999999999999.5), "1E+15") << "rounds up to the exponent form";
  EXPECT_EQ(FloatToStr(1e-20), "0.00000000000000000001");
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
}

}  // namespace
