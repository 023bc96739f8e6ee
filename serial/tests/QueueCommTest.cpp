#include "serial/WyQueueComm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "runtime/WyDebugOutput.h"
#include "runtime/WyTextCodec.h"
#include "serial/WyComPortList.h"
#include "serial/tests/PtyPair.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::MatchesRegex;

// Feeds bytes straight into the receive path and records every line it completes.
class TFeedQueueComm : public TWyQueueComm {
 public:
  using TWyQueueComm::ReceiveBytes;
  void Feed(std::string_view bytes) {
    ReceiveBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
};

std::vector<std::string> DrainQueue(TWyQueueComm& link) {
  std::vector<std::string> lines;
  std::string line;
  while (link.RxQueue.PopItem(line) == TWaitResult::wrSignaled)
    lines.push_back(line);
  return lines;
}

// Records the lines OnReceivedLine sees, from whichever thread.
struct TSeenLines {
  std::mutex Lock;
  std::vector<std::string> Lines;
  void Install(TWyQueueComm& link) {
    link.SetOnReceivedLine([this](const std::string& line) {
      std::lock_guard lock(Lock);
      Lines.push_back(line);
    });
  }
  size_t Count() {
    std::lock_guard lock(Lock);
    return Lines.size();
  }
};

struct TFramingCase {
  const char* Name;
  std::optional<TWyNewLine> Mode;  // nothing: a fresh link
  std::vector<std::string> Chunks;
  std::vector<std::string> Queued;
  std::vector<std::string> Seen;
  std::size_t LongestLine = 0;  // 0: the link's own limit
};

TEST(QueueCommTest, FramesTrimsAndQueuesLines) {
  using namespace std::string_literals;
  const std::string long4095(4095, 'x');
  const std::string long4096(4096, 'x');
  const TFramingCase cases[] = {
      {"CR LF ends a line", nlLF, {"OK\r\n"}, {"OK"}, {"OK"}},
      {"empty line seen, not queued", nlLF, {"\r\n"}, {}, {""}},
      {"split line continues", nlLF, {"A\nB", "C\n"}, {"A", "BC"}, {"A", "BC"}},
      {"ends trimmed, inside kept", nlLF, {" \t\x01 A  B\x7f\t \r\n"}, {"A  B\x7f"}, {"A  B\x7f"}},
      {"CR mode", nlCR, {"OK\r\nNEXT\r"}, {"OK", "NEXT"}, {"OK", "NEXT"}},
      {"CRLF mode cuts at LF", nlCRLF, {"OK\r\n"}, {"OK"}, {"OK"}},
      {"none mode cuts at NUL", nlNone, {"A\nB\0"s}, {"A\nB"}, {"A\nB"}},
      {"fresh link cuts at LF", std::nullopt, {"OK\r\n"}, {"OK"}, {"OK"}},
      {"4095 bytes delivered whole", nlLF, {long4095 + "\n"}, {long4095}, {long4095}},
      {"4096 bytes dropped", nlLF, {long4096 + "\n"}, {}, {""}},
      {"4096 bytes then AB", nlLF, {long4096, "AB\n"}, {"AB"}, {"AB"}},
      {"the 4096th byte inside a piece", nlLF, {"xx", long4096 + "AB\n"}, {"xxAB"}, {"xxAB"}},
      {"a longer limit keeps more", nlLF, {long4096 + "\n"}, {long4096}, {long4096}, 4096},
      {"and drops the byte after it", nlLF, {long4096 + "x\n"}, {}, {""}, 4096},
      {"a shorter one keeps 4095", nlLF, {long4095 + "\n"}, {long4095}, {long4095}, 100},
  };
  for (const TFramingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFeedQueueComm link;
    if (c.Mode)
      link.SetNewLine(*c.Mode);
    if (c.LongestLine > 0)
      link.SetLongestLine(c.LongestLine);
    TSeenLines seen;
    seen.Install(link);
    for (const std::string& chunk : c.Chunks)
      link.Feed(chunk);
    EXPECT_THAT(DrainQueue(link), ElementsAreArray(c.Queued));
    EXPECT_THAT(seen.Lines, ElementsAreArray(c.Seen));
  }
}

TEST(QueueCommTest, BytesThatAreNoUtf8BecomeReplacementCharacters) {
  TFeedQueueComm link;
  link.Feed("\xff\xc3 caf\xc3\xa9\n");
  std::vector<std::string> lines = DrainQueue(link);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(IsValidUtf8(lines[0]));
  EXPECT_THAT(lines[0], MatchesRegex("^\xef\xbf\xbd.* caf\xc3\xa9$"));
}

TEST(QueueCommTest, NewLineSetsTheTerminatorByte) {
  TWyQueueComm link;
  EXPECT_EQ(link.NewLine(), nlNone);
  EXPECT_EQ(link.NewLineByte, 10);
  const std::pair<TWyNewLine, uint8_t> cases[] = {
      {nlCR, 13}, {nlLF, 10}, {nlCRLF, 10}, {nlNone, 0}};
  for (auto [mode, byte] : cases) {
    link.SetNewLine(mode);
    EXPECT_EQ(link.NewLine(), mode);
    EXPECT_EQ(link.NewLineByte, byte);
  }
}

TEST(QueueCommTest, ReceivedLinesAreLoggedWithOrWithoutTime) {
  TFeedQueueComm link;
  TStringList log;
  link.MemoStrings = &log;
  link.Feed("OK\n");
  link.AddReceiveTime = true;
  link.Feed("OK\n");
  ASSERT_EQ(log.Count(), 2);
  EXPECT_EQ(log[0], "OK");
  EXPECT_THAT(log[1], MatchesRegex("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} OK$"));
}

TEST(QueueCommTest, SendLineAppendsTheTerminatorOfItsMode) {
  struct TCase {
    std::optional<TWyNewLine> Mode;
    std::string Line;
    std::string Bytes;
  };
  const TCase cases[] = {
      {nlLF, "VER", "VER\n"},
      {nlCRLF, "VER", "VER\r\n"},
      {nlCR, "VER", "VER\r"},
      {nlNone, "VER", "VER"},
      {std::nullopt, "VER", "VER"},
      {nlLF, "", ""},                          // an empty line writes nothing
      {nlLF, "caf\xc3\xa9", "caf\xc3\xa9\n"},  // sent as UTF-8
  };
  TPtyPair pty("COM7");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Bytes);
    TWyQueueComm link;
    if (c.Mode)
      link.SetNewLine(*c.Mode);
    link.Baudrate = 115200;
    link.Open("COM7");
    link.SendLine(c.Line);
    EXPECT_EQ(pty.ReceiveAvailable(), c.Bytes);
  }
}

