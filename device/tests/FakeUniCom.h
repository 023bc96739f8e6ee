#pragma once
// A device channel for tests: lists the given ports, records what is sent and lets the
// test push reply lines or break the link. State lives in a shared record so the test
// keeps it after handing the channel to its owner.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "device/WyUniCom.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyStringList.h"
#include "runtime/WyThreadedQueue.h"

struct TFakeChannelState {
  std::vector<std::string> Ports;
  std::vector<std::string> Sent;
  std::string OpenedPort;
  bool FailOpen = false;
  bool FailSend = false;
  bool BreakOnSend = false;  // a failing send also breaks the link, as a real write does
  bool Broken = false;       // the link went away (unplugged)
  TThreadedQueue RxQueue{10, std::chrono::milliseconds(1), std::chrono::milliseconds(1)};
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
  void Close() override { FConnected = false; }
  void SendLine(const std::string& str) override {
    if (FState->FailSend) {
      FState->Broken = FState->BreakOnSend;
      throw Exception("入出力エラー ErrorCode = 5");
    }
    FState->Sent.push_back(str);
  }

 private:
  std::shared_ptr<TFakeChannelState> FState;
  std::string FPort;
  bool FConnected = false;
};
