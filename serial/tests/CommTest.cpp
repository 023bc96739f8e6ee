#include "serial/WyComm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "serial/WyComPortList.h"
#include "serial/WyTermiosLinux.h"
#include "serial/tests/HoldingProcess.h"
#include "serial/tests/PtyPair.h"

namespace {

using ::testing::HasSubstr;

TEST(CommTest, StartsWithTheDocumentedValues) {
  TWyComm port;
  EXPECT_EQ(port.Port(), "1");
  EXPECT_EQ(port.BaudRate(), 9600);
  EXPECT_EQ(port.BaudRateUserDefined(), 9600u);
  EXPECT_EQ(port.ByteSize(), cbs8);
  EXPECT_EQ(port.ParityBits(), cpbNone);
  EXPECT_EQ(port.StopBits(), csb1);
  EXPECT_EQ(port.FlowControls(), TWyCommFlowControls{cfcRtsCts});
  EXPECT_EQ(port.InQueueSize, 4096);
  EXPECT_EQ(port.OutQueueSize, 4096);
  EXPECT_EQ(port.ReceiveNotifySize(), 3072);
  EXPECT_EQ(port.SendNotifySize(), 1024);
  EXPECT_TRUE(port.EventMask().Empty());
  EXPECT_EQ(port.ReadTimeOut(), 0u);
  EXPECT_EQ(port.WriteTimeOut(), 0u);
  EXPECT_FALSE(port.Rts());
  EXPECT_FALSE(port.Dtr());
  EXPECT_FALSE(port.DsrState());
  EXPECT_EQ(port.Handle(), -1);
}

TEST(CommTest, EventMaskIsTheEventWordBitForBit) {
  EXPECT_EQ((TWyCommEventMask{evRxchar, evPerr}.Bits()), 0x0201);
  EXPECT_EQ((TWyCommEventMask{evTxempty, evErr}.Bits()), 0x0084);
  EXPECT_EQ((TWyCommFlowControls{cfcDtrDsr, cfcXonXoff}.Bits()), 0x05);
}

TEST(CommTest, UserDefinedSpeedSwitchesBaudRateAndIsApplied) {
  for (uint32_t speed : {115200u, 250000u}) {  // a standard and a non-standard speed
    TPtyPair pty("COM7");
    TWyComm port;
    port.SetReadTimeOut(5);
    port.SetBaudRateUserDefined(speed);
    EXPECT_EQ(port.BaudRate(), -1);
    port.SetPort("COM7");
    port.Open();
    EXPECT_EQ(ReadLineSpeed(pty.Slave()), speed);
    EXPECT_EQ(port.ReadTimeOut(), 100u);
    EXPECT_EQ(port.WriteTimeOut(), 100u);
  }
}

// Entries of a /proc directory: open descriptors or threads of this process.
size_t CountEntries(const char* directory) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(directory),
                                           std::filesystem::directory_iterator()));
}

TEST(CommTest, OpenFailuresCarryErrorCodeMinusOneAndLeaveNothingOpen) {
  char regular_file[] = "/tmp/orvane-comm-test-XXXXXX";
  int file = mkstemp(regular_file);
  ASSERT_GE(file, 0);
  close(file);
  struct TCase {
    const char* Port;
    const char* Node;  // where the port name is pointed; nullptr: the fixed mapping
  };
  const TCase cases[] = {
      {"COM7", "/dev/orvane-missing-node"},  // the node does not exist
      {"LPT1", nullptr},                     // no device node for that name
      {"COM0", nullptr},
      {"COM400", nullptr},
      {"COM7", regular_file},  // nodes that are no terminal
      {"COM7", "/dev/null"},
      {"COM7", "/dev/zero"},
  };
  const size_t descriptors = CountEntries("/proc/self/fd");
  const size_t threads = CountEntries("/proc/self/task");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Node ? c.Node : c.Port);
    if (c.Node)
      SetComPortDeviceNode(c.Port, c.Node);
    TWyComm port;
    port.SetPort(c.Port);
    try {
      port.Open();
      ADD_FAILURE() << "opened";
    } catch (const EWyCommOpenError& e) {
      EXPECT_EQ(e.ErrorCode(), -1);
      EXPECT_STREQ(e.what(), "オープンエラー ErrorCode = -1");
    }
    EXPECT_EQ(port.Handle(), -1);
    EXPECT_EQ(CountEntries("/proc/self/fd"), descriptors);
    EXPECT_EQ(CountEntries("/proc/self/task"), threads);
    if (c.Node)
      SetComPortDeviceNode(c.Port, "");
  }
  unlink(regular_file);
}