// A write that timed out left part of a line with the keyboard: the next link to that
// port (from any link object) first ends it with a lone line feed, so its first command
// arrives whole. Links after a clean close send nothing extra.
TEST(QueueCommTest, LinkAfterAWriteBrokeMidLineEndsTheHalfLineFirst) {
  TPtyPair pty("COM7");
  {
    TWyQueueComm link;
    link.SetNewLine(nlLF);
    link.Open("COM7");
    EXPECT_THROW(link.SendLine("LED " + std::string(1 << 20, 'E')), EWyCommReadWriteError);
    link.Close();
  }
  const std::string half_line = pty.ReceiveAvailable();
  ASSERT_FALSE(half_line.empty());
  ASSERT_EQ(half_line.find('\n'), std::string::npos);

  TWyQueueComm next;
  next.SetNewLine(nlLF);
  next.Open("COM7");
  next.SendLine("VER");
  EXPECT_EQ(pty.ReceiveAvailable(), "\nVER\n");
  next.Close();
  next.Open("COM7");
  next.SendLine("VER");
  EXPECT_EQ(pty.ReceiveAvailable(), "VER\n");
}

TEST(QueueCommTest, NameWithoutComIsRefusedAndDisconnects) {
  TPtyPair pty("COM7");
  for (const char* name : {"com3", "LPT1"}) {
    TWyQueueComm link;
    link.Open("COM7");
    ASSERT_TRUE(link.Conneced());
    try {
      link.Open(name);
      ADD_FAILURE() << "opened " << name;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), std::string("not COMx port = ") + name);
    }
    EXPECT_FALSE(link.Conneced());
    EXPECT_THROW(link.SendLine("VER"), EWyCommError);
  }
}

TEST(QueueCommTest, FailedOpenLeavesTheLinkDisconnected) {
  SetComPortDeviceNode("COM7", "/dev/orvane-missing-node");
  TWyQueueComm link;
  EXPECT_THROW(link.Open("COM7"), EWyCommOpenError);
  EXPECT_FALSE(link.Conneced());
  EXPECT_THROW(link.SendLine("VER"), EWyCommError);
  SetComPortDeviceNode("COM7", "");
}

// Nothing received before a Close reaches the consumer after the next Open, on the same port
// or another one: neither an unread line nor the start of a line.
TEST(QueueCommTest, ReopeningDropsUnreadLinesAndThePartialLine) {
  for (const char* reopened : {"COM7", "COM8"}) {
    SCOPED_TRACE(reopened);
    TPtyPair first("COM7");
    TPtyPair second("COM8");
    TPtyPair& far_end = std::string(reopened) == "COM7" ? first : second;
    TWyQueueComm link;
    link.SetNewLine(nlLF);
    link.Open("COM7");
    first.Send("OLD\nPART");
    ASSERT_TRUE(WaitUntil([&] { return link.NumTotalReceived() == 8; }));
    link.Close();
    EXPECT_FALSE(link.Conneced());
    link.Open(reopened);
    EXPECT_TRUE(link.Conneced());
    far_end.Send("ONE\n");
    ASSERT_TRUE(WaitUntil([&] { return link.NumTotalReceived() == 12; }));
    EXPECT_THAT(DrainQueue(link), ElementsAre("ONE"));
  }
}

