#include "session/WyKeyboardSession.h"

#include "device/WyUniCom.h"
#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "keys/WyKeycodeDict.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyLines.h"
#include "runtime/WyResourceStream.h"
#include "runtime/WySysUtils.h"
#include "serial/WyComPortList.h"
#include "session/WyProjectFile.h"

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
  FChannel->Open();
  FSequencer.Clear();
  FConnected = true;
  return true;
}

void TWyKeyboardSession::Disconnect() {
  FChannel->Close();
  FSequencer.Clear();
  FConnected = false;
}

void TWyKeyboardSession::QueueCommand(const std::string& line) {
  FLog.Add("cmd=" + line);
  FSequencer.Commands.push_back(line);
}

void TWyKeyboardSession::QueueLayer(int32_t layer) {
  QueueCommand("LAYER " + std::to_string(layer));
}

void TWyKeyboardSession::QueueKms(int32_t layer) {
  QueueLayer(layer);
  QueueCommand("KMS " + FKeyPainter->GetKms());
}

void TWyKeyboardSession::Poll(int32_t selected_layer) {
  if (FConnected && !FChannel->GetConnected()) {
    LoseConnection("the keyboard on " + FChannel->GetPort() + " went away");
    return;
  }
  if (FChannel->GetConnected()) {
    FChannel->Update();
  }
  std::optional<TWyCommandReply> reply;
  Send([&] { reply = FSequencer.Step(); });
  if (reply) {
    HandleReply(*reply, selected_layer);
  } else {
    ReportOverdueCommand();
  }
}

void TWyKeyboardSession::HandleReply(const TWyCommandReply& reply, int32_t selected_layer) {
  FLog.Add("res_cmd=" + reply.Command);
  FLog.Add("response=" + reply.Reply);
  FListener.ReplyReceived(reply);
  try {
    ActOnReply(reply, selected_layer);
  } catch (Exception& e) {
    if (e.Detail().empty()) {
      e.SetDetail(ReplyErrorDetail(reply));
    }
    throw;
  }
}

void TWyKeyboardSession::ActOnReply(const TWyCommandReply& reply, int32_t selected_layer) {
  if (reply.Command == "LAYER") {
    FCurrentLayer = selected_layer;
    FLog.Add("change new layer=" + std::to_string(FCurrentLayer));
  } else if (reply.Command == "KMS?") {
    FLog.Add("update KMS?");
    RecordEdit(ekRead, "Read layer " + std::to_string(FCurrentLayer) + " from the keyboard", [&] {
      FKeyPainter->SetKms(reply.Reply);
      CommitCurrentLayer();
    });
    FListener.KeysChanged();
  } else if (reply.Command == "LED?") {
    ApplyLedColor(reply.Reply);
  } else if (reply.Command == "NOL?") {
    ApplyLayerCount(reply.Reply);
  }
}

void TWyKeyboardSession::ApplyLedColor(const std::string& reply) {
  std::size_t at = 0;
  for (int index = 0; index < 3 && at < reply.size(); ++index) {
    const std::string_view pair = NextTwoCharacters(reply, at);
    FListener.LedValueChanged(index, StrToInt("$" + std::string(pair)));
    at += pair.size();
  }
}

// The keyboard's layer count. Rows are added (zero-filled, never dropped) so that every
// layer the spin boxes can select has a keymap row. A count below 1 would leave a
// project that cannot be loaded again, so it is refused like any unreadable reply.
void TWyKeyboardSession::ApplyLayerCount(const std::string& reply) {
  const int32_t layers = StrToInt(reply);
  if (layers < 1 || layers > KEYMAP_MAX_LAYERS) {
    throw ERangeError();
  }
  if (layers > static_cast<int32_t>(FKeymap->Keymap.size())) {
    FKeymap->ResizeKeymap(layers, FKeymap->KEYMAP_SIZE);
  }
  FKeymap->NUM_OF_LAYER = layers;
  FListener.LayerMaximumChanged(layers - 1);
}

void TWyKeyboardSession::ChangeLayer(int32_t new_layer) {
  ShowCurrentLayer();
  FListener.KeysChanged();
  if (FChannel->GetConnected()) {
    QueueCommand("KMS " + FKeyPainter->GetKms());
    QueueLayer(new_layer);
    QueueCommand("KMS?");
  }
}

void TWyKeyboardSession::SendLedColor(int entry, int red, int green, int blue) {
  Send([&] { FSequencer.SendOpenLoop(LedLine(entry, red, green, blue)); });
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
  });
  FListener.KeysChanged();
}

// The edit reaches the listener only when the change went through; a change that failed
// half-way is reported as an error and is no edit.
template <class TChange>
void TWyKeyboardSession::RecordEdit(TWyKeymapEditKind kind, std::string text, TChange&& change) {
  auto edit = std::make_shared<TWyKeymapEdit>(*this, kind, std::move(text));
  change();
  edit->Finish();
  FListener.EditMade(std::move(edit));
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

// Also refuses a file that would leave the current layer or the keys unshowable.
void TWyKeyboardSession::LoadProject(const std::string& file_name) {
  TWyProject project = ReadProject(TIniFile(file_name));
  const int32_t cells = project.Keymap.KEYMAP_SIZE;
  const auto layers = static_cast<int32_t>(project.Keymap.Keymap.size());
  const auto keys = static_cast<int32_t>(project.Keys.size());
  if (cells > 0 && (FCurrentLayer >= layers || keys < cells)) {
    throw WithDetail(EArgumentOutOfRangeException(),
                     ExtractFileName(file_name) + ": " + std::to_string(layers) + " layers and " +
                         std::to_string(keys) + " keys, but the view shows layer " +
                         std::to_string(FCurrentLayer) + " of " + std::to_string(cells) + " keys");
  }
  RecordEdit(ekLoad, "Load " + ExtractFileName(file_name), [&] {
    FKeymap->Apply(std::move(project.Keymap));
    FKeyPainter->ApplyKeypos(std::move(project.Keys));
    ApplyDict(FKeycodeDictText, std::move(project.Dict));
    ShowCurrentLayer();
  });
}

// ---- Rules without state -------------------------------------------------------------------

std::string ReplyErrorDetail(const TWyCommandReply& reply) {
  constexpr std::size_t Shown = 40;  // a layer text is a few hundred characters
  const std::string text =
      reply.Reply.size() > Shown ? reply.Reply.substr(0, Shown) + "..." : reply.Reply;
  const std::string start = "reply \"" + text + "\" to " + reply.Command + ": ";
  if (reply.Command == "KMS?") {
    return start + "not a layer text (two hex digits per key)";
  }
  if (reply.Command == "LED?") {
    return start + "not a hex colour (RRGGBB)";
  }
  if (reply.Command == "NOL?") {
    return start + "expected a layer count from 1 to " + std::to_string(KEYMAP_MAX_LAYERS);
  }
  return start + "cannot be used";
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
