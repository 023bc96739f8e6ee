/*
 * Checks how Guard turns exceptions into a message for the user and a detail for the log. The
 * fixture installs a reporter and a log that record into vectors, the tests throw inside Guard,
 * and the vectors are compared with what should have come out. Both hooks are global, so they are
 * reset after each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/WyErrorReport.h"
#include "runtime/WyExceptions.h"

namespace {

struct TShown {
  std::string Message, Detail;
  // Memberwise comparison, which lets whole vectors of reports be compared.
  bool operator==(const TShown&) const = default;
};

// Records what the report shows and what reaches the log; puts the message box back.
class ErrorReportTest : public testing::Test {
 protected:
  void SetUp() override {
    SetDetailedErrorReporter([this](const std::string& message, const std::string& detail) {
      Shown.push_back({message, detail});
    });
    SetErrorLog([this](const std::string& line) { Logged.push_back(line); });
  }
  void TearDown() override {
    // The installed lambdas hold `this`, so they must be gone before the fixture is.
    SetDetailedErrorReporter({});
    SetErrorLog({});
  }
  std::vector<TShown> Shown;
  std::vector<std::string> Logged;
};

TEST_F(ErrorReportTest, GuardShowsMessageAndDetailAndLogsTheDetail) {
  Guard([] {
    throw WithDetail(ERangeError(),
                     "NUM_OF_LAYER=300 in [keymap] of layout.kmp: expected 0 to 256 layers");
  });
  Guard([] { throw EConvertError("'x' は整数ではありません"); });
  Guard([] { throw std::runtime_error("plain"); });
  // Not derived from std::exception, so there is no text to show but "Unknown error".
  Guard([] { throw 42; });
  EXPECT_EQ(Shown, (std::vector<TShown>{
                       {"範囲チェックエラー",
                        "NUM_OF_LAYER=300 in [keymap] of layout.kmp: expected 0 to 256 layers"},
                       {"'x' は整数ではありません", ""},
                       {"plain", ""},
                       {"Unknown error", ""}}));
  // Only the first of the four exceptions carries a detail.
  EXPECT_EQ(Logged, std::vector<std::string>{
                        "NUM_OF_LAYER=300 in [keymap] of layout.kmp: expected 0 to 256 layers"});
}

TEST_F(ErrorReportTest, MessageOnlyReporterComesBackFromItsSetter) {
  std::vector<std::string> messages;
  const TErrorReporter recorder = [&](const std::string& message) { messages.push_back(message); };
  // The setter returns the previous message-only reporter, here an empty one.
  EXPECT_FALSE(SetErrorReporter(recorder)) << "a detailed reporter was in place";
  Guard([] { throw WithDetail(Exception("shown"), "logged"); });
  EXPECT_TRUE(SetErrorReporter({}));
  EXPECT_EQ(messages, std::vector<std::string>{"shown"});
  EXPECT_EQ(Logged, std::vector<std::string>{"logged"});
  EXPECT_TRUE(Shown.empty());
}

}  // namespace
