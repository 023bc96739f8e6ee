#include "app/Unit1.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <thread>

#include "app/WyErrorReport.h"
#include "app/WyPaintBox.h"
#include "app/WyQtCanvas.h"
#include "app/WyTabStopDelegate.h"
#include "device/WyCommandSequencer.h"
#include "device/WyUniCom.h"
#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "keys/WyKeycodeDict.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyResourceStream.h"
#include "runtime/WyStringList.h"
#include "runtime/WySysUtils.h"
#include "serial/WyComPortList.h"

namespace {

constexpr int ClientWidth = 1191;
constexpr int ClientHeight = 678;
constexpr int PollInterval = 100;  // ms
constexpr std::chrono::milliseconds ConnectWait{300};
constexpr const char* KeymapDialogFilter = "Keymap(*.kmp)|*.kmp";

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string S(const QString& text) {
  return text.toStdString();
}

// "Keymap(*.kmp)|*.kmp" (description|pattern pairs) as Qt name filters: "Keymap (*.kmp)".
QStringList QtNameFilters(std::string_view filter) {
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    const QString pattern = parts[i + 1];
    const QString suffix = QStringLiteral("(%1)").arg(pattern);
    if (description.endsWith(suffix)) {
      description.chop(suffix.size());
    }
    filters << QStringLiteral("%1 (%2)").arg(description.trimmed(), pattern);
  }
  return filters;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, QRect geometry) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setGeometry(geometry);
  return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, QRect geometry) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setGeometry(geometry);
  return label;
}

QFrame* MakePanel(QWidget* parent, const char* name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromUtf8(name));
  panel->setFrameShape(QFrame::StyledPanel);
  return panel;
}

QSpinBox* MakeSpinBox(QWidget* parent, const char* name, QRect geometry) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromUtf8(name));
  spin->setGeometry(geometry);
  spin->setMinimum(0);
  spin->setSingleStep(1);
  spin->setKeyboardTracking(false);  // a typed number counts once it is complete
  return spin;
}

QSlider* MakeSlider(QWidget* parent, const char* name, QRect geometry) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QString::fromUtf8(name));
  slider->setGeometry(geometry);
  slider->setRange(0, 255);
  slider->setValue(0);
  return slider;
}

QFileDialog* MakeFileDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode) {
  auto* dialog = new QFileDialog(parent);
  dialog->setObjectName(QString::fromUtf8(name));
  dialog->setAcceptMode(mode);
  dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                      : QFileDialog::ExistingFile);
  dialog->setDefaultSuffix(QStringLiteral("kmp"));
  return dialog;
}

// A click position in the general number format with the user's decimal separator.
std::string LocaleFloatToStr(double value) {
  std::string text = FloatToStr(value);
  if (const std::size_t point = text.find('.'); point != std::string::npos) {
    text.replace(point, 1, S(QLocale().decimalPoint()));
  }
  return text;
}

std::optional<std::string> ExecFileDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return S(dialog.selectedFiles().first());
}

}  // namespace

TForm1::TForm1(TUniComFactory uni_com_factory, QWidget* parent)
    : QWidget(parent),
      RunFileDialog(ExecFileDialog),
      BlockingWait([](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }) {
  CreateControls();
  ConnectHandlers();
  FormCreate(std::move(uni_com_factory));
}

TForm1::~TForm1() {
  FormDestroy();
}

// ---- Controls -------------------------------------------------------------------------

void TForm1::CreateControls() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Orvane"));
  resize(ClientWidth, ClientHeight);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateButtonBar();
  CreateCommandPanel();
  CreateMiddleAndBottom();
  layout->addWidget(Panel1);
  layout->addWidget(PanelCommands);
  layout->addWidget(Splitter2, 1);
  CreateTestButtons();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(PollInterval);
}

