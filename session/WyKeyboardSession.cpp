#include "session/WyKeyboardSession.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "device/WyUniCom.h"
#include "keymap/WyKeymap.h"
#include "runtime/WyControlEscape.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyLines.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"
#include "serial/WyComPortList.h"
#include "session/WyKeyboardFiles.h"
#include "session/WyProjectFile.h"

namespace {

bool AllHexDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// The log line of `what` left unsent for `why`.
std::string NotSentLine(const std::string& why, const std::string& what) {
  return WyFormat(WyTr("WyKeyboardSession", "not sent, %1: %2"), {why, what});
}

// The log line of a line that came though no command asked for it.
std::string UnaskedLine(const std::string& line) {
  return WyFormat(WyTr("WyKeyboardSession", "ignored a line no command asked for: %1"),
                  {EscapeControls(line)});
}

std::string OutOfStepRefusal() {
  return WyTr("WyKeyboardSession", "out of step with the keyboard, which is read again first");
}
}  // namespace

TWyKeyboardSession::TWyKeyboardSession(std::unique_ptr<TWyUniCom> channel, TWyLines& log,
                                       TWyKeyboardSessionListener& listener)
    : FLog(log),
      FListener(listener),
      FView(log, listener),
      FChannel(std::move(channel)),
      FStepKeeper(log) {
  FSequencer.Comm = FChannel.get();
}

TWyKeyboardSession::~TWyKeyboardSession() = default;

// ---- Connection --------------------------------------------------------------------------

std::vector<std::string> TWyKeyboardSession::PortEntries() {
  TStringList ports;
  FChannel->EnumDevice(ports);
  return {ports.begin(), ports.end()};
}

bool TWyKeyboardSession::TakeDeviceChanges() {
  return FChannel->TakeDeviceChanges();
}

bool TWyKeyboardSession::Open(const std::string& entry, int32_t layer) {
  FView.SetCurrentLayer(layer);
  const std::string port = ExtractComPortName(entry);
  if (port.empty()) {
    FLog.Add("Cant open = " + entry);
    return false;
  }
  FChannel->Baudrate = 115200;
  FChannel->SetPort(port);
  FitLineLimitToKeymap();
  FChannel->Open();
  FSequencer.Clear();
  FConnected = true;
  FStepKeeper.Reset();
  FKeyboardLayer = -1;
  FInFlightForReplacedState = false;
  FView.ForgetEdits();  // the rows were edited for the keyboard of a link before
  return true;
}

void TWyKeyboardSession::Disconnect() {
  FChannel->Close();
  FSequencer.Clear();
  FTransferLines = 0;
  FConnected = false;
  FStepKeeper.Reset();
  FKeyboardLayer = -1;
  StopTransfer(WyTr("WyKeyboardSession", "the port was closed"));
}

void TWyKeyboardSession::QueueCommand(const std::string& line) {
  if (!InStep() && IsWriteCommand(line)) {
    RefuseWrite(line, OutOfStepRefusal());
  }
  FLog.Add("cmd=" + line);
  FSequencer.Commands.push_back(line);
  if (CommandWord(line) == "LOAD") {
    FView.ForgetEdits();
  }
}

void TWyKeyboardSession::QueueLayer(int32_t layer) {
  QueueCommand("LAYER " + std::to_string(layer));
}

void TWyKeyboardSession::QueueKms() {
  if (!InStep()) {
    RefuseWrite("KMS", OutOfStepRefusal());
  }
  if (LayerReadPending()) {
    RefuseWrite("KMS", WyTr("WyKeyboardSession", "a layer is still being read from the keyboard"));
  }
  const TWyKmsLine kms = FView.ViewKmsLine();
  if (!kms.TooLong.empty()) {
    throw WithDetail(
        Exception(WyTr("WyKeyboardSession",
                       "the layer was not sent: the keyboard cannot read a line that long")),
        kms.TooLong);
  }
  QueueLayer(CurrentLayer());
  QueueCommand(kms.Line);
  FView.SetRowWritable(CurrentLayer(), false);  // the keyboard's layer is the view now
}

void TWyKeyboardSession::Poll(int32_t selected_layer) {
  if (FConnected && !FChannel->GetConnected()) {
    LoseConnection(
        WyFormat(WyTr("WyKeyboardSession", "the keyboard on %1 went away"), {FChannel->GetPort()}));
    return;
  }
  if (FChannel->GetConnected()) {
    FChannel->Update();
  }
  if ((FStepKeeper.WaitingQuiet() && !WaitUntilQuiet()) || TakeLinesOutOfTurn()) {
    return;
  }
  QueueNextReadAgain(selected_layer);
  QueueTransferLines();
  std::optional<TWyCommandReply> reply;
  Send([&] { reply = FSequencer.Step(); });
  LogUnaskedLines();
  if (reply) {
    HandleReply(*reply, selected_layer);
  } else {
    ReportOverdueCommand();
  }
}