// A keyboard that keeps talking while nobody pops: Close gives up the lines still coming
// instead of waiting for room in the queue for each of them.
TEST(QueueCommTest, CloseDoesNotWaitBehindAFullQueue) {
  TPtyPair pty("COM7");
  TWyQueueComm link;
  TSeenLines seen;
  seen.Install(link);
  link.Open("COM7");
  std::string lines;
  for (int i = 0; i < 2010; ++i)
    lines += "L\n";
  pty.Send(lines);
  // Ten lines fill the queue; from the eleventh on the watch thread is waiting for room.
  ASSERT_TRUE(WaitUntil([&] { return seen.Count() > 11; }));
  const auto start = std::chrono::steady_clock::now();
  link.Close();
  // A hang guard only: a Close that waited for every line would take about 20 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(QueueCommTest, EleventhLineIsDroppedWhileNobodyPops) {
  TPtyPair pty("COM7");
  TWyQueueComm link;
  TSeenLines seen;
  seen.Install(link);
  link.Open("COM7");
  std::string lines;
  for (int i = 1; i <= 11; ++i)
    lines += "L" + std::to_string(i) + "\n";
  pty.Send(lines);
  ASSERT_TRUE(WaitUntil([&] { return seen.Count() == 11; }));
  EXPECT_THAT(DrainQueue(link),
              ElementsAre("L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10"));
}

TEST(QueueCommTest, QueuedLinesAreReleasedByReplies) {
  for (bool echo_cancel : {false, true}) {
    SCOPED_TRACE(echo_cancel ? "echo cancel on" : "echo cancel off");
    TPtyPair pty("COM7");
    TWyQueueComm link;
    link.SetNewLine(nlLF);
    link.LocalEchoCancel = echo_cancel;
    link.Open("COM7");
    link.SendLinesQueueing({"A", "", "B"});
    EXPECT_EQ(pty.Receive(2), "A\n");
    pty.Send("reply 1\n");
    if (echo_cancel) {
      EXPECT_EQ(pty.ReceiveAvailable(), "");  // the first line was the echo
      pty.Send("reply 2\n");
    }
    EXPECT_EQ(pty.Receive(2), "B\n");
    EXPECT_EQ(link.SendLinesDeque(), "");
  }
}

TEST(QueueCommTest, SentAndReceivedLinesAreLogged) {
  TPtyPair pty("COM7");
  TWyQueueComm link;
  TStringList log;
  link.MemoStrings = &log;
  link.SetNewLine(nlLF);
  link.Open("COM7");
  link.SendLine("VER");
  EXPECT_EQ(pty.Receive(4), "VER\n");
  pty.Send("v1.0\n");
  ASSERT_TRUE(WaitUntil([&] { return link.RxQueue.QueueSize() == 1; }));
  link.Close();
  EXPECT_EQ(log, (TStringList{"VER", "v1.0"}));
}

// The keyboard is unplugged: nothing crashes and sending reports the failure.
TEST(QueueCommTest, FarEndHangingUpEndsReceivingAndLaterSendsRaise) {
  TPtyPair pty("COM7");
  TWyQueueComm link;
  link.SetNewLine(nlLF);
  link.Open("COM7");
  pty.Send("LAST\n");
  ASSERT_TRUE(WaitUntil([&] { return link.RxQueue.QueueSize() == 1; }));
  pty.CloseMaster();
  EXPECT_THROW(link.SendLine("VER"), EWyCommReadWriteError);
  EXPECT_TRUE(link.Conneced());
  link.Close();
  EXPECT_THAT(DrainQueue(link), ElementsAre("LAST"));
}

TEST(QueueCommTest, DebugChannelTracesReadsAndLines) {
  std::mutex lock;
  std::vector<std::string> traces;
  SetDebugSink([&](std::string_view text) {
    std::lock_guard guard(lock);
    traces.emplace_back(text);
  });
  TPtyPair pty("COM7");
  TWyQueueComm link;
  link.Open("COM7");
  pty.Send(" OK \n");
  ASSERT_TRUE(WaitUntil([&] { return link.RxQueue.QueueSize() == 1; }));
  link.Close();
  SetDebugSink({});
  ASSERT_FALSE(traces.empty());
  EXPECT_EQ(traces.back(), "str=OK");
  int bytes = 0;
  for (size_t i = 0; i + 1 < traces.size(); ++i) {
    ASSERT_TRUE(traces[i].starts_with("read=")) << traces[i];
    bytes += std::stoi(traces[i].substr(5));
  }
  EXPECT_EQ(bytes, 5);
}

}  // namespace
