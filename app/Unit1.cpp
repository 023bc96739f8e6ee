#include "app/Unit1.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QUndoStack>
#include <thread>

#include "app/WyConfirmation.h"
#include "app/WyErrorReport.h"
#include "app/WyKeyboardView.h"
#include "app/WyPortWatch.h"
#include "app/WyQtText.h"
#include "app/WyStatusLine.h"
#include "app/WyTransferButtons.h"
#include "app/WyUndoEdit.h"
#include "device/WyUniCom.h"
#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"

namespace {

constexpr std::chrono::milliseconds ConnectWait{300};

}  // namespace

TForm1::TForm1(TUniComFactory uni_com_factory, QWidget* parent)
    : QWidget(parent),
      RunFileDialog(ExecFileDialog),
      BlockingWait([](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }),
      AskToSaveChanges([this] { return AskWithMessageBox(this); }),
      ConfirmClearE2P([this] { return ConfirmWithMessageBox(this); }),
      UndoStack(new QUndoStack(this)) {
  SetupControls(this);
  Status = std::make_unique<TWyStatusLine>(*StatusLine);
  TransferButtons = std::make_unique<TTransferButtons>(*btnReadKeyboard, *btnWriteKeyboard);
  ConnectHandlers();
  ConnectEditing();
  ConnectShortcuts();
  FormCreate(std::move(uni_com_factory));
  ShowProjectState();
}

TForm1::~TForm1() {
  FormDestroy();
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
  connect(btnExportKeymapH, &QPushButton::clicked, this, on(&TForm1::btnExportKeymapHClick));
  connect(btnExportPicture, &QPushButton::clicked, this, on(&TForm1::btnExportPictureClick));
  connect(btnExportLayout, &QPushButton::clicked, this, on(&TForm1::btnExportLayoutClick));
  connect(btnOpenKeyboard, &QPushButton::clicked, this, on(&TForm1::btnOpenKeyboardClick));
  connect(btnReadKeyboard, &QPushButton::clicked, this, on(&TForm1::btnReadKeyboardClick));
  connect(btnWriteKeyboard, &QPushButton::clicked, this, on(&TForm1::btnWriteKeyboardClick));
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
  const std::pair<QAction*, TWyLayerChangeKind> layer_changes[] = {
      {actLayersSwap, TWyLayerChangeKind::Swap},
      {actLayersMove, TWyLayerChangeKind::Move},
      {actLayersCopy, TWyLayerChangeKind::Copy},
      {actLayersClear, TWyLayerChangeKind::Clear},
      {actLayersReset, TWyLayerChangeKind::Reset}};
  for (const auto& [action, kind] : layer_changes) {
    connect(action, &QAction::triggered, this,
            [this, kind] { Guard([&] { LayersMenuClick(kind); }); });
  }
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
  connect(PaintBox1, &TKeyboardView::Paint, this,
          [this](QPainter& painter) { Guard([&] { PaintBox1Paint(painter); }); });
  connect(PaintBox1, &TKeyboardView::MouseDown, this,
          [this](QPointF position) { Guard([&] { PaintBox1MouseDown(position); }); });
}

// Undo and redo, the keys of the drawing, the filter and the list, drag and drop, and
// the unsaved-changes state.
void TForm1::ConnectEditing() {
  AddUndoRedoActions(*this, *UndoStack);
  connect(UndoStack, &QUndoStack::cleanChanged, this, [this] { ShowProjectState(); });

  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    Edit2->setFocus(Qt::ShortcutFocusReason);
    Edit2->selectAll();
  });
  lbKeycode->SetFilterEdit(Edit2);
  connect(lbKeycode, &TKeycodeListBox::KeycodeChosen, this,
          [this] { Guard([this] { lbKeycodeDblClick(); }); });

  connect(PaintBox1, &TKeyboardView::KeyChosen, this,
          [this](int index) { Guard([&] { SelectKey(index); }); });
  connect(PaintBox1, &TKeyboardView::AssignRequested, this,
          [this] { Guard([this] { lbKeycodeDblClick(); }); });
  connect(PaintBox1, &TKeyboardView::CodeDropped, this,
          [this](QPointF position, const QString& line) {
            Guard([&] { DropKeycode(position, S(line)); });
          });
}

