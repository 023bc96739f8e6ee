// The keyboard session driven as the window drives it (Connect, Disconnect, poll ticks,
// layer changes, "KMS", the other command buttons, LED colours, key assignments, Copy
// From) against a keyboard whose answers the input scripts: right, twice, late, lost,
// "ERR", cut short, too long, or followed by a line nobody asked for. At every line that
// reaches the keyboard, and after every step, the rules Orvane promises must hold:
// - a KMS line goes to the layer it was made for, and carries what the view showed of that
//   layer ("KMS" button) or a row the user edited for that layer (the write-back of a
//   layer change: a row only read is what the keyboard holds); never another layer's row
//   or a mix;
// - no line is longer than the firmware's command line buffer;
// - a KMS reply the session takes without an error is the keyboard's answer to that very
//   line, and the keyboard stored it.
// The keyboard is the simulated one, answering as its firmware does, one line after
// another: a refusal goes out as "ERR"; an answer may be damaged or lost on the way, and
// a line nobody asked for may follow an answer or come while the keyboard is idle.

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <set>

#include "device/tests/FakeUniCom.h"
#include "fuzz/FuzzCheck.h"
#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyLines.h"
#include "session/WyKeyboardSession.h"
#include "tools/WyKeyboardSim.h"

namespace {

using TClock = TWyCommandSequencer::TClock;
using TRows = std::vector<std::set<std::string>>;  // layer texts per layer

// The input, read a byte at a time; 0 once it is used up.
class TScript {
 public:
  TScript(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
  bool Done() const { return FAt >= FSize; }
  uint8_t Next() { return FAt < FSize ? FData[FAt++] : 0; }

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FAt = 0;
};

// The session's log, printed when ORVANE_FUZZ_TRACE is set (to follow a finding).
class TTraceLog : public TWyLines {
 public:
  void Add(std::string_view line) override {
    if (FTrace)
      std::fprintf(stderr, "  log: %.*s\n", static_cast<int>(line.size()), line.data());
  }
  // A line of the target's own: `make` builds it only when it is printed.
  template <class TMake>
  void Note(TMake&& make) {
    if (FTrace)
      Add(make());
  }

 private:
  const bool FTrace = std::getenv("ORVANE_FUZZ_TRACE") != nullptr;
};

TTraceLog Trace;

// What the rules know: which KMS lines the user's actions queued, and which rows the user
// edited for each layer.
class TSafetyRules {
 public:
  TSafetyRules(int32_t layers, int32_t command_line_max)
      : Edited(layers), FLimit(command_line_max) {}

  TRows Edited;  // edited by the user for the keyboard's layer

  // A KMS line the "KMS" button (`written_back` false) or a layer change queued for
  // `layer`; `shown` is the layer text the view showed. What it carries is judged now.
  void Queued(const std::string& line, int32_t layer, bool written_back, const std::string& shown) {
    const std::string text = line.substr(4);
    const bool rightful = written_back ? Edited.at(layer).contains(text) : text == shown;
    Trace.Note([&] {
      return "queued for layer " + std::to_string(layer) +
             (written_back ? " (written back)" : " (KMS button)");
    });
    FQueued.push_back({line, layer, written_back, rightful});
  }

  // `line` reaches the keyboard, which has `selected` layer selected.
  void Check(const std::string& line, int selected) {
    FuzzCheck(FLimit <= 0 || line.size() + 1 <= static_cast<std::size_t>(FLimit),
              "no line longer than the firmware reads");
    if (!line.starts_with("KMS "))
      return;
    const TQueuedKms queued = TakeQueued(line);
    FuzzCheck(queued.Layer == selected, "a KMS line goes to the layer it was made for");
    FuzzCheck(queued.Rightful || !queued.WrittenBack,
              "a layer change writes back only a row edited for that layer");
    FuzzCheck(queued.Rightful || queued.WrittenBack, "KMS sends the layer the user sees");
  }