void TForm1::CreateButtonBar() {
  Panel1 = MakePanel(this, "Panel1");
  Panel1->setFixedHeight(41);
  btnRefresh = MakeButton(Panel1, "btnRefresh", "Refresh", {8, 8, 80, 25});
  cmbPortList = new QComboBox(Panel1);
  cmbPortList->setObjectName(QStringLiteral("cmbPortList"));
  cmbPortList->setGeometry(96, 8, 289, 25);
  btnConnect = MakeButton(Panel1, "btnConnect", "Connect", {393, 8, 80, 25});
  btnDisconnect = MakeButton(Panel1, "btnDisconnect", "Disconnect", {481, 8, 80, 25});
  btnSaveToFile = MakeButton(Panel1, "btnSaveToFile", "SaveToFile", {593, 8, 100, 25});
  btnLoadFromFile = MakeButton(Panel1, "btnLoadFromFile", "LoadFromFile", {701, 8, 100, 25});
}

void TForm1::CreateCommandPanel() {
  PanelCommands = MakePanel(this, "PanelCommands");
  PanelCommands->setFixedHeight(104);
  QWidget* p = PanelCommands;
  btnVer = MakeButton(p, "btnVer", "Version", {8, 8, 80, 25});
  btnNolq = MakeButton(p, "btnNolq", "NOL?", {8, 40, 80, 25});
  btnLedq = MakeButton(p, "btnLedq", "LED?", {8, 72, 80, 25});

  Label1 = MakeLabel(p, "Label1", "Layer", {104, 8, 44, 25});
  spinLayer = MakeSpinBox(p, "spinLayer", {148, 8, 64, 25});
  btnKmsq = MakeButton(p, "btnKmsq", "KMS?", {104, 40, 108, 25});
  btnKms = MakeButton(p, "btnKms", "KMS", {104, 72, 108, 25});

  btnClearE2P = MakeButton(p, "btnClearE2P", "E2P Clear", {228, 8, 96, 25});
  btnLoadFromE2P = MakeButton(p, "btnLoadFromE2P", "E2P Load", {228, 40, 96, 25});
  btnSaveToE2P = MakeButton(p, "btnSaveToE2P", "E2P Save", {228, 72, 96, 25});

  Label2 = MakeLabel(p, "Label2", "Source Layer", {340, 8, 84, 25});
  spinCopy = MakeSpinBox(p, "spinCopy", {424, 8, 64, 25});
  btnCopy = MakeButton(p, "btnCopy", "Copy From", {340, 40, 148, 25});
  btnDbg1 = MakeButton(p, "btnDbg1", "btnDbg1", {340, 72, 148, 25});

  Label3 = MakeLabel(p, "Label3", "R", {504, 8, 16, 25});
  Label4 = MakeLabel(p, "Label4", "G", {504, 40, 16, 25});
  Label5 = MakeLabel(p, "Label5", "B", {504, 72, 16, 25});
  TrackBarR = MakeSlider(p, "TrackBarR", {524, 8, 289, 25});
  TrackBarG = MakeSlider(p, "TrackBarG", {524, 40, 289, 25});
  TrackBarB = MakeSlider(p, "TrackBarB", {524, 72, 289, 25});

  ListBoxLED = new QListWidget(p);
  ListBoxLED->setObjectName(QStringLiteral("ListBoxLED"));
  ListBoxLED->setGeometry(829, 8, 200, 89);
}