// A reply error puts the session out of step; the error is raised when it ends a time in
// step, and only logged while the keyboard is being read again.
void TWyKeyboardSession::HandleReply(const TWyCommandReply& reply, int32_t selected_layer) {
  FLog.Add("res_cmd=" + reply.Command);
  FLog.Add("response=" + EscapeControls(reply.Reply));
  FListener.ReplyReceived(reply);
  const bool replaced = std::exchange(FInFlightForReplacedState, false);
  const bool for_transfer = FTransferLines > 0;
  if (for_transfer) {
    --FTransferLines;
  }
  bool taken = false;
  try {
    taken = for_transfer ? TakeTransferReply(reply) : ActOnReply(reply, selected_layer, replaced);
  } catch (Exception& e) {
    if (e.Detail().empty()) {
      e.SetDetail(ReplyErrorDetail(reply));
    }
    const bool was_in_step = InStep();
    GoOutOfStep(
        WyFormat(WyTr("WyKeyboardSession", "the reply to %1 was refused"), {reply.Command}));
    if (was_in_step) {
      throw;
    }
    FLog.Add(e.Message() + ": " + e.Detail());
    return;
  }
  if (FStepKeeper.AdvanceReadAgain(reply.Command, taken && CurrentLayer() == selected_layer)) {
    FListener.BackInStep();
  }
}

// True when the reply was taken as asked (a KMS? reply read into the view's layer).
bool TWyKeyboardSession::ActOnReply(const TWyCommandReply& reply, int32_t selected_layer,
                                    bool replaced) {
  if (reply.Command == "LAYER") {
    TakeLayerReply(reply, selected_layer, replaced);
  } else if (reply.Command == "KMS?") {
    FLog.Add("update KMS?");
    return TakeKeymapReply(reply.Reply, replaced);
  } else if (reply.Command == "KMS") {
    CheckKeymapTaken(reply.Reply);
  } else if (reply.Command == "LED?") {
    ApplyLedColor(reply.Reply);
  } else if (reply.Command == "NOL?") {
    ApplyLayerCount(reply.Reply);
  }
  return true;
}

// The keyboard is on the layer the LAYER line named. The view moves there only while that
// layer is still the one selected and the keymap is the one the line was sent for; queued
// lines of a later selection follow.
void TWyKeyboardSession::TakeLayerReply(const TWyCommandReply& reply, int32_t selected_layer,
                                        bool replaced) {
  TakeKeyboardLayer(reply);
  if (replaced || FKeyboardLayer != selected_layer) {
    FLog.Add(WyFormat(
        WyTr("WyKeyboardSession", "the keyboard is on layer %1; the view stays on layer %2"),
        {std::to_string(FKeyboardLayer), std::to_string(CurrentLayer())}));
    return;
  }
  FLog.Add("change new layer=" + std::to_string(FKeyboardLayer));
  FView.SelectShownLayer(FKeyboardLayer);
}

// The layer a LAYER reply says the keyboard is on; a refusal leaves it unknown.
void TWyKeyboardSession::TakeKeyboardLayer(const TWyCommandReply& reply) {
  if (IsErrorAnswer(reply.Reply)) {
    FKeyboardLayer = -1;
    throw Exception(WyTr("WyKeyboardSession", "the keyboard did not change the layer"));
  }
  FKeyboardLayer = LayerOfLine(reply.Line);
}

void TWyKeyboardSession::CheckKeymapTaken(const std::string& reply) {
  if (IsErrorAnswer(reply)) {
    throw Exception(WyTr("WyKeyboardSession", "the keyboard did not take the keymap"));
  }
}

// A whole layer is read into the view only when it is the layer the view shows, of the
// keymap it was asked for; otherwise it is logged and left.
bool TWyKeyboardSession::TakeKeymapReply(const std::string& text, bool replaced) {
  CheckLayerText(text);
  if (replaced) {
    FLog.Add(WyTr("WyKeyboardSession", "not read: the keymap was replaced after KMS? was sent"));
    return false;
  }
  if (!KeyboardOnLayer(CurrentLayer())) {
    FLog.Add(WyFormat(WyTr("WyKeyboardSession", "not read: %1"), {WhyNotTheViewsLayer()}));
    return false;
  }
  FView.ReadLayerText(text);
  return true;
}

