#include "runtime/WyRegex.h"

#include <gtest/gtest.h>

#include "runtime/WyExceptions.h"

TEST(RegexTest, SearchesAnywhereAndNumbersGroupsFromOne) {
  TWyRegex re("(#define)[\t ]+([[:word:]]+)[\t ]+([[:digit:]]+)");
  auto groups = re.Match("// old: #define\tROWS  12 rows");
  ASSERT_TRUE(groups);
  ASSERT_EQ(groups->size(), 4u);
  EXPECT_EQ((*groups)[0], "#define\tROWS  12");
  EXPECT_EQ((*groups)[1], "#define");
  EXPECT_EQ((*groups)[2], "ROWS");
  EXPECT_EQ((*groups)[3], "12");
  EXPECT_FALSE(re.Match("#define ROWS twelve"));
}

TEST(RegexTest, GroupOutsideTheMatchIsEmpty) {
  TWyRegex re("(a)|(b)");
  auto groups = re.Match("b");
  ASSERT_TRUE(groups);
  EXPECT_EQ((*groups)[1], "");
  EXPECT_EQ((*groups)[2], "b");
}

TEST(RegexTest, BracketClassesAreAscii) {
  TWyRegex re("^[[:alpha:]]+$");
  EXPECT_TRUE(re.Match("KcEsc"));
  EXPECT_FALSE(re.Match("\xC3\xA9"));  // é in UTF-8
  EXPECT_FALSE(TWyRegex("^[[:word:]]+$").Match("KC-ESC"));
  EXPECT_TRUE(TWyRegex("^[[:xdigit:]]+$").Match("0aF9"));
}

TEST(RegexTest, CaseSensitive) {
  EXPECT_FALSE(TWyRegex("0x").Match("0X41"));
}

TEST(RegexTest, InvalidPatternRaises) {
  EXPECT_THROW(TWyRegex("(unclosed"), Exception);
}