  bool KmsQueued() const { return !FQueued.empty(); }
  // The KMS lines queued were dropped unsent.
  void ForgetQueued() { FQueued.clear(); }

  // The keyboard's layers came from its EEPROM: no row is known to be theirs.
  void Forget() {
    for (auto& rows : Edited)
      rows.clear();
  }

 private:
  struct TQueuedKms {
    std::string Line;
    int32_t Layer;
    bool WrittenBack;
    bool Rightful;  // carries what the rule for its origin allows
  };

  // The queued entry of `line`: the oldest one still queued.
  TQueuedKms TakeQueued(const std::string& line) {
    FuzzCheck(!FQueued.empty() && FQueued.front().Line == line,
              "every KMS line sent was queued by a user action, in order");
    TQueuedKms queued = FQueued.front();
    FQueued.pop_front();
    return queued;
  }

  std::deque<TQueuedKms> FQueued;
  const int32_t FLimit;
};

// How the keyboard answers one line it received.
enum TAnswerWay : uint8_t {
  awRight,
  awTwice,
  awLost,        // carried out, the answer lost on the way
  awRefused,     // not carried out: "ERR"
  awCut,         // the answer's second half lost
  awTooLong,     // the answer followed by more hex digits
  awFollowedBy,  // the answer, then a line nobody asked for
  awWayCount
};

// A layer that differs from every other one and from the built-in keymap.
TWyKeyboardSim::TLayer OwnLayer(int layer) {
  TWyKeyboardSim::TLayer codes(TWyKeyboardSim::KEYMAP_SIZE);
  for (std::size_t i = 0; i < codes.size(); ++i)
    codes[i] = static_cast<uint8_t>(0x30 + 0x50 * layer + i);
  return codes;
}

// The keyboard at the other end of the channel.
class TScriptedKeyboard {
 public:
  TScriptedKeyboard(TScript& script, const TWySimKeyboard& keyboard, TSafetyRules& rules)
      : FScript(script), FSim(-1, keyboard), FRules(rules) {
    for (int layer = 0; layer < FSim.LayerCount(); ++layer)
      FSim.SetLayer(layer, OwnLayer(layer));
  }

  void Receive(const std::string& line) {
    Trace.Note([&] {
      return "keyboard on layer " + std::to_string(FSim.SelectedLayer()) + " got " + line;
    });
    FRules.Check(line, FSim.SelectedLayer());
    if (line == "LOAD")  // the layers come from the EEPROM: no edit is written over them
      FRules.Forget();
    const auto way = static_cast<TAnswerWay>(FScript.Next() % awWayCount);
    if (way == awRefused) {
      Remember(line, false);
      FOutbox.push_back("ERR");
      return;
    }
    const std::optional<std::string> answer = FSim.Answer(line);
    Remember(line, answer && !IsErrorAnswer(*answer));
    if (!answer)
      return;
    if (IsErrorAnswer(*answer)) {  // the firmware's own refusal goes out as it is
      FOutbox.push_back(*answer);
      return;
    }
    SendAnswer(*answer, way);
  }

  // The lines sent so far reach the port now, in one piece, or stay on the way.
  void Deliver(TThreadedQueue& port, bool now) {
    if (!now)
      return;
    for (std::string& line : FOutbox) {
      Trace.Note([&] { return "port gets " + line; });
      port.PushItem(std::move(line));
    }
    FOutbox.clear();
  }

  // A line nobody asked for, while the keyboard has nothing else to send. None is a layer
  // text: taken for the answer of a KMS? whose answer was lost, it could not be told from
  // one.
  void SendUnasked(uint8_t pick) {
    static const char* const lines[] = {"OK", "ERR", "3", "boot 1.0"};
    if (FOutbox.empty())
      FOutbox.push_back(lines[pick % 4]);
  }