std::string TWyKeyboardSession::WhyNotTheViewsLayer() const {
  if (FKeyboardLayer < 0) {
    return WyTr("WyKeyboardSession", "the keyboard's layer is not known");
  }
  return WyFormat(WyTr("WyKeyboardSession", "the reply is layer %1's, the view shows layer %2"),
                  {std::to_string(FKeyboardLayer), std::to_string(CurrentLayer())});
}

// Only a whole layer is taken: a reply of another length (a keyboard with another layout,
// a line cut short, another command's answer) or with a pair that is no hex number changes
// no key, so that nothing mixed can be committed or written back. Only a reply of whole
// hex pairs can be another keyboard's layer; a shorter one may as well be this one's, cut.
void TWyKeyboardSession::CheckLayerText(const std::string& text) const {
  const auto cells = static_cast<std::size_t>(std::max(Keymap().KEYMAP_SIZE, 0));
  if (text.size() != cells * 2 && IsErrorAnswer(text)) {
    throw Exception(WyTr("WyKeyboardSession", "the keyboard did not send the layer"));
  }
  const bool hex = AllHexDigits(text);
  // Two hex digits per key and nothing else: a layer, if perhaps another keyboard's.
  const bool layer_text = hex && text.size() % 2 == 0;
  const std::string digits = std::to_string(text.size());
  const auto keys_differ = [&] {
    return WyFormat(
        WyTr("WyKeyboardSession", "this keyboard's layers have %1 keys, the project's %2"),
        {std::to_string(text.size() / 2), std::to_string(cells)});
  };
  if (text.size() > cells * 2 && layer_text) {
    throw OtherKeyboardError(keys_differ());
  }
  if (text.size() < cells * 2 && layer_text) {
    throw WithDetail(
        Exception(WyTr("WyKeyboardSession", "the keyboard sent less than a layer of the project")),
        WyFormat(
            WyTr("WyKeyboardSession", "reply to KMS? has %1 hex digits: it was cut short, or %2"),
            {digits, OtherKeyboardLine(keys_differ())}));
  }
  if (text.size() != cells * 2) {
    const std::string format =
        hex ? WyTr("WyKeyboardSession",
                   "reply to KMS? has %1 hex digits, the keymap has %2 keys (%3 hex digits): the "
                   "reply was cut or garbled on the way, or answers another command")
            : WyTr("WyKeyboardSession",
                   "reply to KMS? has %1 characters, the keymap has %2 keys (%3 hex digits): the "
                   "reply was cut or garbled on the way, or answers another command");
    throw WithDetail(ERangeError(),
                     WyFormat(format, {digits, std::to_string(cells), std::to_string(cells * 2)}));
  }
  for (std::size_t at = 0; at < text.size(); at += 2) {
    const std::string_view pair = std::string_view(text).substr(at, 2);
    if (!TryHexToByte(pair)) {
      StrToInt("$" + std::string(pair));  // raises the conversion error of the pair
    }
  }
}

void TWyKeyboardSession::LogUnaskedLines() {
  for (const std::string& line : FSequencer.Unasked) {
    FLog.Add(UnaskedLine(line));
  }
  FSequencer.Unasked.clear();
}

void TWyKeyboardSession::ApplyLedColor(const std::string& reply) {
  std::size_t at = 0;
  for (int index = 0; index < 3 && at < reply.size(); ++index) {
    const std::string_view pair = NextTwoCharacters(reply, at);
    FListener.LedValueChanged(index, StrToInt("$" + std::string(pair)));
    at += pair.size();
  }
}

// The keyboard's layer count. More layers than the project holds rows is another keyboard;
// fewer keep the rows. A count below 1 would leave a project that cannot be loaded again,
// so it is refused like any unreadable reply.
int32_t TWyKeyboardSession::CheckLayerCount(const std::string& reply) const {
  const int32_t layers = StrToInt(reply);
  if (layers < 1 || layers > KEYMAP_MAX_LAYERS) {
    throw ERangeError();
  }
  const auto rows = static_cast<int32_t>(Keymap().Keymap.size());
  if (layers > rows) {
    throw OtherKeyboardError(
        WyFormat(WyTr("WyKeyboardSession", "this keyboard has %1 layers, the project's %2"),
                 {std::to_string(layers), std::to_string(rows)}));
  }
  return layers;
}

void TWyKeyboardSession::ApplyLayerCount(const std::string& reply) {
  const int32_t layers = CheckLayerCount(reply);
  Keymap().NUM_OF_LAYER = layers;
  FListener.LayerMaximumChanged(layers - 1);
}

