#include "cli/WyCliKeyboard.h"

#include <thread>

#include "device/WyUniCom.h"
#include "runtime/WyControlEscape.h"
#include "runtime/WyExceptions.h"
#include "runtime/WySysUtils.h"
#include "serial/WyComPortList.h"
#include "serial/WyComm.h"
#include "runtime/WyTranslate.h"

namespace {

// The COM name under which a device node without an alias of its own is opened. No node
// family has a COM0, so it never stands for another port.
constexpr const char* NodePortName = "COM0";

// orvane-cli does nothing but wait for the keyboard, so it reads the port on its own thread:
// a reply then reaches the waiting command without a second thread to hand it over.
std::unique_ptr<TWyUniCom> CliChannel() {
  std::unique_ptr<TWyUniCom> channel = CreateUniCom();
  channel->ReadOnCallerThread = true;
  return channel;
}

}  // namespace

std::string CliPortName(const std::string& port) {
  if (port.starts_with("/")) {
    const std::string alias = ComPortAlias(port);
    return alias.empty() ? port : alias;
  }
  if (port.size() > 3 && UpperCase(port.substr(0, 3)) == "COM" &&
      port.find_first_not_of("0123456789", 3) == std::string::npos) {
    return "COM" + port.substr(3);
  }
  throw ECliError(
      WyFormat(WyTr("orvane-cli", "'%1' is no port: name it COMn or by its device node (/dev/...)"),
               {port}),
      ECliError::Usage);
}

TWyCliKeyboard::TWyCliKeyboard()
    : FSession(std::make_unique<TWyKeyboardSession>(CliChannel(), FLog, FReplies)) {
  FSession->LoadEmbeddedData("");
}

TWyCliKeyboard::~TWyCliKeyboard() = default;

void TWyCliKeyboard::Open(const std::string& port) {
  FPort = CliPortName(port);
  std::string port_name = FPort;
  if (FPort.starts_with("/")) {
    SetComPortDeviceNode(NodePortName, FPort);
    port_name = NodePortName;
  }
  try {
    FSession->Open("(" + port_name + ")", 0);
  } catch (const EWyCommOpenError& e) {
    throw ECliError(WyFormat(WyTr("orvane-cli", "cannot open %1: %2"),
                             {port, e.Reason().empty() ? e.what() : e.Reason()}));
  } catch (const Exception& e) {
    throw ECliError(WyFormat(WyTr("orvane-cli", "cannot open %1: %2"), {port, e.Message()}));
  }
}

// Polls once. While a command is in flight a poll waits on the port and takes the reply the
// moment it is in, so the next command follows at once. A poll that neither sent
// nor awaited anything (the session holds its commands back) rests one step, not to spin.
void TWyCliKeyboard::Tick(int32_t layer) {
  const TWyCommandSequencer& sequencer = FSession->Sequencer();
  const bool awaited = sequencer.InFlight();
  FSession->Poll(layer);
  if (!awaited && !sequencer.InFlight()) {
    std::this_thread::sleep_for(PollStep);
  }
}

std::string TWyCliKeyboard::Ask(const std::string& command, int32_t layer) {
  const std::size_t replies = FReplies.Count;
  FSession->QueueCommand(command);
  const auto deadline = std::chrono::steady_clock::now() + ReplyTimeout;
  try {
    while (FReplies.Count == replies) {
      if (std::chrono::steady_clock::now() > deadline) {
        throw ECliError(WyFormat(
            WyTr("orvane-cli", "no reply from %1 to %2 within %3 s: is this the keyboard's port?"),
            {FPort, command, std::to_string(ReplyTimeout.count())}));
      }
      Tick(layer);
      if (!FSession->Connected()) {
        throw ECliError(WyFormat(WyTr("orvane-cli", "the keyboard on %1 went away"), {FPort}));
      }
    }
  } catch (const EOutOfTurn& e) {
    throw ECliError(WyFormat(WyTr("orvane-cli", "%1 answered out of turn: %2"),
                             {FPort, EscapeControls(e.Detail())}));
  } catch (const Exception& e) {
    if (!FSession->Connected()) {
      throw ECliError(
          WyFormat(WyTr("orvane-cli", "the link to %1 broke: %2"), {FPort, e.Message()}));
    }
    throw ECliError(WyFormat(WyTr("orvane-cli", "the reply of %1 to %2 was refused: %3"),
                             {FPort, CommandWord(command),
                              EscapeControls(e.Detail().empty() ? e.Message() : e.Detail())}));
  }
  return FReplies.Last;
}

std::string TWyCliKeyboard::AskDone(const std::string& command) {
  const std::string reply = Ask(command);
  if (IsErrorAnswer(reply)) {
    throw ECliError(WyFormat(WyTr("orvane-cli", "%1 did not carry out %2: it answered \"%3\""),
                             {FPort, command, EscapeControls(reply)}));
  }
  return reply;
}

void TWyCliKeyboard::SelectLayer(int32_t layer) {
  try {
    Ask("LAYER " + std::to_string(layer), layer);
  } catch (const ECliError& e) {
    throw ECliError(WyFormat(WyTr("orvane-cli", "%1 did not select layer %2: %3"),
                             {FPort, std::to_string(layer), e.what()}));
  }
}

int32_t TWyCliKeyboard::AskLayerCount() {
  Ask("NOL?");
  return FSession->Keymap().NUM_OF_LAYER;
}
