#include "runtime/WyStringList.h"

#include <gtest/gtest.h>

#include "runtime/WyExceptions.h"

namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
  std::string text;
  Fields fields;
};

class SplitCommaTextTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommaTextTest, CutsFields) {
  EXPECT_EQ(SplitCommaText(GetParam().text), GetParam().fields) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommaTextTest,
    testing::Values(SplitCase{"a, b", {"a", "b"}}, SplitCase{"a b", {"a", "b"}},
                    SplitCase{"a\t\tb", {"a", "b"}}, SplitCase{"a,,b", {"a", "", "b"}},
                    SplitCase{"a,", {"a", ""}}, SplitCase{",a", {"", "a"}},
                    SplitCase{"  a  ,  b  ", {"a", "b"}}, SplitCase{"", {}}, SplitCase{"   ", {}},
                    SplitCase{"\"x y\",z", {"x y", "z"}},
                    SplitCase{"\"say \"\"hi\"\"\"", {"say \"hi\""}}, SplitCase{"\"open", {"open"}},
                    SplitCase{"a \"", {"a", ""}}, SplitCase{"\"ab\"cd", {"ab", "cd"}},
                    SplitCase{"KC_DQUO\t\t0x22 \"", {"KC_DQUO", "0x22", ""}},
                    SplitCase{"KC_COMM\t\t0x2C <\t,", {"KC_COMM", "0x2C", "<", ""}},
                    SplitCase{"KC_QUOT\t\t0x27 ''\t\"", {"KC_QUOT", "0x27", "''", ""}},
                    SplitCase{"1,3.5,5,1.25", {"1", "3.5", "5", "1.25"}}));

TEST(StringListTest, ValueFindsFirstNameWithoutRegardToCase) {
  const TStringList list{"KC_ESC=177", "novalue", "kc_esc=1", "KC_EQ==x", "=orphan"};
  EXPECT_EQ(list.Value("kc_esc"), "177");
  EXPECT_EQ(list.Value("KC_EQ"), "=x");
  EXPECT_EQ(list.Value(""), "orphan");
  EXPECT_EQ(list.Value("novalue"), std::nullopt);
  EXPECT_EQ(list.Value("KC_E"), std::nullopt);
}

TEST(StringListTest, SetTextSplitsAtEveryLineEnd) {
  TStringList list;
  list.SetText("a\r\nb\nc\rd");
  EXPECT_EQ(list, (TStringList{"a", "b", "c", "d"}));
  list.SetText("a\r\n\r\nb\n");
  EXPECT_EQ(list, (TStringList{"a", "", "b"}));
  list.SetText("");
  EXPECT_TRUE(list.Empty());
  list.SetText("a\rb\r\rc\r");  // CR only, as old Macs wrote
  EXPECT_EQ(list, (TStringList{"a", "b", "", "c"}));
  list.SetText("a\n\rb\r\r\nc\nd\re\n");  // LF CR is two line ends, CR CR LF too
  EXPECT_EQ(list, (TStringList{"a", "", "b", "", "c", "d", "e"}));
}

TEST(StringListTest, LongLinesSplitWhereverTheirLineEndFalls) {
  // Line ends at every place within and across eight-byte blocks, next to bytes that
  // differ from CR or LF by one bit.
  const std::string filler = "\x0B\x0C\x8A\x8D\xFF\x01x\x0E\x0B\x0C\x8A\x8D\xFF\x01x\x0E\x09";
  for (const std::string end : {"\n", "\r", "\r\n"}) {
    for (std::size_t at = 0; at <= filler.size(); ++at) {
      TStringList list;
      list.SetText(filler.substr(0, at) + end + filler);
      EXPECT_EQ(list, (TStringList{filler.substr(0, at), filler})) << at;
    }
  }
}

TEST(StringListTest, IndexOutsideListIsRefused) {
  TStringList list{"a"};
  EXPECT_THROW(list[1], EArgumentOutOfRangeException);
  EXPECT_THROW(list[-1], EArgumentOutOfRangeException);
  EXPECT_THROW(list.Delete(3), EArgumentOutOfRangeException);
}

}  // namespace