void TForm1::CreateMiddleAndBottom() {
  Splitter2 = new QSplitter(Qt::Vertical, this);
  Splitter2->setObjectName(QStringLiteral("Splitter2"));
  Splitter2->setHandleWidth(16);
  Splitter2->setChildrenCollapsible(false);

  PanelMid = MakePanel(Splitter2, "PanelMid");
  PanelMid->setMinimumHeight(20);
  auto* mid_layout = new QHBoxLayout(PanelMid);
  mid_layout->setContentsMargins(8, 8, 8, 8);
  Splitter1 = new QSplitter(Qt::Horizontal, PanelMid);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(16);
  Splitter1->setChildrenCollapsible(false);
  mid_layout->addWidget(Splitter1);

  PaintBox1 = new TPaintBox(Splitter1);
  PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
  PaintBox1->setMinimumWidth(20);
  Panel2 = MakePanel(Splitter1, "Panel2");
  Panel2->setMinimumWidth(20);
  auto* right_layout = new QVBoxLayout(Panel2);
  right_layout->setContentsMargins(0, 0, 0, 0);
  right_layout->setSpacing(0);
  Panel3 = MakePanel(Panel2, "Panel3");
  Panel3->setFixedHeight(41);
  auto* filter_layout = new QHBoxLayout(Panel3);
  filter_layout->setContentsMargins(8, 8, 8, 8);
  Edit2 = new QLineEdit(Panel3);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  filter_layout->addWidget(Edit2);
  lbKeycode = new QListWidget(Panel2);
  lbKeycode->setObjectName(QStringLiteral("lbKeycode"));
  lbKeycode->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  lbKeycode->setItemDelegate(new TTabStopDelegate(lbKeycode));
  right_layout->addWidget(Panel3);
  right_layout->addWidget(lbKeycode);
  Splitter1->addWidget(PaintBox1);
  Splitter1->addWidget(Panel2);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  const int mid_inner = ClientWidth - 2 * 8 - Splitter1->handleWidth();
  Splitter1->setSizes({mid_inner - 232, 232});

  PanelBottom = MakePanel(Splitter2, "PanelBottom");
  PanelBottom->setMinimumHeight(20);
  auto* bottom_layout = new QVBoxLayout(PanelBottom);
  bottom_layout->setContentsMargins(8, 8, 8, 8);
  Memo1 = new QPlainTextEdit(PanelBottom);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  // One log line per row: a long reply (a layer text) scrolls instead of wrapping into
  // what reads as further lines. The scroll bar is always there, so its coming does not
  // hide the newest line.
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setPlainText(QStringLiteral("\n"));  // two empty lines
  bottom_layout->addWidget(Memo1);
  Splitter2->addWidget(PanelMid);
  Splitter2->addWidget(PanelBottom);
  Splitter2->setStretchFactor(0, 0);
  Splitter2->setStretchFactor(1, 1);
  const int rest = ClientHeight - 41 - 104 - Splitter2->handleWidth();
  Splitter2->setSizes({368, rest - 368});
}

void TForm1::CreateTestButtons() {
  btnTestKeymapSave =
      MakeButton(PaintBox1, "btnTestKeymapSave", "btnTestKeymapSave", {8, 8, 140, 25});
  btnTestLoadKeymap =
      MakeButton(PaintBox1, "btnTestLoadKeymap", "btnTestLoadKeymap", {156, 8, 140, 25});
  btnTestKeyposSave =
      MakeButton(PaintBox1, "btnTestKeyposSave", "btnTestKeyposSave", {304, 8, 140, 25});
  btnTestKeyposLoad =
      MakeButton(PaintBox1, "btnTestKeyposLoad", "btnTestKeyposLoad", {452, 8, 140, 25});
  btnTestSaveDict = MakeButton(PaintBox1, "btnTestSaveDict", "btnTestSaveDict", {600, 8, 140, 25});
}