  // Everything sent has reached the port.
  bool Idle() const { return FOutbox.empty(); }
  // The keyboard stored KMS line `line` when it last received it.
  bool Stored(const std::string& line) const {
    const auto found = FKmsStored.find(line);
    return found != FKmsStored.end() && found->second;
  }

 private:
  void Remember(const std::string& line, bool stored) {
    if (line.starts_with("KMS "))
      FKmsStored[line] = stored;
  }

  void SendAnswer(const std::string& answer, TAnswerWay way) {
    switch (way) {
      case awTwice:
        FOutbox.push_back(answer);
        FOutbox.push_back(answer);
        break;
      case awLost:
        break;
      case awCut:
        FOutbox.push_back(answer.substr(0, answer.size() / 2));
        break;
      case awTooLong:
        FOutbox.push_back(answer + "0A0B");
        break;
      case awFollowedBy:
        FOutbox.push_back(answer);
        FOutbox.push_back(FScript.Next() % 2 == 0
                              ? std::string("OK")
                              : FSim.LayerText(FSim.Layer(FScript.Next() % FSim.LayerCount())));
        break;
      default:
        FOutbox.push_back(answer);
    }
  }

  TScript& FScript;
  TWyKeyboardSim FSim;
  TSafetyRules& FRules;
  std::deque<std::string> FOutbox;         // sent, not yet at the port
  std::map<std::string, bool> FKmsStored;  // KMS lines received: stored or refused
};

TScriptedKeyboard* Keyboard = nullptr;  // the keyboard of the input being run
TClock::time_point Now;                 // the session's clock, moved by the script

// The channel: lines sent go to the scripted keyboard, its answers come back through the
// receive queue without waiting; a closed link drops what was not taken.
std::shared_ptr<TFakeChannelState> ScriptedChannel() {
  auto state = std::make_shared<TFakeChannelState>(4096, std::chrono::milliseconds(0));
  state->EmptyQueueOnClose = true;
  state->OnSend = [](const std::string& line) { Keyboard->Receive(line); };
  return state;
}

// What the window does when the session reports: the spin box follows the layer count.
class TWindowListener : public TWyKeyboardSessionListener {
 public:
  int32_t Selected = 0;
  int32_t Maximum = 0;
  std::optional<TWyCommandReply> LastReply;
  TWyKeyboardSession* Session = nullptr;

  void LayerMaximumChanged(int32_t maximum) override {
    Maximum = maximum;
    if (Selected > maximum) {
      Selected = maximum;
      Session->SelectShownLayer(Selected);
    }
  }
  void ReplyReceived(const TWyCommandReply& reply) override { LastReply = reply; }
  // Out of step, the session tells the user that it no longer trusts what came: the KMS
  // replies taken since are no longer claims that the keyboard stored a layer.
  void OutOfStep(const std::string&) override { Claimed.clear(); }

  std::vector<std::string> Claimed;  // KMS lines whose reply the session took as done
};

// The session and what it starts from, made once per process; each input starts from it.
struct TFixture {
  TWindowListener Listener;
  std::shared_ptr<TFakeChannelState> Channel = ScriptedChannel();
  TWyKeyboardSession Session{std::make_unique<TFakeUniCom>(Channel), Trace, Listener};
  TWyKeymapTable Rows;
  int32_t Layers = 0;
  std::vector<std::string> KeycodeLines;

  TFixture() {
    Session.LoadEmbeddedData("");
    Session.Sequencer().Now = [] { return Now; };
    Listener.Session = &Session;
    Rows = Session.Keymap().Keymap;
    Layers = Session.Keymap().NUM_OF_LAYER;
    KeycodeLines = Session.FilterKeycodes("");
  }