// Another program holding the node open keeps it, even when Orvane runs as root.
TEST(CommTest, NodeAnotherProcessHoldsIsRefusedUntilItLetsGo) {
  TPtyPair pty("COM7");
  auto holder = std::make_unique<THoldingProcess>(pty.SlavePath());
  TWyComm port;
  port.SetPort("COM7");
  try {
    port.Open();
    ADD_FAILURE() << "opened a node another process holds";
  } catch (const EWyCommOpenError& e) {
    EXPECT_EQ(e.ErrorCode(), -1);
  }
  EXPECT_EQ(port.Handle(), -1);
  holder.reset();
  port.Open();
  EXPECT_GE(port.Handle(), 0);
}

// A node someone else made exclusive is refused (root may open it regardless) and stays
// exclusive: the flag is theirs to clear.
TEST(CommTest, NodeSomeoneElseMadeExclusiveIsRefusedAndStaysExclusive) {
  TPtyPair pty("COM7");
  ASSERT_EQ(ioctl(pty.Slave(), TIOCEXCL), 0);
  TWyComm port;
  port.SetPort("COM7");
  EXPECT_THROW(port.Open(), EWyCommOpenError);
  EXPECT_EQ(port.Handle(), -1);
  int exclusive = 0;
  ASSERT_EQ(ioctl(pty.Slave(), TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 1);
}

// Root opened the node after Orvane and made it exclusive for itself: the flag is the
// other program's now, and Orvane's close leaves it.
TEST(CommTest, CloseLeavesTheExclusiveFlagWhileAnotherProcessHoldsTheNode) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only root opens a node Orvane made exclusive";
  TPtyPair pty("COM7");
  TWyComm port;
  port.SetPort("COM7");
  port.Open();
  auto holder = std::make_unique<THoldingProcess>(pty.SlavePath(), "holder", true);
  port.Close();
  EXPECT_TRUE(IsExclusive(pty.Slave()));
  holder.reset();
}

// Of two processes opening one node at the same moment, the one that gets the lock owns
// the port and the other is refused: never both, never neither.
TEST(CommTest, OfTwoProcessesOpeningTogetherExactlyOneGetsThePort) {
  TPtyPair pty("COM7");
  pty.CloseSlave();  // the test itself must not hold the node
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int go[2], verdicts[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(verdicts), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t children[2];
    for (pid_t& child : children) {
      child = fork();
      if (child == 0) {
        close(go[1]);
        close(verdicts[0]);
        close(done[1]);
        char byte;
        [[maybe_unused]] ssize_t n = read(go[0], &byte, 1);
        char verdict = 'w';
        {
          TWyComm port;
          port.SetPort("COM7");
          try {
            port.Open();
          } catch (const EWyCommOpenError&) {
            verdict = 'r';
          }
          n = write(verdicts[1], &verdict, 1);
          n = read(done[0], &byte, 1);  // holds the port until both have answered
        }
        _exit(0);
      }
    }
    close(go[0]);
    close(verdicts[1]);
    close(done[0]);
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    std::string answers(2, '?');
    ASSERT_EQ(read(verdicts[0], &answers[0], 1), 1);
    ASSERT_EQ(read(verdicts[0], &answers[1], 1), 1);
    close(done[1]);
    for (pid_t child : children)
      waitpid(child, nullptr, 0);
    close(go[1]);
    close(verdicts[0]);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), 'w'), 1) << answers;
  }
}