void TWyKeyboardSession::ChangeLayer(int32_t new_layer) {
  FView.ShowCurrentLayer();
  FListener.KeysChanged();
  if (!FChannel->GetConnected()) {
    return;
  }
  if (!InStep()) {
    FLog.Add(WyFormat(
        WyTr("WyKeyboardSession", "layer %1 is read once Orvane is back in step with the keyboard"),
        {std::to_string(new_layer)}));
    return;
  }
  WriteBackCurrentLayer();
  QueueLayer(new_layer);
  QueueCommand("KMS?");
}

// Only a row the user edited since it was read from or written to the keyboard goes back:
// an unedited one is what the keyboard holds, or a project's that the user has not sent
// (and a keyboard that answered KMS? with another layer's keys would get those). It goes
// only as a line the firmware can read (a longer one is logged and left out); the layer is
// selected first unless the keyboard is known to be on it already.
void TWyKeyboardSession::WriteBackCurrentLayer() {
  if (!RowWritable(CurrentLayer())) {
    FLog.Add(WyFormat(WyTr("WyKeyboardSession",
                           "layer %1 not written back: not edited since it was read or written"),
                      {std::to_string(CurrentLayer())}));
    return;
  }
  const TWyKmsLine kms = FView.ViewKmsLine();
  if (!kms.TooLong.empty()) {
    FLog.Add(kms.TooLong);
    return;
  }
  if (FSequencer.InFlight() || !FSequencer.Commands.empty() || !KeyboardOnLayer(CurrentLayer())) {
    QueueLayer(CurrentLayer());
  }
  QueueCommand(kms.Line);
  FView.SetRowWritable(CurrentLayer(), false);
}

void TWyKeyboardSession::SendLedColor(int entry, int red, int green, int blue) {
  const std::string line = LedLine(entry, red, green, blue);
  if (!InStep()) {
    FLog.Add(NotSentLine(WyTr("WyKeyboardSession", "out of step with the keyboard"), line));
    return;
  }
  Send([&] { FSequencer.SendOpenLoop(line); });
}

// ---- Keeping in step -----------------------------------------------------------------------

// Lines that came while no command waited answer nothing: the pairing of replies and
// commands can no longer be trusted. True when they put the session out of step; raised
// when that ends a time in step.
bool TWyKeyboardSession::TakeLinesOutOfTurn() {
  const std::vector<std::string> lines = FSequencer.TakeLinesOutOfTurn();
  if (lines.empty()) {
    return false;
  }
  for (const std::string& line : lines) {
    FLog.Add(UnaskedLine(line));
  }
  const bool was_in_step = InStep();
  GoOutOfStep(WyTr("WyKeyboardSession", "a line no command asked for"));
  if (was_in_step) {
    throw WithDetail(
        EOutOfTurn(WyTr("WyKeyboardSession", "the keyboard answered out of turn")),
        WyFormat(WyTr("WyKeyboardSession",
                      "line \"%1\" came while no command waited for a reply; the keyboard is read "
                      "again before anything is written"),
                 {ShownLine(lines.front())}));
  }
  return true;
}

// Nothing is in flight here: the reply was just taken, or lines came while none was.
void TWyKeyboardSession::GoOutOfStep(const std::string& reason) {
  DropQueuedCommands(WyTr("WyKeyboardSession", "out of step with the keyboard"));
  StopTransfer(WyFormat(WyTr("WyKeyboardSession", "out of step with the keyboard: %1"), {reason}));
  FKeyboardLayer = -1;
  FStepKeeper.GoOutOfStep(reason, FSequencer.Now());
  FListener.OutOfStep(reason);
}

void TWyKeyboardSession::DropQueuedCommands(const std::string& why) {
  for (const std::string& line : FSequencer.Commands) {
    FLog.Add(NotSentLine(why, CommandWord(line)));
  }
  FSequencer.Commands.clear();
  // The transfer's lines come first: only the one in flight, if any, is still to answer.
  FTransferLines = std::min<std::size_t>(FTransferLines, FSequencer.InFlight() ? 1 : 0);
}

// Lines that still come are logged and dropped; true once none came for QuietTime.
bool TWyKeyboardSession::WaitUntilQuiet() {
  const std::vector<std::string> lines = FSequencer.TakeLinesOutOfTurn();
  return FStepKeeper.WaitUntilQuiet(lines, FSequencer.Now());
}

// Out of step and nothing else to send: VER, then the selected layer, read whole.
void TWyKeyboardSession::QueueNextReadAgain(int32_t selected_layer) {
  if (InStep() || FSequencer.InFlight() || !FSequencer.Commands.empty()) {
    return;
  }
  for (const std::string& line : FStepKeeper.ReadAgainCommands(selected_layer)) {
    QueueCommand(line);
  }
}