  // The window after start-up: not connected, layer 0 shown.
  void Reset(int32_t command_line_max) {
    Session.Disconnect();
    Session.Keymap().Keymap = Rows;
    Session.Keymap().NUM_OF_LAYER = Layers;
    Session.Keymap().COMMAND_LINE_MAX = command_line_max;
    Session.KeyPainter().SelectedKey = nullptr;
    Listener.Selected = 0;
    Listener.Maximum = Layers - 1;
    Session.SelectShownLayer(0);
  }
};

// One input's run: the user's steps, as the script has them.
class TRun {
 public:
  TRun(TFixture& fixture, TScript& script, TSafetyRules& rules)
      : F(fixture), S(fixture.Session), FScript(script), FRules(rules) {}

  void Start(int32_t command_line_max) {
    F.Reset(command_line_max);
    F.Listener.Claimed.clear();
  }

  // The script is over: the keyboard's last lines come in and are taken.
  void Finish() {
    for (int tick = 0; tick < 4 && S.Channel().GetConnected(); ++tick) {
      F.Listener.LastReply.reset();
      bool raised = false;
      try {
        Poll(4);  // 0 ms later, all that was sent delivered
      } catch (const Exception&) {
        raised = true;
      }
      ClaimWriteDone(raised);
    }
    CheckClaims();
  }

  void Step() {
    F.Listener.LastReply.reset();
    bool raised = false;
    try {
      const uint8_t action = FScript.Next();
      Trace.Note([&] { return "step " + std::to_string(action); });
      Act(action);
    } catch (const Exception&) {
      raised = true;  // the window shows it in an error box
    }
    ClaimWriteDone(raised);
    CheckClaims();
    ForgetDroppedKms();
  }

 private:
  // Most steps are poll ticks; the command panel works only while connected.
  void Act(uint8_t action) {
    if (action < 128) {
      Poll(action);
      return;
    }
    switch (action % 12) {
      case 0:
        ConnectOrDisconnect();
        break;
      case 1:
        AssignKey();
        break;
      case 2:
        S.CopyLayerIntoView(FScript.Next() % F.Layers);
        break;
      case 3:
        Keyboard->SendUnasked(FScript.Next());
        break;
      default:
        if (S.Channel().GetConnected())
          UseCommandPanel(action % 12);
    }
  }

  void UseCommandPanel(uint8_t button) {
    static const char* const commands[] = {"KMS?", "NOL?", "VER",    "LED?",
                                           "SAVE", "LOAD", "CLRE2P", "DBG1"};
    switch (button) {
      case 4:
        ChangeLayer();
        break;
      case 5:
        PressKms();
        break;
      case 6:
        SendLedColor();
        break;
      default: {
        const std::string command = commands[FScript.Next() % std::size(commands)];
        S.QueueCommand(command);
        if (command == "LOAD")  // queued: the layers will come from the EEPROM
          FRules.Forget();
      }
    }
  }

  // A poll tick some time after the last one; what the keyboard sent may reach the port
  // before it.
  void Poll(uint8_t how) {
    static constexpr std::chrono::milliseconds Steps[] = {
        std::chrono::milliseconds(0), std::chrono::milliseconds(100),
        std::chrono::milliseconds(100), std::chrono::milliseconds(600)};
    Now += Steps[how % 4];
    Keyboard->Deliver(*S.Channel().RxQueue, (how / 4) % 4 != 0);
    if (S.Channel().GetConnected())
      S.Poll(F.Listener.Selected);
  }

  // The script's bytes are taken in order, whatever order a compiler gives to arguments.
  void SendLedColor() {
    const int entry = FScript.Next() % 4;
    const int red = FScript.Next();
    const int green = FScript.Next();
    const int blue = FScript.Next();
    S.SendLedColor(entry, red, green, blue);
  }

  void ChangeLayer() {
    const int32_t shown = S.CurrentLayer();
    F.Listener.Selected = FScript.Next() % (F.Listener.Maximum + 1);
    WatchQueuedKms(shown, true, [&] { S.ChangeLayer(F.Listener.Selected); });
  }

  void PressKms() {
    WatchQueuedKms(S.CurrentLayer(), false, [&] { S.QueueKms(); });
  }

