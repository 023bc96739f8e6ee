#include "session/WyKeyboardSession.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "device/WyUniCom.h"
#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "keys/WyKeycodeDict.h"
#include "runtime/WyControlEscape.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyLines.h"
#include "runtime/WyResourceStream.h"
#include "runtime/WySysUtils.h"
#include "serial/WyComPortList.h"
#include "session/WyKeyboardFiles.h"
#include "session/WyProjectFile.h"

namespace {

// The layer a "LAYER <n>" line selects; -1 when it names none.
int32_t LayerOfLine(const std::string& line) {
  const std::size_t blank = line.find(' ');
  return blank == std::string::npos ? -1 : StrToIntDef(Trim(line.substr(blank + 1)), -1);
}

// Two hex digits per key and nothing else: a layer, if perhaps another keyboard's.
bool IsLayerText(const std::string& text) {
  return text.size() % 2 == 0 && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

// One line of an answer refuses: its first word, up to the first character that is no
// letter, is a refusal word, or it is "?" and no word follows.
bool RefusesCommand(std::string_view line) {
  static const std::string words[] = {"ERR", "ERROR", "NG", "NAK", "FAIL"};
  line = TrimmedView(line);
  const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (line.starts_with('?')) {
    return line.size() == 1 || !is_letter(line[1]);
  }
  const std::string word = UpperCase(
      line.substr(0, std::find_if_not(line.begin(), line.end(), is_letter) - line.begin()));
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

}  // namespace

TWyKeyboardSession::TWyKeyboardSession(std::unique_ptr<TWyUniCom> channel, TWyLines& log,
                                       TWyKeyboardSessionListener& listener)
    : FLog(log),
      FListener(listener),
      FKeymap(std::make_unique<TWyKeymap>()),
      FKeyPainter(std::make_unique<TWyKeyPainter>()),
      FChannel(std::move(channel)) {
  FSequencer.Comm = FChannel.get();
  FKeymap->MemoLog = &FLog;
}

TWyKeyboardSession::~TWyKeyboardSession() = default;

void TWyKeyboardSession::LoadEmbeddedData(const std::string& exe_dir) {
  FKeymap->LoadSource(exe_dir);
  FKeycodeDictText.SetText(TResourceStream("RC_keycode_dict_txt").Text());
  FKeyPainter->LoadKeyPos(TResourceStream("RC_keypos_csv"));
  FKeyPainter->LoadKeyCode(FKeycodeDictText);
}

// ---- Connection --------------------------------------------------------------------------

std::vector<std::string> TWyKeyboardSession::PortEntries() {
  TStringList ports;
  FChannel->EnumDevice(ports);
  return {ports.begin(), ports.end()};
}

bool TWyKeyboardSession::Open(const std::string& entry, int32_t layer) {
  FCurrentLayer = layer;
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
  FStep = stInStep;
  FKeyboardLayer = -1;
  FInFlightForReplacedState = false;
  ForgetEdits();  // the rows were edited for the keyboard of a link before
  return true;
}

void TWyKeyboardSession::Disconnect() {
  FChannel->Close();
  FSequencer.Clear();
  FConnected = false;
  FStep = stInStep;
  FKeyboardLayer = -1;
}

void TWyKeyboardSession::QueueCommand(const std::string& line) {
  if (!InStep() && IsWriteCommand(line)) {
    RefuseWrite(line, "out of step with the keyboard, which is read again first");
  }
  FLog.Add("cmd=" + line);
  FSequencer.Commands.push_back(line);
  if (CommandWord(line) == "LOAD") {
    ForgetEdits();
  }
}

void TWyKeyboardSession::QueueLayer(int32_t layer) {
  QueueCommand("LAYER " + std::to_string(layer));
}

void TWyKeyboardSession::QueueKms() {
  if (!InStep()) {
    RefuseWrite("KMS", "out of step with the keyboard, which is read again first");
  }
  if (LayerReadPending()) {
    RefuseWrite("KMS", "a layer is still being read from the keyboard");
  }
  const std::string line = "KMS " + FKeyPainter->GetKms();
  if (const std::string why = KmsLineTooLong(line, FKeymap->COMMAND_LINE_MAX); !why.empty()) {
    throw WithDetail(Exception("the layer was not sent: the keyboard cannot read a line that long"),
                     why);
  }
  QueueLayer(FCurrentLayer);
  QueueCommand(line);
  SetRowWritable(FCurrentLayer, false);  // the keyboard's layer is the view now
}

void TWyKeyboardSession::Poll(int32_t selected_layer) {
  if (FConnected && !FChannel->GetConnected()) {
    LoseConnection("the keyboard on " + FChannel->GetPort() + " went away");
    return;
  }
  if (FChannel->GetConnected()) {
    FChannel->Update();
  }
  if ((FStep == stWaitingQuiet && !WaitUntilQuiet()) || TakeLinesOutOfTurn()) {
    return;
  }
  QueueNextReadAgain(selected_layer);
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
  bool taken = false;
  try {
    taken = ActOnReply(reply, selected_layer, replaced);
  } catch (Exception& e) {
    if (e.Detail().empty()) {
      e.SetDetail(ReplyErrorDetail(reply));
    }
    const bool was_in_step = InStep();
    GoOutOfStep("the reply to " + reply.Command + " was refused");
    if (was_in_step) {
      throw;
    }
    FLog.Add(e.Message() + ": " + e.Detail());
    return;
  }
  AdvanceReadAgain(reply, selected_layer, taken);
}

// True when the reply was taken as asked (a KMS? reply read into the view's layer).
bool TWyKeyboardSession::ActOnReply(const TWyCommandReply& reply, int32_t selected_layer,
                                    bool replaced) {
  if (reply.Command == "LAYER") {
    TakeLayerReply(reply, selected_layer, replaced);
  } else if (reply.Command == "KMS?") {
    FLog.Add("update KMS?");
    return TakeKeymapReply(reply.Reply, replaced);
  } else if (reply.Command == "KMS" && IsErrorAnswer(reply.Reply)) {
    throw Exception("the keyboard did not take the keymap");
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
  if (IsErrorAnswer(reply.Reply)) {
    FKeyboardLayer = -1;
    throw Exception("the keyboard did not change the layer");
  }
  FKeyboardLayer = LayerOfLine(reply.Line);
  if (replaced || FKeyboardLayer != selected_layer) {
    FLog.Add("the keyboard is on layer " + std::to_string(FKeyboardLayer) +
             "; the view stays on layer " + std::to_string(FCurrentLayer));
    return;
  }
  FCurrentLayer = FKeyboardLayer;
  FLog.Add("change new layer=" + std::to_string(FCurrentLayer));
  ShowCurrentLayer();
  FListener.KeysChanged();
}

// A whole layer is read into the view only when it is the layer the view shows, of the
// keymap it was asked for; otherwise it is logged and left.
bool TWyKeyboardSession::TakeKeymapReply(const std::string& text, bool replaced) {
  CheckLayerText(text);
  if (replaced) {
    FLog.Add("not read: the keymap was replaced after KMS? was sent");
    return false;
  }
  if (!KeyboardOnLayer(FCurrentLayer)) {
    FLog.Add("not read: " + WhyNotTheViewsLayer());
    return false;
  }
  ReadLayerText(text);
  return true;
}

std::string TWyKeyboardSession::WhyNotTheViewsLayer() const {
  if (FKeyboardLayer < 0) {
    return "the keyboard's layer is not known";
  }
  return "the reply is layer " + std::to_string(FKeyboardLayer) + "'s, the view shows layer " +
         std::to_string(FCurrentLayer);
}

// Only a whole layer is taken: a reply of another length (a keyboard with another layout,
// a line cut short, another command's answer) or with a pair that is no hex number changes
// no key, so that nothing mixed can be committed or written back. Only a reply of whole
// hex pairs can be another keyboard's layer; a shorter one may as well be this one's, cut.
void TWyKeyboardSession::CheckLayerText(const std::string& text) const {
  const auto cells = static_cast<std::size_t>(std::max(FKeymap->KEYMAP_SIZE, 0));
  if (text.size() != cells * 2 && IsErrorAnswer(text)) {
    throw Exception("the keyboard did not send the layer");
  }
  if (text.size() > cells * 2 && IsLayerText(text)) {
    throw OtherKeyboardError("this keyboard's layers have " + std::to_string(text.size() / 2) +
                             " keys, the project's " + std::to_string(cells));
  }
  if (text.size() < cells * 2 && IsLayerText(text)) {
    throw WithDetail(
        Exception("the keyboard sent less than a layer of the project"),
        "reply to KMS? has " + std::to_string(text.size()) + " hex digits: it was cut short, or " +
            OtherKeyboardLine("this keyboard's layers have " + std::to_string(text.size() / 2) +
                              " keys, the project's " + std::to_string(cells)));
  }
  if (text.size() != cells * 2) {
    const bool hex = std::all_of(text.begin(), text.end(), [](char c) {
      return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
    throw WithDetail(ERangeError(), "reply to KMS? has " + std::to_string(text.size()) +
                                        (hex ? " hex digits" : " characters") +
                                        ", the keymap has " + std::to_string(cells) + " keys (" +
                                        std::to_string(cells * 2) +
                                        " hex digits): the reply was cut or garbled on the way, "
                                        "or answers another command");
  }
  for (std::size_t at = 0; at < text.size(); at += 2) {
    const std::string_view pair = std::string_view(text).substr(at, 2);
    if (!TryHexToByte(pair)) {
      StrToInt("$" + std::string(pair));  // raises the conversion error of the pair
    }
  }
}

void TWyKeyboardSession::ReadLayerText(const std::string& text) {
  RecordEdit(ekRead, "Read layer " + std::to_string(FCurrentLayer) + " from the keyboard", [&] {
    FKeyPainter->SetKms(text);
    CommitCurrentLayer();
    SetRowWritable(FCurrentLayer, false);  // the row is what the keyboard holds
  });
  FListener.KeysChanged();
}

void TWyKeyboardSession::LogUnaskedLines() {
  for (const std::string& line : FSequencer.Unasked) {
    FLog.Add("ignored a line no command asked for: " + EscapeControls(line));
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
void TWyKeyboardSession::ApplyLayerCount(const std::string& reply) {
  const int32_t layers = StrToInt(reply);
  if (layers < 1 || layers > KEYMAP_MAX_LAYERS) {
    throw ERangeError();
  }
  const auto rows = static_cast<int32_t>(FKeymap->Keymap.size());
  if (layers > rows) {
    throw OtherKeyboardError("this keyboard has " + std::to_string(layers) +
                             " layers, the project's " + std::to_string(rows));
  }
  FKeymap->NUM_OF_LAYER = layers;
  FListener.LayerMaximumChanged(layers - 1);
}

void TWyKeyboardSession::ChangeLayer(int32_t new_layer) {
  ShowCurrentLayer();
  FListener.KeysChanged();
  if (!FChannel->GetConnected()) {
    return;
  }
  if (!InStep()) {
    FLog.Add("layer " + std::to_string(new_layer) +
             " is read once Orvane is back in step with the keyboard");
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
  const std::string layer = std::to_string(FCurrentLayer);
  if (!RowWritable(FCurrentLayer)) {
    FLog.Add("layer " + layer + " not written back: not edited since it was read or written");
    return;
  }
  const std::string line = "KMS " + FKeyPainter->GetKms();
  if (const std::string why = KmsLineTooLong(line, FKeymap->COMMAND_LINE_MAX); !why.empty()) {
    FLog.Add(why);
    return;
  }
  if (FSequencer.InFlight() || !FSequencer.Commands.empty() || !KeyboardOnLayer(FCurrentLayer)) {
    QueueLayer(FCurrentLayer);
  }
  QueueCommand(line);
  SetRowWritable(FCurrentLayer, false);
}

void TWyKeyboardSession::SendLedColor(int entry, int red, int green, int blue) {
  const std::string line = LedLine(entry, red, green, blue);
  if (!InStep()) {
    FLog.Add("not sent, out of step with the keyboard: " + line);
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
    FLog.Add("ignored a line no command asked for: " + EscapeControls(line));
  }
  const bool was_in_step = InStep();
  GoOutOfStep("a line no command asked for");
  if (was_in_step) {
    constexpr std::size_t Shown = 40;
    const std::string& line = lines.front();
    throw WithDetail(
        EOutOfTurn("the keyboard answered out of turn"),
        "line \"" + EscapeControls(line.size() > Shown ? line.substr(0, Shown) + "..." : line) +
            "\" came while no command waited for a reply; the keyboard is read "
            "again before anything is written");
  }
  return true;
}

// Nothing is in flight here: the reply was just taken, or lines came while none was.
void TWyKeyboardSession::GoOutOfStep(const std::string& reason) {
  DropQueuedCommands("out of step with the keyboard");
  FKeyboardLayer = -1;
  FStep = stWaitingQuiet;
  FQuietSince = FSequencer.Now();
  FLog.Add("out of step with the keyboard (" + reason +
           "): nothing is written until it has been read again");
  FListener.OutOfStep(reason);
}

void TWyKeyboardSession::DropQueuedCommands(const std::string& why) {
  for (const std::string& line : FSequencer.Commands) {
    FLog.Add("not sent, " + why + ": " + CommandWord(line));
  }
  FSequencer.Commands.clear();
}

// Lines that still come are logged and dropped; true once none came for QuietTime.
bool TWyKeyboardSession::WaitUntilQuiet() {
  for (const std::string& line : FSequencer.TakeLinesOutOfTurn()) {
    FLog.Add("ignored a line while out of step: " + EscapeControls(line));
    FQuietSince = FSequencer.Now();
  }
  if (FSequencer.Now() - FQuietSince < QuietTime) {
    return false;
  }
  FStep = stAskingVersion;
  return true;
}

// Out of step and nothing else to send: VER, then the selected layer, read whole.
void TWyKeyboardSession::QueueNextReadAgain(int32_t selected_layer) {
  if (InStep() || FSequencer.InFlight() || !FSequencer.Commands.empty()) {
    return;
  }
  if (FStep == stAskingVersion) {
    QueueCommand("VER");
  } else {
    QueueLayer(selected_layer);
    QueueCommand("KMS?");
  }
}

void TWyKeyboardSession::AdvanceReadAgain(const TWyCommandReply& reply, int32_t selected_layer,
                                          bool taken) {
  if (FStep == stAskingVersion && reply.Command == "VER") {
    FStep = stReadingLayer;
  } else if (FStep == stReadingLayer && reply.Command == "KMS?" && taken &&
             FCurrentLayer == selected_layer) {
    FStep = stInStep;
    FLog.Add("back in step with the keyboard");
    FListener.BackInStep();
  }
}

void TWyKeyboardSession::RefuseWrite(const std::string& line, const std::string& why) {
  FLog.Add("not sent, " + why + ": " + CommandWord(line));
  throw Exception(CommandWord(line) + " not sent: " + why);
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

bool TWyKeyboardSession::RowWritable(int32_t layer) const {
  return layer >= 0 && layer < static_cast<int32_t>(FWritableRows.size()) && FWritableRows[layer];
}

// While the keyboard is still to load its EEPROM, an edit is about to be replaced on the
// keyboard: it is not written back.
void TWyKeyboardSession::MarkRowWritable(int32_t layer) {
  if (!CommandPending("LOAD")) {
    SetRowWritable(layer, true);
  }
}

void TWyKeyboardSession::SetRowWritable(int32_t layer, bool writable) {
  if (FWritableRows.size() <= static_cast<std::size_t>(layer)) {
    FWritableRows.resize(layer + 1);
  }
  FWritableRows[layer] = writable;
}

// The keyboard's layers now come from elsewhere (its EEPROM, another link): no edit is
// written back over them.
void TWyKeyboardSession::ForgetEdits() {
  FWritableRows.assign(FWritableRows.size(), false);
}

void TWyKeyboardSession::ReportOverdueCommand() {
  if (!FConnected) {
    return;
  }
  if (const auto command = FSequencer.TakeOverdueCommand(OverdueReplyTime)) {
    FLog.Add("no reply to " + *command + " after " + std::to_string(OverdueReplyTime.count()) +
             " s: is this the keyboard's port?");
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
      LoseConnection("the link to " + FChannel->GetPort() + " broke (" +
                     FChannel->LinkLostReason() + "); connect again");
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

uint8_t& TWyKeyboardSession::KeymapCell(int32_t layer, int32_t index) {
  auto& table = FKeymap->Keymap;
  if (layer < 0 || layer >= static_cast<int32_t>(table.size()) || index < 0 ||
      index >= static_cast<int32_t>(table[layer].size())) {
    throw EArgumentOutOfRangeException();
  }
  return table[layer][index];
}

TWyKey& TWyKeyboardSession::KeyAt(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(FKeyPainter->Objects.size())) {
    throw EArgumentOutOfRangeException();
  }
  return *FKeyPainter->Objects[index];
}

void TWyKeyboardSession::SelectShownLayer(int32_t layer) {
  FCurrentLayer = layer;
  ShowCurrentLayer();
  FListener.KeysChanged();
}

void TWyKeyboardSession::ShowCurrentLayer() {
  ShowLayer(FCurrentLayer);
}

void TWyKeyboardSession::ShowLayer(int32_t layer) {
  for (int32_t i = 0; i < FKeymap->KEYMAP_SIZE; ++i) {
    KeyAt(i).Code = KeymapCell(layer, i);
  }
}

void TWyKeyboardSession::CommitCurrentLayer() {
  for (int32_t i = 0; i < FKeymap->KEYMAP_SIZE; ++i) {
    KeymapCell(FCurrentLayer, i) = KeyAt(i).Code;
  }
}

void TWyKeyboardSession::CopyLayerIntoView(int32_t layer) {
  RecordEdit(ekCopy, "Copy layer " + std::to_string(layer) + " into the view",
             [&] { ShowLayer(layer); });
  FListener.KeysChanged();
}

void TWyKeyboardSession::AssignKeycode(const std::string& list_line) {
  if (FKeyPainter->SelectedKey == nullptr) {
    return;
  }
  const uint8_t code = KeycodeOfListLine(list_line);
  const std::vector<std::string> fields = SplitCommaText(list_line);
  RecordEdit(ekAssign, "Assign " + fields[0], [&] {
    FKeyPainter->SelectedKey->Code = code;
    CommitCurrentLayer();
    MarkRowWritable(FCurrentLayer);
  });
  FListener.KeysChanged();
}

TWyKeymapEditTarget TWyKeyboardSession::EditTarget() {
  return {*FKeymap, *FKeyPainter, FKeycodeDictText, FCurrentLayer, FWritableRows};
}

// The edit reaches the listener only when the change went through and changed something;
// a change that failed half-way is reported as an error and is no edit.
template <class TChange>
void TWyKeyboardSession::RecordEdit(TWyKeymapEditKind kind, std::string text, TChange&& change) {
  auto edit = std::make_shared<TWyKeymapEdit>(EditTarget(), kind, std::move(text));
  change();
  edit->Finish();
  if (!edit->ChangedNothing()) {
    FListener.EditMade(std::move(edit));
  }
}

std::vector<std::string> TWyKeyboardSession::FilterKeycodes(std::string_view filter) const {
  const std::string upper = UpperCase(filter);
  std::vector<std::string> lines;
  for (const std::string& line : FKeycodeDictText) {
    if (upper.empty() || UpperCase(line).find(upper) != std::string::npos) {
      lines.push_back(line);
    }
  }
  return lines;
}

// ---- Project files -------------------------------------------------------------------------

void TWyKeyboardSession::SaveProject(const std::string& file_name) const {
  TIniFile ini(file_name);
  WriteProject(ini, *FKeymap, *FKeyPainter, FKeycodeDictText);
  ini.UpdateFile();
}

// Also refuses a file without a layer of keys (a picture with a line that looks like a
// section, another program's INI file, an empty file), and one that would leave the
// current layer or the keys unshowable.
void TWyKeyboardSession::LoadProject(const std::string& file_name) {
  TWyProject project = ReadProject(TIniFile(file_name));
  const std::string name = ExtractFileName(file_name);
  CheckHoldsKeymap(project, name);
  ApplyProject(std::move(project), name, "Load " + name);
}

std::vector<std::string> TWyKeyboardSession::OpenKeyboard(const TWyKeyboardFiles& files) {
  const std::unique_ptr<TWyKeyboardProject> keyboard = ReadKeyboardFiles(files);
  // The state a new project file of that keyboard would hold, read back as a load reads it.
  TIniFile ini("", "");
  WriteProject(ini, keyboard->Keymap, keyboard->Painter, keyboard->Dict);
  const std::string name = KeyboardName(files);
  ApplyProject(ReadProject(ini), name, "Open keyboard " + name);
  return keyboard->Warnings;
}

void TWyKeyboardSession::ApplyProject(TWyProject&& project, const std::string& source,
                                      std::string text) {
  const int32_t cells = project.Keymap.KEYMAP_SIZE;
  const auto layers = static_cast<int32_t>(project.Keymap.Keymap.size());
  const auto keys = static_cast<int32_t>(project.Keys.size());
  if (cells > 0 && (FCurrentLayer >= layers || keys < cells)) {
    throw WithDetail(EArgumentOutOfRangeException(),
                     source + ": " + std::to_string(layers) + " layers and " +
                         std::to_string(keys) + " keys, but the view shows layer " +
                         std::to_string(FCurrentLayer) + " of " + std::to_string(cells) + " keys");
  }
  RecordEdit(ekLoad, std::move(text), [&] {
    FKeymap->Apply(std::move(project.Keymap));
    FKeyPainter->ApplyKeypos(std::move(project.Keys));
    ApplyDict(FKeycodeDictText, std::move(project.Dict));
    FWritableRows.assign(FKeymap->Keymap.size(), false);  // sent only by "KMS" or an edit
    ShowCurrentLayer();
  });
  DropQueuedCommands("the keymap was replaced");
  FInFlightForReplacedState = FSequencer.InFlight();
  FitLineLimitToKeymap();
}

// The longest reply is a layer's KMS? text, two characters a key, maybe with a CR before
// its line feed: the channel must keep a line that long, or a big layer could never be read.
void TWyKeyboardSession::FitLineLimitToKeymap() {
  FChannel->SetLongestLine(2 * static_cast<std::size_t>(std::max(FKeymap->KEYMAP_SIZE, 0)) + 1);
}

// ---- Rules without state -------------------------------------------------------------------

std::string ReplyErrorDetail(const TWyCommandReply& reply) {
  constexpr std::size_t Shown = 40;  // a layer text is a few hundred characters
  const std::string text = EscapeControls(
      reply.Reply.size() > Shown ? reply.Reply.substr(0, Shown) + "..." : reply.Reply);
  const std::string start = "reply \"" + text + "\" to " + reply.Command + ": ";
  if (reply.Command == "LAYER") {
    return start + "the keyboard stayed on its layer; the commands after it were not sent";
  }
  if (reply.Command == "KMS") {
    return start + "the keyboard refused the keymap";
  }
  if (reply.Command == "KMS?" && IsErrorAnswer(reply.Reply)) {
    return start + "the keyboard refused to send its layer";
  }
  if (reply.Command == "KMS?") {
    return start + "not a layer text (two hex digits per key): garbled on the way";
  }
  if (reply.Command == "LED?") {
    return start + "not a hex colour (RRGGBB)";
  }
  if (reply.Command == "NOL?") {
    return start + "expected a layer count from 1 to " + std::to_string(KEYMAP_MAX_LAYERS);
  }
  return start + "cannot be used";
}

std::string KmsLineTooLong(const std::string& kms_line, int32_t command_line_max) {
  // The firmware keeps the line in a C string: the characters and the string's end.
  if (command_line_max <= 0 || kms_line.size() + 1 <= static_cast<std::size_t>(command_line_max)) {
    return "";
  }
  const std::size_t keys = (kms_line.size() - std::string_view("KMS ").size()) / 2;
  return "a layer of " + std::to_string(keys) + " keys needs a KMS line of " +
         std::to_string(kms_line.size()) + " characters; this keyboard's firmware reads at most " +
         std::to_string(command_line_max) + " (COMMAND_LINE_MAX in config.h)";
}

std::string OtherKeyboardLine(const std::string& difference) {
  return difference +
         ": open the keyboard's own firmware folder with Open keyboard… (or `orvane-cli new`)";
}

Exception OtherKeyboardError(const std::string& difference) {
  return WithDetail(Exception("this keyboard is not the one the project describes"),
                    OtherKeyboardLine(difference));
}

// A CR inside a reply starts a line of its own on the keyboard's terminal: "OK\rERR layer"
// shows as the refusal it ends with, so each of its lines is judged.
bool IsErrorAnswer(std::string_view reply) {
  for (std::size_t start = 0; start <= reply.size();) {
    const std::size_t end = std::min(reply.find('\r', start), reply.size());
    if (RefusesCommand(reply.substr(start, end - start))) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

bool IsWriteCommand(const std::string& line) {
  static const std::string words[] = {"KMS", "LED", "LED1", "SAVE", "LOAD", "CLRE2P"};
  return std::find(std::begin(words), std::end(words), CommandWord(line)) != std::end(words);
}

std::string LedLine(int entry, int red, int green, int blue) {
  const std::string color = IntToHex(static_cast<uint32_t>(red), 2) +
                            IntToHex(static_cast<uint32_t>(green), 2) +
                            IntToHex(static_cast<uint32_t>(blue), 2);
  return entry == 0 ? "LED " + color : "LED1 " + std::to_string(entry - 1) + " " + color;
}

uint8_t KeycodeOfListLine(const std::string& list_line) {
  const std::vector<std::string> fields = SplitCommaText(list_line);
  if (fields.size() < 2) {
    throw EArgumentOutOfRangeException();
  }
  std::string code = fields[1];
  for (std::size_t at = code.find("0x"); at != std::string::npos; at = code.find("0x", at)) {
    code.replace(at, 2, "$");
  }
  return static_cast<uint8_t>(StrToInt(code));
}