void TForm1::ConnectHandlers() {
  // Every handler runs through the error report.
  auto on = [this](void (TForm1::*handler)()) {
    return [this, handler] { Guard([&] { (this->*handler)(); }); };
  };
  connect(btnRefresh, &QPushButton::clicked, this, on(&TForm1::btnRefreshClick));
  connect(btnConnect, &QPushButton::clicked, this, on(&TForm1::btnConnectClick));
  connect(btnDisconnect, &QPushButton::clicked, this, on(&TForm1::btnDisconnectClick));
  connect(btnSaveToFile, &QPushButton::clicked, this, on(&TForm1::btnSaveToFileClick));
  connect(btnLoadFromFile, &QPushButton::clicked, this, on(&TForm1::btnLoadFromFileClick));
  connect(btnVer, &QPushButton::clicked, this, on(&TForm1::btnVerClick));
  connect(btnNolq, &QPushButton::clicked, this, on(&TForm1::btnNolqClick));
  connect(btnLedq, &QPushButton::clicked, this, on(&TForm1::btnLedqClick));
  connect(btnKmsq, &QPushButton::clicked, this, on(&TForm1::btnKmsqClick));
  connect(btnKms, &QPushButton::clicked, this, on(&TForm1::btnKmsClick));
  connect(btnClearE2P, &QPushButton::clicked, this, on(&TForm1::btnClearE2PClick));
  connect(btnLoadFromE2P, &QPushButton::clicked, this, on(&TForm1::btnLoadFromE2PClick));
  connect(btnSaveToE2P, &QPushButton::clicked, this, on(&TForm1::btnSaveToE2PClick));
  connect(btnDbg1, &QPushButton::clicked, this, on(&TForm1::btnDbg1Click));
  connect(btnCopy, &QPushButton::clicked, this, on(&TForm1::btnCopyClick));
  connect(btnTestKeymapSave, &QPushButton::clicked, this, on(&TForm1::btnTestKeymapSaveClick));
  connect(btnTestKeyposSave, &QPushButton::clicked, this, on(&TForm1::btnTestKeyposSaveClick));
  connect(btnTestKeyposLoad, &QPushButton::clicked, this, on(&TForm1::btnTestKeyposLoadClick));
  connect(btnTestSaveDict, &QPushButton::clicked, this, on(&TForm1::btnTestSaveDictClick));
  connect(spinLayer, &QSpinBox::valueChanged, this, on(&TForm1::spinLayerChange));
  for (QSlider* slider : {TrackBarR, TrackBarG, TrackBarB}) {
    connect(slider, &QSlider::valueChanged, this, on(&TForm1::TrackBarRChange));
  }
  connect(lbKeycode, &QListWidget::itemDoubleClicked, this, on(&TForm1::lbKeycodeDblClick));
  connect(Edit2, &QLineEdit::textChanged, this, on(&TForm1::Edit2Typing));
  connect(Timer1, &QTimer::timeout, this, on(&TForm1::Timer1Timer));
  PaintBox1->OnPaint = [this](QPainter& painter) { Guard([&] { PaintBox1Paint(painter); }); };
  PaintBox1->OnMouseDown = [this](Qt::MouseButton, QPointF position) {
    Guard([&] { PaintBox1MouseDown(position); });
  };
}

// ---- Start-up, shutdown, log -----------------------------------------------------------

void TForm1::FormCreate(TUniComFactory uni_com_factory) {
  setWindowTitle(QStringLiteral("Orvane version0.06"));
  comm_port = uni_com_factory ? uni_com_factory() : CreateUniCom();
  command_sequencer = std::make_unique<TWyCommandSequencer>();
  command_sequencer->Comm = comm_port.get();
  RefreshPortList();
  UpdateControlStates(true);
  MemoLines = std::make_unique<TMemoLines>(*Memo1);
  Keymap = std::make_unique<TWyKeymap>();
  Keymap->MemoLog = MemoLines.get();
  KeyPainter = std::make_unique<TWyKeyPainter>();
  keycode_dict_text = std::make_unique<TStringList>();
  LoadEmbeddedData();
  ShowTestButtons(false);
  RefreshViews();
  DialogFilter = KeymapDialogFilter;
}

void TForm1::LoadEmbeddedData() {
  {
    const TMemoLinesUpdate batch(*MemoLines);
    Keymap->LoadSource(S(QCoreApplication::applicationDirPath()) + "/");
  }
  keycode_dict_text->SetText(TResourceStream("RC_keycode_dict_txt").Text());
  KeyPainter->LoadKeyPos(TResourceStream("RC_keypos_csv"));
  KeyPainter->LoadKeyCode(*keycode_dict_text);
}

void TForm1::FormDestroy() {
  Timer1->stop();
  comm_port.reset();
  command_sequencer.reset();
  keycode_dict_text.reset();
  Keymap.reset();
  KeyPainter.reset();
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) {
    Guard([this] { FormShow(); });
  }
}

void TForm1::FormShow() {
  Memo("loaded.");
}

void TForm1::Memo(std::string_view str) {
  Memo1->appendPlainText(Q(str));
  Memo1->moveCursor(QTextCursor::End);
  Memo1->ensureCursorVisible();
}

// ---- Connection control ------------------------------------------------------------------

void TForm1::RefreshPortList() {
  TStringList ports;
  comm_port->EnumDevice(ports);
  cmbPortList->clear();
  for (const std::string& port : ports) {
    cmbPortList->addItem(Q(port));
  }
  if (cmbPortList->count() > 0) {
    cmbPortList->setCurrentIndex(0);
  }
}

