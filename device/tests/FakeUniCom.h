#pragma once
// A device channel for tests, fuzzers and benchmarks: lists the given ports, records what
// is sent and lets the caller push reply lines (or answer each line as it is sent) or
// break the link. State lives in a shared record so the caller keeps it after handing the
// channel to its owner.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/WyUniCom.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyStringList.h"
#include "runtime/WyThreadedQueue.h"

struct TFakeChannelState {
  // A receive queue of `depth` lines whose pushes and pops wait at most `wait`.
  explicit TFakeChannelState(int depth = 10,
                             std::chrono::milliseconds wait = std::chrono::milliseconds(1))
      : RxQueue{depth, wait, wait} {}

  std::vector<std::string> Ports;
  std::vector<std::string> Sent;
  std::string OpenedPort;
  bool FailOpen = false;
  bool FailSend = false;
  bool BreakOnSend = false;        // a failing send also breaks the link, as a real write does
  bool Broken = false;             // the link went away (unplugged)
  bool EmptyQueueOnClose = false;  // Close drops the replies not taken, as a real link's end
  // Takes each line sent instead of Sent: a scripted keyboard answers here.
  std::function<void(const std::string&)> OnSend;
  TThreadedQueue RxQueue;
};

class TFakeUniCom : public TWyUniCom {
 public:
  explicit TFakeUniCom(std::shared_ptr<TFakeChannelState> state) : FState(std::move(state)) {
    RxQueue = &FState->RxQueue;
  }
  std::string GetPort() const override { return FPort; }
  void SetPort(const std::string& port) override { FPort = port; }
  bool GetConnected() const override { return FConnected && !FState->Broken; }
  std::string LinkLostReason() const override { return FState->Broken ? "write failed" : ""; }
  void EnumDevice(TStringList& strlist) override {
    strlist.Clear();
    for (const std::string& port : FState->Ports) {
      strlist.Add(port);
    }
  }
  void Open() override {
    if (FState->FailOpen) {
      throw Exception("オープンエラー ErrorCode = 2");
    }
    FState->OpenedPort = FPort;
    FState->Broken = false;
    FConnected = true;
  }
  void Close() override {
    FConnected = false;
    std::string line;
    while (FState->EmptyQueueOnClose && FState->RxQueue.QueueSize() > 0 &&
           FState->RxQueue.PopItem(line) == TWaitResult::wrSignaled) {
    }
  }
  void SendLine(const std::string& str) override {
    if (FState->FailSend) {
      FState->Broken = FState->BreakOnSend;
      throw Exception("入出力エラー ErrorCode = 5");
    }
    if (FState->OnSend) {
      FState->OnSend(str);
    } else {
      FState->Sent.push_back(str);
    }
  }

 private:
  std::shared_ptr<TFakeChannelState> FState;
  std::string FPort;
  bool FConnected = false;
};