// Ctrl+S saves, Ctrl+O loads and Ctrl+Q closes the window (asking about unsaved changes).
void TForm1::ConnectShortcuts() {
  auto shortcut = [this](QKeyCombination keys, auto action) {
    connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this, action);
  };
  shortcut(Qt::CTRL | Qt::Key_S, [this] { Guard([this] { btnSaveToFileClick(); }); });
  shortcut(Qt::CTRL | Qt::Key_O, [this] { Guard([this] { btnLoadFromFileClick(); }); });
  shortcut(Qt::CTRL | Qt::Key_Q, [this] { close(); });
}

// ---- Start-up, shutdown, log -----------------------------------------------------------

void TForm1::FormCreate(TUniComFactory uni_com_factory) {
  setWindowTitle(QStringLiteral("Orvane version0.06"));
  MemoLines = std::make_unique<TMemoLines>(*Memo1);
  // An error's detail line (what and where, what was expected) goes into the log too.
  SetErrorLog([this](const std::string& line) { Memo(line); });
  TWyKeyboardSessionListener& listener = *this;
  Session = std::make_unique<TWyKeyboardSession>(
      uni_com_factory ? uni_com_factory() : CreateUniCom(), *MemoLines, listener);
  TWyProjectWindow& window = *this;
  ProjectDialogs = std::make_unique<TWyProjectDialogs>(*this, *this, *Session, *UndoStack, window,
                                                       RunFileDialog, AskToSaveChanges);
  PaintBox1->SetKeyPainter(&Shown().KeyPainter());
  RefreshPortList();
  UpdateControlStates(true);
  {
    const TMemoLinesUpdate batch(*MemoLines);
    Session->LoadEmbeddedData(S(QCoreApplication::applicationDirPath()) + "/");
  }
  ShowTestButtons(false);
  RefreshViews();
  WatchPortChanges();
}

void TForm1::FormDestroy() {
  SetErrorLog({});
  Timer1->stop();
  // The undo stack goes while the window is whole: clearing it reports a change of its
  // clean state to the status line, and its edits refer to the session.
  delete UndoStack;
  UndoStack = nullptr;
  PaintBox1->SetKeyPainter(nullptr);
  ProjectDialogs.reset();
  Session.reset();
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool resolved = false;
  Guard([&] { resolved = ProjectDialogs->ResolveUnsavedChanges(); });
  event->setAccepted(resolved);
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
  MemoLines->Add(str);
}

// ---- What the session reports ------------------------------------------------------------

// The session's reports and the window's own changes of the keys or the selection: the
// drawing repaints and tells screen readers.
void TForm1::KeysChanged() {
  PaintBox1->KeysChanged(Session->CurrentLayer());
}

// A slider set here sends the colour as a user's move does.
void TForm1::LedValueChanged(int index, int value) {
  QSlider* sliders[] = {TrackBarR, TrackBarG, TrackBarB};
  sliders[index]->setValue(value);
}

void TForm1::LayerMaximumChanged(int32_t maximum) {
  SetLayerMaxima(maximum);
}

void TForm1::ConnectionLost() {
  Timer1->stop();
  UpdateControlStates(true);
  Status->ClearOverdueReply();
  Status->ClearStepState();
}

void TForm1::ReplyReceived(const TWyCommandReply& /*reply*/) {
  Status->ClearOverdueReply();
}

void TForm1::CommandOverdue(const std::string& command) {
  Status->ShowNoReply(Shown().Channel().GetPort(), command);
}

void TForm1::OutOfStep(const std::string& reason) {
  Status->ShowOutOfStep(Shown().Channel().GetPort(), reason);
}

void TForm1::BackInStep() {
  Status->ShowBackInStep(Shown().Channel().GetPort());
}

void TForm1::TransferProgress(const std::string& progress) {
  Status->ShowTransfer(Shown().Channel().GetPort(), progress);
}

void TForm1::TransferEnded(const std::string& verdict, bool /*succeeded*/) {
  Status->ShowTransfer(Shown().Channel().GetPort(), verdict);
  ShowTransferButtons();
}

void TForm1::EditMade(std::shared_ptr<TWyKeymapEdit> edit) {
  UndoStack->push(new TUndoEdit(std::move(edit),
                                [this](const TWyKeymapEdit& shown) { ShowEditUndone(shown); }));
}

// ---- Connection control ------------------------------------------------------------------

void TForm1::RefreshPortList() {
  cmbPortList->clear();
  for (const std::string& port : Session->PortEntries()) {
    cmbPortList->addItem(Q(port));
  }
  if (cmbPortList->count() > 0) {
    cmbPortList->setCurrentIndex(0);
  }
}