void TForm1::UpdateControlStates(bool Idle) {
  const bool has_ports = cmbPortList->count() > 0;
  btnRefresh->setEnabled(!has_ports || Idle);
  btnConnect->setEnabled(has_ports && Idle);
  cmbPortList->setEnabled(has_ports && Idle);
  btnDisconnect->setEnabled(has_ports && !Idle);
  PanelCommands->setEnabled(has_ports && !Idle);
}

void TForm1::QueueCommand(const std::string& line) {
  Memo("cmd=" + line);
  command_sequencer->Commands.push_back(line);
}

void TForm1::QueueLayer() {
  QueueCommand("LAYER " + std::to_string(spinLayer->value()));
}

void TForm1::btnRefreshClick() {
  RefreshPortList();
  UpdateControlStates(true);
}

void TForm1::btnConnectClick() {
  current_layer = spinLayer->value();
  const std::string entry = S(cmbPortList->currentText());
  const std::string port = ExtractComPortName(entry);
  if (port.empty()) {
    Memo("Cant open = " + entry);
    return;
  }
  comm_port->Baudrate = 115200;
  comm_port->SetPort(port);
  comm_port->Open();
  Timer1->start();
  BlockingWait(ConnectWait);
  QueueCommand("VER");
  BlockingWait(ConnectWait);
  QueueLayer();
  QueueCommand("KMS?");
  QueueCommand("LED?");
  UpdateControlStates(false);
}

void TForm1::btnDisconnectClick() {
  Timer1->stop();
  comm_port->Close();
  UpdateControlStates(true);
}

void TForm1::Timer1Timer() {
  if (comm_port->GetConnected()) {
    comm_port->Update();
  }
  if (!command_sequencer->Update()) {
    return;
  }
  const std::string reply = std::move(command_sequencer->Response.front());
  command_sequencer->Response.pop_front();
  const std::string command = std::move(command_sequencer->SentCommands.front());
  command_sequencer->SentCommands.pop_front();
  HandleReply(command, reply);
}

void TForm1::HandleReply(const std::string& command, const std::string& reply) {
  Memo("res_cmd=" + command);
  Memo("response=" + reply);
  if (command == "LAYER") {
    current_layer = spinLayer->value();
    Memo("change new layer=" + std::to_string(current_layer));
  } else if (command == "KMS?") {
    Memo("update KMS?");
    KeyPainter->SetKms(reply);
    CommitCurrentLayer();
    PaintBox1->update();
  } else if (command == "LED?") {
    ApplyLedColor(reply);
  } else if (command == "NOL?") {
    ApplyLayerCount(reply);
  }
}

void TForm1::ApplyLedColor(const std::string& reply) {
  QSlider* sliders[] = {TrackBarR, TrackBarG, TrackBarB};
  std::size_t at = 0;
  for (QSlider* slider : sliders) {
    if (at >= reply.size()) {
      return;
    }
    const std::string_view pair = NextTwoCharacters(reply, at);
    slider->setValue(StrToInt("$" + std::string(pair)));
    at += pair.size();
  }
}

// The keyboard's layer count. Rows are added (zero-filled, never dropped) so that every
// layer the spin boxes can select has a keymap row.
void TForm1::ApplyLayerCount(const std::string& reply) {
  const int32_t layers = StrToInt(reply);
  if (layers > static_cast<int32_t>(Keymap->Keymap.size())) {
    Keymap->ResizeKeymap(layers, Keymap->KEYMAP_SIZE);
  }
  Keymap->NUM_OF_LAYER = layers;
  SetLayerMaxima(layers);
}

void TForm1::spinLayerChange() {
  ShowCurrentLayer();
  PaintBox1->update();
  if (comm_port->GetConnected()) {
    QueueCommand("KMS " + KeyPainter->GetKms());
    QueueLayer();
    QueueCommand("KMS?");
  }
}

void TForm1::TrackBarRChange() {
  // The selected entry, not the current one: a deselected list has a current row still.
  const QList<QListWidgetItem*> selected = ListBoxLED->selectedItems();
  if (selected.isEmpty()) {
    return;
  }
  const int k = ListBoxLED->row(selected.first());
  const std::string color = IntToHex(TrackBarR->value(), 2) + IntToHex(TrackBarG->value(), 2) +
                            IntToHex(TrackBarB->value(), 2);
  const std::string line = k == 0 ? "LED " + color : "LED1 " + std::to_string(k - 1) + " " + color;
  command_sequencer->SendOpenLoop(line);
}

