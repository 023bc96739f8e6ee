// Translated texts: the plugged-in translator, and filling in their arguments.

#include <gtest/gtest.h>

#include "runtime/WyTranslate.h"

namespace {

TEST(WyFormat, FillsInEachArgumentOnceInTheTextsOrder) {
  const struct {
    std::string Format;
    std::initializer_list<std::string> Args;
    std::string Result;
  } cases[] = {
      {"%1: no such file", {"a.kmp"}, "a.kmp: no such file"},
      {"%2 から%1", {"layer 0", "COM3"}, "COM3 からlayer 0"},
      // An argument that holds "%2" (a port or file named so) is not filled in again.
      {"cannot open %1: %2", {"%2", "busy"}, "cannot open %2: busy"},
      {"100% of %1", {"keys"}, "100% of keys"},
      {"%3 is missing", {"a"}, "%3 is missing"},
      {"%1%1", {"x"}, "xx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WyFormat(c.Format, c.Args), c.Result) << c.Format;
  }
}

std::string TranslateOneText(const char* context, const char* text) {
  return std::string(context) == "test" && std::string(text) == "no such port" ? "ポートがありません"
                                                                               : "";
}

TEST(WyTr, AsksThePluggedInTranslatorAndKeepsTheTextWhereItHasNone) {
  EXPECT_EQ(WyTr("test", "no such port"), "no such port");
  WySetTranslator(TranslateOneText);
  EXPECT_EQ(WyTr("test", "no such port"), "ポートがありません");
  EXPECT_EQ(WyTr("other", "no such port"), "no such port");
  EXPECT_EQ(WyTr("test", "busy"), "busy");
  WySetTranslator(nullptr);
  EXPECT_EQ(WyTr("test", "no such port"), "no such port");
}

}  // namespace