void TForm1::WatchPortChanges() {
  connect(new TPortWatch(Shown().Channel(), this), &TPortWatch::PortsMayHaveChanged, this,
          [this] { Guard([this] { PortsChanged(); }); });
}

// The list follows the hardware; the chosen entry stays chosen while it is there.
void TForm1::PortsChanged() {
  if (!Session->TakeDeviceChanges()) {
    return;
  }
  const QString chosen = cmbPortList->currentText();
  RefreshPortList();
  if (const int index = cmbPortList->findText(chosen); index >= 0) {
    cmbPortList->setCurrentIndex(index);
  }
  UpdateControlStates(!Session->Connected());
}

void TForm1::UpdateControlStates(bool Idle) {
  const bool has_ports = cmbPortList->count() > 0;
  btnRefresh->setEnabled(!has_ports || Idle);
  btnConnect->setEnabled(has_ports && Idle);
  cmbPortList->setEnabled(has_ports && Idle);
  btnDisconnect->setEnabled(has_ports && !Idle);
  PanelCommands->setEnabled(has_ports && !Idle);
  ShowTransferButtons();
}

void TForm1::ShowTransferButtons() {
  TransferButtons->Show(Session->Connected(), Session->TransferRunning());
}

void TForm1::QueueCommand(const std::string& line) {
  Session->QueueCommand(line);
}

void TForm1::btnRefreshClick() {
  RefreshPortList();
  UpdateControlStates(true);
}

void TForm1::btnConnectClick() {
  if (!Session->Open(S(cmbPortList->currentText()), spinLayer->value())) {
    return;
  }
  Status->ClearStepState();
  Status->ClearTransfer();
  Timer1->start();
  BlockingWait(ConnectWait);
  QueueCommand("VER");
  BlockingWait(ConnectWait);
  Session->QueueLayer(spinLayer->value());
  QueueCommand("KMS?");
  QueueCommand("LED?");
  UpdateControlStates(false);
}

void TForm1::btnDisconnectClick() {
  Timer1->stop();
  Session->Disconnect();
  UpdateControlStates(true);
  Status->ClearOverdueReply();
  Status->ClearStepState();
}

void TForm1::Timer1Timer() {
  Session->Poll(spinLayer->value());
}

void TForm1::spinLayerChange() {
  Session->ChangeLayer(spinLayer->value());
}

void TForm1::TrackBarRChange() {
  if (const int led = ListBoxLED->SelectedLed(); led >= 0) {
    Session->SendLedColor(led, TrackBarR->value(), TrackBarG->value(), TrackBarB->value());
  }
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
  if (ConfirmClearE2P()) {
    QueueCommand("CLRE2P");
  }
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
  Session->QueueKms();
}

// ---- Editing view ------------------------------------------------------------------------

void TForm1::FillLedList() {
  ListBoxLED->ShowLeds(2 * Shown().Keymap().NUMPIXELS);
}

void TForm1::FillKeycodeList(std::string_view filter) {
  lbKeycode->ShowLines(Session->FilterKeycodes(filter));
}

// The spin boxes' values are clamped without a change handler running: only the user's
// changes send commands. The view follows a clamped layer.
void TForm1::SetLayerMaxima(int32_t maximum) {
  const QSignalBlocker block_layer(spinLayer);
  const QSignalBlocker block_copy(spinCopy);
  const int layer = spinLayer->value();
  spinLayer->setMaximum(maximum);
  spinCopy->setMaximum(maximum);
  if (spinLayer->value() != layer) {
    Session->SelectShownLayer(spinLayer->value());
  }
}

// After a load the view shows the layer the spin box selects: the read of another layer
// that was under way has been dropped, so "KMS" writes the layer the user sees selected.
void TForm1::RefreshViews() {
  Session->ShowCurrentLayer();
  FillLedList();
  FillKeycodeList(S(Edit2->text()));  // the list shows what the filter box says
  // The minimum stays 0: a count of 0 or below selects layer 0 only.
  SetLayerMaxima(std::max(Shown().Keymap().NUM_OF_LAYER - 1, 0));
  if (Session->CurrentLayer() != spinLayer->value()) {
    Session->SelectShownLayer(spinLayer->value());
  }
  KeysChanged();
}

void TForm1::ShowTestButtons(bool visible) {
  for (QPushButton* button : {btnTestKeymapSave, btnTestLoadKeymap, btnTestKeyposSave,
                              btnTestKeyposLoad, btnTestSaveDict}) {
    button->setVisible(visible);
  }
}

