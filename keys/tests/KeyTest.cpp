#include <gtest/gtest.h>

#include "keys/WyKey.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyStringList.h"

namespace {

TWyKey KeyFrom(const char* line) {
  TWyKey key;
  key.Code = 99;
  EXPECT_TRUE(key.Load(SplitCommaText(line)));
  return key;
}

TEST(KeyLine, FieldsGiveVisibilityPositionAndSize) {
  const struct {
    const char* Line;
    bool Visible;
    float X, Y, Width, Height;
  } cases[] = {
      {"", false, 0, 0, 1, 1},
      {"1", false, 0, 0, 1, 1},
      {"1,2", false, 0, 0, 1, 1},
      {"1,2,3", true, 2, 3, 1, 1},
      {"0,2,3,2", false, 2, 3, 2, 1},
      {"1 2 3", true, 2, 3, 1, 1},
      {"1, 2, 3", true, 2, 3, 1, 1},
      {"-1,3.5,5,1.25,1", true, 3.5f, 5, 1.25f, 1},
      {"0.5,1,1", true, 1, 1, 1, 1},
      {"True,1,1", true, 1, 1, 1, 1},
      {"true,1,1", true, 1, 1, 1, 1},
      {"FALSE,1,1", false, 1, 1, 1, 1},
      {"1,1e1,-2.5E-1,+2,0.1", true, 10, -0.25f, 2, 0.1f},
      {"1,1,1,2,3,x,y", true, 1, 1, 2, 3},
      {"1,-10000,10000,1e4,-1e4", true, -10000, 10000, 10000, -10000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    const TWyKey key = KeyFrom(c.Line);
    EXPECT_EQ(key.Visible, c.Visible);
    EXPECT_EQ(key.Position, (TPointF{c.X, c.Y}));
    EXPECT_EQ(key.Width, c.Width);
    EXPECT_EQ(key.Height, c.Height);
    EXPECT_EQ(key.Code, 0);
  }
}

TEST(KeyLine, UnreadableFieldsAreConversionErrors) {
  const struct {
    const char* Line;
    const char* Message;
  } cases[] = {
      {",2,3", "'' は正しい論理型ではありません"},
      {"yes,1,1", "'yes' は正しい論理型ではありません"},
      {"1,a,1", "'a' は浮動小数点数ではありません"},
      {"1,1,1,1,x", "'x' は浮動小数点数ではありません"},
      {"1,1,1,1e39", "'1e39' は浮動小数点数ではありません"},  // beyond a 32-bit float
      // Beyond the key grid: the largest float would be saved as a number no load reads.
      {"1,3.4028234e38,0", "'3.4028234e38' は浮動小数点数ではありません"},
      {"1,0,-10000.5", "'-10000.5' は浮動小数点数ではありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    TWyKey key;
    try {
      key.Load(SplitCommaText(c.Line));
      FAIL() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

TEST(KeyNumberText, RoundsToFourDecimalsThenWritesTheFloat) {
  const struct {
    float Value;
    const char* Text;
  } cases[] = {
      {3.5f, "3.5"},
      {1, "1"},
      {14.25f, "14.25"},
      {0, "0"},
      {-1.5f, "-1.5"},
      {0.1f, "0.100000001490116"},
      {0.03125f, "0.031199999153614"},  // 312.5 rounds to the even 312
      {0.09375f, "0.093800000846386"},  // 937.5 rounds to the even 938
      {-0.03125f, "-0.031199999153614"},
      {0.0001f, "0.0000999999974737875"},
      {0.00004f, "0"},
      {-0.00004f, "0"},
      {123.45678f, "123.456802368164"},
      {1.2346f, "1.23459994792938"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyNumberText(c.Value), c.Text) << c.Value;
}

TEST(KeyText, CsvTextAndLogLine) {
  TWyKey key = KeyFrom("1,3.5,5,1.25");
  EXPECT_EQ(key.CsvText(), "-1,3.5,5,1.25,1");
  EXPECT_EQ(key.Text(), "Visible=-1 X=3.5 Y=5 W=1.25 H=1 Code=0");
  key = KeyFrom("0,0.1,-2,2,0.5");
  key.Code = 0xC1;
  EXPECT_EQ(key.CsvText(), "0,0.100000001490116,-2,2,0.5");
  EXPECT_EQ(key.Text(), "Visible=0 X=0.100000001490116 Y=-2 W=2 H=0.5 Code=193");
}

TEST(KeyLine, ErrorDetailNamesTheFieldAndWhatIsExpected) {
  const struct {
    const char* Line;
    const char* Detail;
  } cases[] = {
      {"yes,1,1", "visible flag \"yes\" is not -1, 0, True or False"},
      {"1,x5,1", "X \"x5\" is not a decimal number such as 3.5"},
      {"1,1,1,1,", "height \"\" is not a decimal number such as 3.5"},
      {"1,1,2e4", "Y 2e4 is beyond the key grid: expected -10000 to 10000 key units"},
      {"1,2,3,1,1,x,4,5", "angle \"x\" is not a decimal number such as 3.5"},
      {"1,2,3,1,1,15,4,y", "rotation Y \"y\" is not a decimal number such as 3.5"},
      {"1,2,3,1,1,0,0,z,1", "width2 \"z\" is not a decimal number such as 3.5"},
  };
  for (const auto& c : cases) {
    TWyKey key;
    try {
      key.Load(SplitCommaText(c.Line));
      ADD_FAILURE() << c.Line << ": no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Detail(), c.Detail) << c.Line;
    }
  }
}

TEST(KeyText, CsvTextReadsBackAsTheRoundedKeyWithoutCode) {
  TWyKey key;
  key.Visible = true;
  key.Position = {0.1f, 1.23456f};
  key.Width = 1.25f;
  key.Height = 0.03125f;
  key.Code = 0x41;
  const TWyKey back = KeyFrom(key.CsvText().c_str());
  EXPECT_TRUE(back.Visible);
  EXPECT_EQ(back.Position, (TPointF{0.1f, 1.2346f}));
  EXPECT_EQ(back.Width, 1.25f);
  EXPECT_EQ(back.Height, 0.0312f);
  EXPECT_EQ(back.Code, 0);
}

TEST(KeyLine, RotationAndSecondRectangleFollowTheFifthFieldAndWriteBack) {
  const struct {
    const char* Line;
    float Angle;
    TPointF Origin;
    std::optional<TWySecondRect> Second;
    const char* Written;
  } cases[] = {
      {"1,2,3,1,1,15,4,5", 15, {4, 5}, {}, "-1,2,3,1,1,15,4,5"},
      {"1,2,3,1.25,2,-0.25,0,1.5,1",
       0,
       {},
       TWySecondRect{-0.25f, 0, 1.5f, 1},
       "-1,2,3,1.25,2,-0.25,0,1.5,1"},
      {"1,2,3,1,1,-30,4,5,0,1,2,1",
       -30,
       {4, 5},
       TWySecondRect{0, 1, 2, 1},
       "-1,2,3,1,1,-30,4,5,0,1,2,1"},
      // An angle of 0 is no rotation; a second rectangle on the key's own or without
      // width is none.
      {"1,2,3,1,2,0,0,1,2", 0, {}, {}, "-1,2,3,1,2"},
      {"1,2,3,1,2,5,0,0,5", 0, {}, {}, "-1,2,3,1,2"},
      {"1,2,3,1,1,0,4,5", 0, {}, {}, "-1,2,3,1,1"},
      // A rotation or second rectangle that four decimals round away is not written,
      // so that what is written loads back as the same line.
      {"1,2,3,1,1,0,-2,0.00001,1", 0, {}, TWySecondRect{0, -2, 0.00001f, 1}, "-1,2,3,1,1"},
      {"1,2,3,1,1,0,0,1.00001,1", 0, {}, TWySecondRect{0, 0, 1.00001f, 1}, "-1,2,3,1,1"},
      {"1,2,3,1,1,0.00001,4,5", 0.00001f, {4, 5}, {}, "-1,2,3,1,1"},
      {"1,2,3,1,1,-0.00004,4,5,0,0,1,0.99999",
       -0.00004f,
       {4, 5},
       TWySecondRect{0, 0, 1, 0.99999f},
       "-1,2,3,1,1"},
      // Other field counts ignore what follows the fifth field, as before.
      {"1,2,3,1,1,15,4", 0, {}, {}, "-1,2,3,1,1"},
      {"1,2,3,1,1,15,4,5,6,7,8,9,10", 0, {}, {}, "-1,2,3,1,1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    const TWyKey key = KeyFrom(c.Line);
    EXPECT_EQ(key.Position, (TPointF{2, 3}));
    EXPECT_EQ(key.Angle, c.Angle);
    if (c.Angle != 0) {
      EXPECT_EQ(key.RotationOrigin, c.Origin);
    }
    EXPECT_EQ(key.SecondRect, c.Second);
    EXPECT_EQ(key.CsvText(), c.Written);
    EXPECT_EQ(KeyFrom(key.CsvText().c_str()).CsvText(), c.Written);
  }
}

TEST(KeyLine, LoadForgetsAnEarlierRotationAndSecondRectangle) {
  TWyKey key = KeyFrom("1,2,3,1,1,-30,4,5,0,1,2,1");
  key.Load(SplitCommaText("1,2,3"));
  EXPECT_FALSE(key.Rotated());
  EXPECT_FALSE(key.SecondRect);
  EXPECT_EQ(key.Text(), "Visible=-1 X=2 Y=3 W=1 H=1 Code=0");
}

}  // namespace