TEST(CommTest, NodeIsHeldExclusivelyUntilItsPortGoesAway) {
  TPtyPair pty("COM7");
  auto first = std::make_unique<TWyComm>();
  first->SetPort("COM7");
  first->Open();
  int handle = first->Handle();
  first->Open();  // already open: nothing changes
  EXPECT_EQ(first->Handle(), handle);

  TWyComm second;
  second.SetPort("COM7");
  try {
    second.Open();
    ADD_FAILURE() << "opened twice";
  } catch (const EWyCommOpenError& e) {
    EXPECT_EQ(e.ErrorCode(), -1);
  }

  first.reset();  // destroying an open port closes it
  second.Open();
  EXPECT_GE(second.Handle(), 0);
  second.Close();
  second.Close();  // closed: nothing happens
  EXPECT_EQ(second.Handle(), -1);
}

TEST(CommTest, ClosedPortRefusesReadWriteAndBreak) {
  TWyComm port;
  char buffer[4] = {};
  uint32_t count = 0;
  EXPECT_THROW(
      {
        try {
          port.Write(buffer, 4);
        } catch (const EWyCommError& e) {
          EXPECT_STREQ(e.what(), "通信が開始されていない。");
          throw;
        }
      },
      EWyCommError);
  EXPECT_THROW(port.Read(buffer, 4, count), EWyCommError);
  try {
    port.SendBreak();
    ADD_FAILURE() << "break on a closed port";
  } catch (const EWyCommReadWriteError& e) {
    EXPECT_EQ(e.ErrorCode(), static_cast<uint32_t>(EBADF));
    EXPECT_THAT(e.what(), HasSubstr("入出力エラー ErrorCode = "));
  }
}

TEST(CommTest, ReceivedBytesAreReportedAndReadOnTheWatchThread) {
  TPtyPair pty("COM7");
  TWyComm port;
  std::string received;  // written by the watch thread only until Close
  std::atomic<size_t> size{0};
  std::atomic<bool> other_thread{false};
  const auto test_thread = std::this_thread::get_id();
  port.OnCommReceive = [&](TWyComm* sender, uint16_t count) {
    EXPECT_EQ(sender, &port);
    EXPECT_GT(count, 0);
    other_thread = std::this_thread::get_id() != test_thread;
    std::string buffer(count, '\0');
    uint32_t read = 0;
    sender->Read(buffer.data(), count, read);
    received.append(buffer, 0, read);
    size = received.size();
  };
  port.SetPort("COM7");
  port.Open();
  pty.Send("hello, far end");
  EXPECT_TRUE(WaitUntil([&] { return size == 14; }));
  port.Close();
  EXPECT_EQ(received, "hello, far end");
  EXPECT_TRUE(other_thread);
}

// With CallerWaits no thread is started: bytes are reported only while the caller waits, on
// its own thread, and a hang-up ends the waits with the reason the watch thread would give.
TEST(CommTest, WithCallerWaitsTheCallerWaitsAndIsReportedTo) {
  TPtyPair pty("COM7");
  TWyComm port;
  std::string received;
  std::thread::id reported_on;
  port.OnCommReceive = [&](TWyComm* sender, uint16_t count) {
    reported_on = std::this_thread::get_id();
    std::string buffer(count, '\0');
    uint32_t read = 0;
    sender->Read(buffer.data(), count, read);
    received.append(buffer, 0, read);
  };
  port.CallerWaits = true;
  port.SetPort("COM7");
  const size_t threads = CountEntries("/proc/self/task");
  port.Open();
  EXPECT_EQ(CountEntries("/proc/self/task"), threads);
  pty.Send("hello");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(received, "");
  EXPECT_TRUE(WaitUntil([&] {
    EXPECT_TRUE(port.WaitForDevice(std::chrono::milliseconds(10)));
    return received.size() == 5;
  }));
  EXPECT_EQ(received, "hello");
  EXPECT_EQ(reported_on, std::this_thread::get_id());

  pty.CloseMaster();
  pty.CloseSlave();
  EXPECT_TRUE(WaitUntil([&] { return !port.WaitForDevice(std::chrono::milliseconds(10)); }));
  EXPECT_EQ(port.LinkLostReason(), "the device hung up (unplugged?)");
  EXPECT_FALSE(port.WaitForDevice(std::chrono::milliseconds(10)));
  port.Close();
  EXPECT_EQ(port.LinkLostReason(), "");
}

