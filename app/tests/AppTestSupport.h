#pragma once
// What the window tests share: access to the window's owned objects, a recording device
// channel, a recording error report and the log as lines.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "device/WyCommandSequencer.h"
#include "device/WyUniCom.h"
#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "runtime/WyStringList.h"
#include "runtime/WyThreadedQueue.h"

struct TForm1Access {
  static TWyKeymap& Keymap(TForm1& form) { return *form.Keymap; }
  static TWyKeyPainter& KeyPainter(TForm1& form) { return *form.KeyPainter; }
  static TWyUniCom& CommPort(TForm1& form) { return *form.comm_port; }
  static TWyCommandSequencer& Sequencer(TForm1& form) { return *form.command_sequencer; }
  static TStringList& KeycodeDictText(TForm1& form) { return *form.keycode_dict_text; }
  static int32_t CurrentLayer(TForm1& form) { return form.current_layer; }
};

// A device channel that lists the given ports, records what is sent and lets the test
// push reply lines. State lives in a shared record so the test keeps it after handing the
// channel to the window.
struct TFakeChannelState {
  std::vector<std::string> Ports;
  std::vector<std::string> Sent;
  std::string OpenedPort;
  bool FailOpen = false;
  bool FailSend = false;
  TThreadedQueue RxQueue{10, std::chrono::milliseconds(1), std::chrono::milliseconds(1)};
};

class TFakeUniCom : public TWyUniCom {
 public:
  explicit TFakeUniCom(std::shared_ptr<TFakeChannelState> state);
  std::string GetPort() const override { return FPort; }
  void SetPort(const std::string& port) override { FPort = port; }
  bool GetConnected() const override { return FConnected; }
  void EnumDevice(TStringList& strlist) override;
  void Open() override;
  void Close() override { FConnected = false; }
  void SendLine(const std::string& str) override;

 private:
  std::shared_ptr<TFakeChannelState> FState;
  std::string FPort;
  bool FConnected = false;
};

// Records every error the window reports while it lives.
class TErrorRecorder {
 public:
  TErrorRecorder();
  ~TErrorRecorder();
  std::vector<std::string> Messages;
};

// The log pane's lines, top to bottom.
std::vector<std::string> LogLines(const TForm1& form);
// The log lines after the first `skip` lines.
std::vector<std::string> LogLinesAfter(const TForm1& form, std::size_t skip);

// A window on a fake channel, with the blocking waits of Connect skipped.
std::unique_ptr<TForm1> MakeForm(std::shared_ptr<TFakeChannelState> state);

// One poll timer tick, run through the error report as the timer runs it.
void Tick(TForm1& form);