void TForm1::btnVerClick() {
  QueueCommand("VER");
}
void TForm1::btnNolqClick() {
  QueueCommand("NOL?");
}
void TForm1::btnLedqClick() {
  QueueCommand("LED?");
}
void TForm1::btnKmsqClick() {
  QueueCommand("KMS?");
}
void TForm1::btnClearE2PClick() {
  QueueCommand("CLRE2P");
}
void TForm1::btnLoadFromE2PClick() {
  QueueCommand("LOAD");
}
void TForm1::btnSaveToE2PClick() {
  QueueCommand("SAVE");
}
void TForm1::btnDbg1Click() {
  QueueCommand("DBG1");
}

void TForm1::btnKmsClick() {
  QueueLayer();
  QueueCommand("KMS " + KeyPainter->GetKms());
}

// ---- Editing view ------------------------------------------------------------------------

uint8_t& TForm1::KeymapCell(int layer, int index) {
  auto& table = Keymap->Keymap;
  if (layer < 0 || layer >= static_cast<int>(table.size()) || index < 0 ||
      index >= static_cast<int>(table[layer].size())) {
    throw EArgumentOutOfRangeException();
  }
  return table[layer][index];
}

TWyKey& TForm1::KeyAt(int index) {
  if (index < 0 || index >= static_cast<int>(KeyPainter->Objects.size())) {
    throw EArgumentOutOfRangeException();
  }
  return *KeyPainter->Objects[index];
}

void TForm1::ShowCurrentLayer() {
  ShowLayer(current_layer);
}

void TForm1::ShowLayer(int layer) {
  for (int i = 0; i < Keymap->KEYMAP_SIZE; ++i) {
    KeyAt(i).Code = KeymapCell(layer, i);
  }
}

void TForm1::CommitCurrentLayer() {
  for (int i = 0; i < Keymap->KEYMAP_SIZE; ++i) {
    KeymapCell(current_layer, i) = KeyAt(i).Code;
  }
}

void TForm1::FillLedList() {
  ListBoxLED->clear();
  ListBoxLED->addItem(QStringLiteral("All"));
  for (int n = 1; n <= 2 * Keymap->NUMPIXELS; ++n) {
    ListBoxLED->addItem(QStringLiteral("LED%1").arg(n));
  }
  ListBoxLED->setCurrentRow(0);
}

// Fills the keycode list with the dictionary lines that contain `filter` (upper case);
// every line when it is empty.
void TForm1::FillKeycodeList(std::string_view filter) {
  lbKeycode->clear();
  QStringList lines;
  for (const std::string& line : *keycode_dict_text) {
    if (filter.empty() || UpperCase(line).find(filter) != std::string::npos) {
      lines << Q(line);
    }
  }
  lbKeycode->addItems(lines);
}

void TForm1::SetLayerMaxima(int32_t num_of_layer) {
  // The minimum stays 0: a count of 0 or below selects layer 0 only.
  const int maximum = std::max(num_of_layer - 1, 0);
  spinLayer->setMaximum(maximum);
  spinCopy->setMaximum(maximum);
}

void TForm1::RefreshViews() {
  ShowCurrentLayer();
  FillLedList();
  FillKeycodeList("");
  SetLayerMaxima(Keymap->NUM_OF_LAYER);
  PaintBox1->update();
}

void TForm1::ShowTestButtons(bool visible) {
  for (QPushButton* button : {btnTestKeymapSave, btnTestLoadKeymap, btnTestKeyposSave,
                              btnTestKeyposLoad, btnTestSaveDict}) {
    button->setVisible(visible);
  }
}

void TForm1::PaintBox1Paint(QPainter& painter) {
  TQtCanvas canvas(painter);
  KeyPainter->Draw(canvas);
}

void TForm1::PaintBox1MouseDown(QPointF position) {
  Memo("x=" + LocaleFloatToStr(position.x()) + " y=" + LocaleFloatToStr(position.y()));
  if (KeyPainter->HitCheck(static_cast<float>(position.x()), static_cast<float>(position.y()))) {
    Memo(std::to_string(KeyPainter->SelectedKey->Code));
  }
  PaintBox1->update();
}