void TForm1::PaintBox1Paint(QPainter& painter) {
  PaintBox1->DrawKeys(painter);
}

void TForm1::PaintBox1MouseDown(QPointF position) {
  Memo("x=" + LocaleFloatToStr(position.x()) + " y=" + LocaleFloatToStr(position.y()));
  if (const TWyKey* key = Session->SelectKeyAt(static_cast<float>(position.x()),
                                               static_cast<float>(position.y()))) {
    Memo(std::to_string(key->Code));
  }
  KeysChanged();
}

void TForm1::lbKeycodeDblClick() {
  const QListWidgetItem* item = lbKeycode->currentItem();
  if (item != nullptr && item->isSelected()) {
    Session->AssignKeycode(S(item->text()));
  }
}

void TForm1::Edit2Typing() {
  FillKeycodeList(S(Edit2->text()));
}

void TForm1::btnCopyClick() {
  Session->CopyLayerIntoView(spinCopy->value());
}

void TForm1::LayersMenuClick(TWyLayerChangeKind kind) {
  Session->ChangeLayers({kind, Session->CurrentLayer(), spinCopy->value()});
}

void TForm1::btnSaveToFileClick() {
  ProjectDialogs->SaveProjectAs();
}

void TForm1::btnLoadFromFileClick() {
  ProjectDialogs->LoadProjectFromDialog();
}

void TForm1::btnExportKeymapHClick() {
  ProjectDialogs->ExportKeymapHeader();
}

void TForm1::btnExportPictureClick() {
  ProjectDialogs->ExportPicture();
}

void TForm1::btnExportLayoutClick() {
  ProjectDialogs->ExportLayout();
}

void TForm1::btnOpenKeyboardClick() {
  ProjectDialogs->OpenKeyboardFromDialogs();
}

void TForm1::btnReadKeyboardClick() {
  if (Session->TransferRunning()) {
    Session->CancelTransfer();
    return;
  }
  Status->ClearTransfer();
  TransferButtons->Starting(true);
  Session->StartReadKeyboard();
  ShowTransferButtons();
}

void TForm1::btnWriteKeyboardClick() {
  if (Session->TransferRunning()) {
    Session->CancelTransfer();
    return;
  }
  Status->ClearTransfer();
  TransferButtons->Starting(false);
  Session->StartWriteKeyboard();
  ShowTransferButtons();
}

void TForm1::LoadProjectFile(const std::string& file_name) {
  ProjectDialogs->LoadProjectFile(file_name);
}

void TForm1::OpenKeyboard(const TWyKeyboardFiles& files) {
  ProjectDialogs->OpenKeyboard(files);
}

// ---- Status line ---------------------------------------------------------------------------

void TForm1::ShowProjectState() {
  Status->ShowProject(ProjectDialogs->ProjectName(), UndoStack->isClean());
}

// ---- Keys chosen and codes dropped on the drawing ------------------------------------------

void TForm1::SelectKey(int index) {
  if (Session->SelectKey(index)) {
    KeysChanged();
  }
}

// A keycode list line dropped on a key: that key is selected and gets the code, as by a
// double-click.
void TForm1::DropKeycode(QPointF position, const std::string& line) {
  if (Session->SelectKeyAt(static_cast<float>(position.x()), static_cast<float>(position.y()))) {
    Session->AssignKeycode(line);
  }
  KeysChanged();
}

// After an undo or redo: a project load changed the lists and limits too.
void TForm1::ShowEditUndone(const TWyKeymapEdit& edit) {
  if (edit.Kind() == ekLoad) {
    RefreshViews();
  } else {
    KeysChanged();
  }
}

std::string TForm1::ExeDirFile(const char* name) const {
  return S(QCoreApplication::applicationDirPath()) + "/" + name;
}

void TForm1::btnTestKeymapSaveClick() {
  Session->SaveAndLoadKeymapFile(ExeDirFile("test.keymap"));
}

void TForm1::btnTestKeyposSaveClick() {
  Session->SaveKeyPositions(ExeDirFile("test.keypos"));
}

void TForm1::btnTestKeyposLoadClick() {
  Session->LoadKeyPositions(ExeDirFile("test.keypos"));
  KeysChanged();
}

void TForm1::btnTestSaveDictClick() {
  Session->SaveKeycodeDict(ExeDirFile("test.dict"));
}
