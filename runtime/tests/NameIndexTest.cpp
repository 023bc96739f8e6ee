#include "runtime/WyNameIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NameIndexTest, FindsNamesWithoutRegardToAsciiCase) {
  const std::vector<std::string> names = {"keymap", "KeyPos", "0-0", "Ä-key"};
  TWyNameIndex index;
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_TRUE(index.Add(names[i], i));
  struct Case {
    const char* Name;
    std::size_t Position;
  };
  for (const Case& c : {Case{"KEYMAP", 0}, Case{"keypos", 1}, Case{"0-0", 2}, Case{"Ä-KEY", 3},
                        Case{"ä-key", TWyNameIndex::npos}, Case{"0-00", TWyNameIndex::npos},
                        Case{"", TWyNameIndex::npos}}) {
    EXPECT_EQ(index.Find(c.Name), c.Position) << c.Name;
  }
}

TEST(NameIndexTest, TheFirstPositionOfANameStays) {
  TWyNameIndex index;
  EXPECT_TRUE(index.Add("Count", 3));
  EXPECT_FALSE(index.Add("COUNT", 7));
  EXPECT_EQ(index.Find("count"), 3u);
}

TEST(NameIndexTest, KeepsEveryNameAsItGrows) {
  std::vector<std::string> names;
  for (int layer = 0; layer < 32; ++layer) {
    for (int cell = 0; cell < 512; ++cell)
      names.push_back(std::to_string(layer) + "-" + std::to_string(cell));
  }
  TWyNameIndex index;
  EXPECT_EQ(index.Find("0-0"), TWyNameIndex::npos);
  for (std::size_t i = 0; i < names.size(); ++i)
    ASSERT_TRUE(index.Add(names[i], i)) << names[i];
  for (std::size_t i = 0; i < names.size(); ++i)
    ASSERT_EQ(index.Find(names[i]), i) << names[i];
  EXPECT_EQ(index.Find("32-0"), TWyNameIndex::npos);
}

}  // namespace