void TWyKeyboardSession::RefuseWrite(const std::string& line, const std::string& why) {
  FLog.Add(NotSentLine(why, CommandWord(line)));
  throw Exception(WyFormat(WyTr("WyKeyboardSession", "%1 not sent: %2"), {CommandWord(line), why}));
}

bool TWyKeyboardSession::LayerReadPending() const {
  return CommandPending("KMS?");
}

// `word` is queued or waits for its reply.
bool TWyKeyboardSession::CommandPending(const std::string& word) const {
  const auto& queued = FSequencer.Commands;
  return std::any_of(queued.begin(), queued.end(),
                     [&](const std::string& line) { return CommandWordView(line) == word; }) ||
         (FSequencer.InFlight() && !FSequencer.SentCommands.empty() &&
          FSequencer.SentCommands.back() == word);
}

bool TWyKeyboardSession::KeyboardOnLayer(int32_t layer) const {
  return FKeyboardLayer >= 0 && FKeyboardLayer == layer;
}

bool TWyKeyboardSession::RowsMayBecomeWritable() const {
  return !CommandPending("LOAD");
}

void TWyKeyboardSession::ReportOverdueCommand() {
  if (!FConnected) {
    return;
  }
  if (const auto command = FSequencer.TakeOverdueCommand(OverdueReplyTime)) {
    FLog.Add(WyFormat(
        WyTr("WyKeyboardSession", "no reply to %1 after %2 s: is this the keyboard's port?"),
        {*command, std::to_string(OverdueReplyTime.count())}));
    FListener.CommandOverdue(*command);
  }
}

// A send that broke the link (the channel closed itself) ends the connection; the error
// still reaches the caller.
template <class TSendAction>
void TWyKeyboardSession::Send(TSendAction&& send) {
  try {
    send();
  } catch (const Exception&) {
    if (FConnected && !FChannel->GetConnected()) {
      LoseConnection(WyFormat(WyTr("WyKeyboardSession", "the link to %1 broke (%2); connect again"),
                              {FChannel->GetPort(), FChannel->LinkLostReason()}));
    }
    throw;
  }
}

void TWyKeyboardSession::LoseConnection(const std::string& line) {
  FLog.Add(line);
  Disconnect();
  FListener.ConnectionLost();
}

// ---- Editing view --------------------------------------------------------------------------

void TWyKeyboardSession::AssignKeycode(const std::string& list_line) {
  FView.AssignKeycode(list_line, RowsMayBecomeWritable());
}

// ---- Project files -------------------------------------------------------------------------

// Also refuses a file without a layer of keys (a picture with a line that looks like a
// section, another program's INI file, an empty file), and one that would leave the
// current layer or the keys unshowable.
void TWyKeyboardSession::LoadProject(const std::string& file_name) {
  TWyProject project = ReadProject(TIniFile(file_name));
  const std::string name = ExtractFileName(file_name);
  CheckHoldsKeymap(project, name);
  ApplyProject(std::move(project), name, WyFormat(WyTr("WyKeyboardSession", "Load %1"), {name}));
}

std::vector<std::string> TWyKeyboardSession::OpenKeyboard(const TWyKeyboardFiles& files) {
  const std::unique_ptr<TWyKeyboardProject> keyboard = ReadKeyboardFiles(files);
  // The state a new project file of that keyboard would hold, read back as a load reads it.
  TIniFile ini("", "");
  WriteProject(ini, keyboard->Keymap, keyboard->Painter, keyboard->Dict);
  const std::string name = KeyboardName(files);
  ApplyProject(ReadProject(ini), name,
               WyFormat(WyTr("WyKeyboardSession", "Open keyboard %1"), {name}));
  FView.SetDefaultRows(keyboard->Keymap.Keymap);
  return keyboard->Warnings;
}

void TWyKeyboardSession::ApplyProject(TWyProject&& project, const std::string& source,
                                      std::string text) {
  FView.ApplyProject(std::move(project), source, std::move(text));
  const std::string replaced = WyTr("WyKeyboardSession", "the keymap was replaced");
  DropQueuedCommands(replaced);
  StopTransfer(replaced);
  FInFlightForReplacedState = FSequencer.InFlight();
  FitLineLimitToKeymap();
}

// The longest reply is a layer's KMS? text, two characters a key, maybe with a CR before
// its line feed: the channel must keep a line that long, or a big layer could never be read.
void TWyKeyboardSession::FitLineLimitToKeymap() {
  FChannel->SetLongestLine(2 * static_cast<std::size_t>(std::max(Keymap().KEYMAP_SIZE, 0)) + 1);
}