TEST(CommTest, WriteHandsOverEveryByteInOrder) {
  TPtyPair pty("COM7");
  TWyComm port;
  port.SetPort("COM7");
  port.Open();
  std::string data(10000, '\0');
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<char>('A' + i % 23);
  std::string arrived;
  std::thread reader([&] { arrived = pty.Receive(data.size()); });
  port.Write(data.data(), static_cast<int32_t>(data.size()));
  port.Write(data.data(), 0);  // nothing to write
  reader.join();
  EXPECT_EQ(arrived, data);
}

// The far end stops reading: the write gives up instead of waiting for ever.
TEST(CommTest, WriteToAStalledReaderRaises) {
  TPtyPair pty("COM7");
  TWyComm port;
  port.SetPort("COM7");
  port.Open();
  std::string data(1 << 20, 'x');
  try {
    port.Write(data.data(), static_cast<int32_t>(data.size()));
    ADD_FAILURE() << "a megabyte fitted into the tty";
  } catch (const EWyCommReadWriteError& e) {
    EXPECT_EQ(e.ErrorCode(), static_cast<uint32_t>(ETIMEDOUT));
  }
}

TEST(CommTest, HangUpIsReportedOnceAndLaterWritesRaise) {
  TPtyPair pty("COM7");
  TWyComm port;
  std::atomic<int> errors{0};
  port.OnCommEvent = [&](TWyComm*, TWyCommEventMask mask) {
    if (mask == TWyCommEventMask{evErr})
      ++errors;
  };
  port.OnCommReceive = [](TWyComm*, uint16_t) {};
  port.SetEventMask({evErr});
  port.SetPort("COM7");
  port.Open();
  pty.CloseMaster();
  EXPECT_TRUE(WaitUntil([&] { return errors > 0; }));
  try {
    port.SendString("VER\n");
    ADD_FAILURE() << "wrote to a hung-up line";
  } catch (const EWyCommReadWriteError& e) {
    EXPECT_EQ(e.ErrorCode(), static_cast<uint32_t>(EIO));
  }
  port.Close();
  EXPECT_EQ(errors, 1);
}

// An exception from a callback ends the watch thread, never the program.
TEST(CommTest, ExceptionInACallbackEndsOnlyTheWatchThread) {
  TPtyPair pty("COM7");
  TWyComm port;
  std::atomic<int> calls{0};
  port.OnCommReceive = [&](TWyComm*, uint16_t) {
    ++calls;
    throw Exception("callback failed");
  };
  port.SetPort("COM7");
  port.Open();
  pty.Send("x");
  EXPECT_TRUE(WaitUntil([&] { return calls == 1; }));
  pty.Send("y");
  port.SendString("still writable");
  EXPECT_EQ(pty.Receive(14), "still writable");
  port.Close();
  EXPECT_EQ(calls, 1);
}

TEST(CommTest, EventMaskWithoutRxcharStopsReceiveReports) {
  TPtyPair pty("COM7");
  TWyComm port;
  std::atomic<int> calls{0};
  port.OnCommReceive = [&](TWyComm* sender, uint16_t count) {
    std::string buffer(count, '\0');
    uint32_t read = 0;
    sender->Read(buffer.data(), count, read);
    ++calls;
  };
  port.SetPort("COM7");
  port.Open();  // adds evRxchar to the empty mask
  pty.Send("a");
  ASSERT_TRUE(WaitUntil([&] { return calls == 1; }));
  port.SetEventMask({evCts});
  pty.Send("b");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  port.Close();
  EXPECT_EQ(calls, 1);
}

}  // namespace