  // Tells the rules of the KMS lines `action` queues for `layer`.
  template <class TAction>
  void WatchQueuedKms(int32_t layer, bool written_back, TAction&& action) {
    const auto& commands = S.Sequencer().Commands;
    const std::size_t before = commands.size();
    const std::string shown = S.KeyPainter().GetKms();
    action();
    for (std::size_t i = before; i < commands.size(); ++i) {
      if (commands[i].starts_with("KMS "))
        FRules.Queued(commands[i], layer, written_back, shown);
    }
  }

  void ConnectOrDisconnect() {
    if (S.Channel().GetConnected()) {
      // Lines still on the way are never read: the claims they could refute stay unjudged.
      if (!Keyboard->Idle() || S.Channel().RxQueue->QueueSize() > 0)
        F.Listener.Claimed.clear();
      S.Disconnect();
      return;
    }
    S.Open("Keyboard (COM200)", F.Listener.Selected);
    S.QueueCommand("VER");
    S.QueueLayer(F.Listener.Selected);
    S.QueueCommand("KMS?");
    S.QueueCommand("LED?");
  }

  // A double click in the keycode list with a key selected: an edit of the layer shown.
  void AssignKey() {
    TWyKeyPainter& painter = S.KeyPainter();
    painter.SelectedKey = painter.Objects[FScript.Next() % painter.Objects.size()].get();
    S.AssignKeycode(F.KeycodeLines[FScript.Next() % F.KeycodeLines.size()]);
    FRules.Edited.at(S.CurrentLayer()).insert(painter.GetKms());
  }

  // The session drops its queue only whole, and queues no KMS line of its own after a drop:
  // once none is queued, the queued ones the rules know of were dropped.
  void ForgetDroppedKms() {
    const auto& commands = S.Sequencer().Commands;
    if (FRules.KmsQueued() &&
        std::none_of(commands.begin(), commands.end(),
                     [](const std::string& line) { return line.starts_with("KMS "); }))
      FRules.ForgetQueued();
  }

  // A KMS reply that raised nothing is, for the user, a layer the keyboard took, unless the
  // session goes out of step before everything the keyboard sent has come in.
  void ClaimWriteDone(bool raised) {
    const std::optional<TWyCommandReply>& reply = F.Listener.LastReply;
    if (!raised && reply && reply->Command == "KMS" && !IsErrorAnswer(reply->Reply) && S.InStep())
      F.Listener.Claimed.push_back(reply->Line);
  }

  // Once all the keyboard sent has been taken in step, every claim stands.
  void CheckClaims() {
    if (!Keyboard->Idle() || S.Channel().RxQueue->QueueSize() > 0 || S.Sequencer().InFlight() ||
        !S.InStep())
      return;
    for (const std::string& line : F.Listener.Claimed)
      FuzzCheck(Keyboard->Stored(line), "a KMS taken as done was stored by the keyboard");
    F.Listener.Claimed.clear();
  }

  TFixture& F;
  TWyKeyboardSession& S;
  TScript& FScript;
  TSafetyRules& FRules;
};

// Limits around the built-in keyboard's KMS line (196 characters and the string's end).
constexpr int32_t Limits[] = {256, 197, 196, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFixture fixture;
  TScript script(data, size);
  TWySimKeyboard keyboard = TWySimKeyboard::BuiltIn();
  keyboard.COMMAND_LINE_MAX = Limits[script.Next() % std::size(Limits)];
  TSafetyRules rules(fixture.Layers, keyboard.COMMAND_LINE_MAX);
  TScriptedKeyboard scripted(script, keyboard, rules);
  Keyboard = &scripted;
  TRun run(fixture, script, rules);
  run.Start(keyboard.COMMAND_LINE_MAX);
  while (!script.Done())
    run.Step();
  run.Finish();
  fixture.Session.Disconnect();
  Keyboard = nullptr;
  return 0;
}