void TForm1::lbKeycodeDblClick() {
  QListWidgetItem* item = lbKeycode->currentItem();
  if (KeyPainter->SelectedKey == nullptr || item == nullptr || !item->isSelected()) {
    return;
  }
  const std::vector<std::string> fields = SplitCommaText(S(item->text()));
  if (fields.size() < 2) {
    throw EArgumentOutOfRangeException();
  }
  std::string code = fields[1];
  for (std::size_t at = code.find("0x"); at != std::string::npos; at = code.find("0x", at)) {
    code.replace(at, 2, "$");
  }
  KeyPainter->SelectedKey->Code = static_cast<uint8_t>(StrToInt(code));
  CommitCurrentLayer();
  PaintBox1->update();
}

void TForm1::Edit2Typing() {
  FillKeycodeList(UpperCase(S(Edit2->text())));
}

void TForm1::btnCopyClick() {
  ShowLayer(spinCopy->value());
  PaintBox1->update();
}

// The file dialogs are made when first used: building them costs more than the rest of
// the start-up.
QFileDialog& TForm1::FileDialog(QFileDialog*& dialog, const char* name, bool save) {
  if (dialog == nullptr) {
    dialog = MakeFileDialog(this, name, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setNameFilters(QtNameFilters(DialogFilter));
  }
  return *dialog;
}

void TForm1::btnSaveToFileClick() {
  if (const auto file_name = RunFileDialog(FileDialog(SaveDialog1, "SaveDialog1", true))) {
    SaveProject(*file_name);
  }
}

void TForm1::btnLoadFromFileClick() {
  if (const auto file_name = RunFileDialog(FileDialog(OpenDialog1, "OpenDialog1", false))) {
    LoadProject(*file_name);
  }
}

// Writes the whole working state; the file is replaced in one step, so a failed save
// leaves the old file as it was.
void TForm1::SaveProject(const std::string& file_name) {
  TIniFile ini(file_name);
  Keymap->SaveToIni(ini);
  KeyPainter->KeyposSaveToIni(ini);
  DictSaveToIni(ini, *keycode_dict_text);
  ini.UpdateFile();
}

// Reads all three parts first and applies them only when all could be read and the
// current layer can be shown from them, so a failed load leaves the window as it was.
void TForm1::LoadProject(const std::string& file_name) {
  TIniFile ini(file_name);
  TWyKeymapSections sections = Keymap->ReadFromIni(ini);
  TWyKeyList keys = TWyKeyPainter::ReadKeyposFromIni(ini);
  TStringList dict = ReadDictFromIni(ini);
  if (sections.KEYMAP_SIZE > 0 && (current_layer >= static_cast<int>(sections.Keymap.size()) ||
                                   static_cast<int>(keys.size()) < sections.KEYMAP_SIZE)) {
    throw EArgumentOutOfRangeException();
  }
  Keymap->Apply(std::move(sections));
  KeyPainter->ApplyKeypos(std::move(keys));
  ApplyDict(*keycode_dict_text, std::move(dict));
  RefreshViews();
}

std::string TForm1::ExeDirFile(const char* name) const {
  return S(QCoreApplication::applicationDirPath()) + "/" + name;
}

void TForm1::btnTestKeymapSaveClick() {
  const std::string file_name = ExeDirFile("test.keymap");
  Keymap->SaveToFile(file_name);
  Keymap->LoadFromFile(file_name);
}

void TForm1::btnTestKeyposSaveClick() {
  TIniFile ini(ExeDirFile("test.keypos"));
  KeyPainter->KeyposSaveToIni(ini);
  ini.UpdateFile();
}

void TForm1::btnTestKeyposLoadClick() {
  TIniFile ini(ExeDirFile("test.keypos"));
  KeyPainter->KeyposLoadFromIni(ini);
  ShowCurrentLayer();
  PaintBox1->update();
}

void TForm1::btnTestSaveDictClick() {
  TIniFile ini(ExeDirFile("test.dict"));
  DictSaveToIni(ini, *keycode_dict_text);
  ini.UpdateFile();
}
