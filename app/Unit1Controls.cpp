#include "app/Unit1Controls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>
#include <utility>

#include "app/WyKeyboardView.h"
#include "app/WyKeycodeListBox.h"
#include "app/WyLedListBox.h"
#include "app/WyPngIconEngine.h"
#include "app/WyTabStopDelegate.h"

namespace {

constexpr int ClientWidth = 1191;
constexpr int ClientHeight = 678;
// Fits a 1024 x 600 screen with the window's frame, a title bar and a desktop panel.
constexpr int MinimumWidth = 1008;
constexpr int MinimumHeight = 480;
constexpr int MinimumLogHeight = 110;  // a few log lines and the scroll bar
constexpr int PollInterval = 100;      // ms
constexpr int MinimumSliderWidth = 100;

// `tip` says what the button sends or does, in the user's language.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                        const QString& tip) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setGeometry(geometry);
  button->setToolTip(tip);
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

// `accessible_name` is what a screen reader calls the control: it has no caption of its own.
QSpinBox* MakeSpinBox(QWidget* parent, const char* name, QRect geometry,
                      const QString& accessible_name) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromUtf8(name));
  spin->setAccessibleName(accessible_name);
  spin->setGeometry(geometry);
  spin->setMinimum(0);
  spin->setSingleStep(1);
  spin->setKeyboardTracking(false);  // a typed number counts once it is complete
  return spin;
}

QSlider* MakeSlider(QWidget* parent, const char* name, QRect geometry,
                    const QString& accessible_name) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QString::fromUtf8(name));
  slider->setAccessibleName(accessible_name);
  slider->setGeometry(geometry);
  slider->setRange(0, 255);
  slider->setValue(0);
  return slider;
}

// Orvane's icon in every size the build renders from its drawing (app/CMakeLists.txt).
QIcon WindowIcon() {
  std::map<int, QString> files;
  for (const int size : {48, 128, 256})
    files[size] = QStringLiteral(":/icons/orvane-%1.png").arg(size);
  return QIcon(new TWyPngIconEngine(std::move(files)));
}

}  // namespace

void TForm1Controls::SetupControls(QWidget* form) {
  form->setObjectName(QStringLiteral("Form1"));
  form->setWindowTitle(QStringLiteral("Orvane"));
  form->setWindowIcon(WindowIcon());
  form->resize(ClientWidth, ClientHeight);
  // Small enough for a laptop, large enough that every control and a few log lines show.
  form->setMinimumSize(MinimumWidth, MinimumHeight);

  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateButtonBar(form);
  CreateCommandPanel(form);
  CreateMiddleAndBottom(form);
  CreateFilesPanel(form);
  layout->addWidget(Panel1);
  auto* commands_row = new QHBoxLayout;
  commands_row->setSpacing(0);
  commands_row->addWidget(PanelCommands, 1);
  commands_row->addWidget(PanelFiles);
  layout->addLayout(commands_row);
  layout->addWidget(Splitter2, 1);
  CreateTestButtons();

  Timer1 = new QTimer(form);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(PollInterval);
}

void TForm1Controls::CreateButtonBar(QWidget* form) {
  Panel1 = MakePanel(form, "Panel1");
  Panel1->setFixedHeight(41);
  btnRefresh = MakeButton(Panel1, "btnRefresh", "Refresh", {8, 8, 80, 25},
                          tr("List the serial ports again"));
  cmbPortList = new QComboBox(Panel1);
  cmbPortList->setObjectName(QStringLiteral("cmbPortList"));
  cmbPortList->setGeometry(96, 8, 289, 25);
  cmbPortList->setAccessibleName(tr("Serial port"));
  btnConnect =
      MakeButton(Panel1, "btnConnect", "Connect", {393, 8, 80, 25},
                 tr("Open the chosen port and read the keyboard: its version (VER), the "
                    "layer (LAYER), that layer's keymap (KMS?) and the LED colour (LED?)"));
  btnDisconnect = MakeButton(Panel1, "btnDisconnect", "Disconnect", {481, 8, 80, 25},
                             tr("Close the port; commands not yet answered are dropped"));
  btnSaveToFile =
      MakeButton(Panel1, "btnSaveToFile", "SaveToFile", {593, 8, 100, 25},
                 tr("Save the keymap, key positions and keycode list to a project file (Ctrl+S)"));
  btnLoadFromFile = MakeButton(Panel1, "btnLoadFromFile", "LoadFromFile", {701, 8, 100, 25},
                               tr("Load a project file (Ctrl+O)"));
  btnExportKeymapH =
      MakeButton(Panel1, "btnExportKeymapH", tr("Export keymap.h…"), {817, 8, 124, 25},
                 tr("Write the keymap as the firmware's keymap.h"));
  btnExportPicture =
      MakeButton(Panel1, "btnExportPicture", tr("Export picture…"), {949, 8, 124, 25},
                 tr("Draw the layer on screen as a PNG or SVG picture, or every layer as a PDF"));
  LayOutButtonBar();
}

// The buttons keep their widths and gaps; the port box takes the rest of the bar, so that a
// whole port entry shows at the window's usual width and the bar still fits a narrow one.
void TForm1Controls::LayOutButtonBar() {
  cmbPortList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmbPortList->setMinimumContentsLength(16);
  auto* row = new QHBoxLayout(Panel1);
  const int margin = 8 - Panel1->frameWidth();
  row->setContentsMargins(margin, margin, margin, margin);
  row->setSpacing(8);
  const std::pair<QWidget*, int> items[] = {
      {btnRefresh, 0},    {cmbPortList, 0},     {btnConnect, 0},       {btnDisconnect, 24},
      {btnSaveToFile, 0}, {btnLoadFromFile, 8}, {btnExportKeymapH, 0}, {btnExportPicture, 0}};
  for (const auto& [control, gap_after] : items) {
    control->setFixedHeight(control->height());
    if (control == cmbPortList) {
      row->addWidget(control, 1);
    } else {
      control->setFixedWidth(control->width());
      row->addWidget(control);
    }
    if (gap_after > 0) {
      row->addSpacing(gap_after);
    }
  }
}

// The keyboard's own files, beside the command panel and under "Export picture…", usable
// whether or not a keyboard is connected; under them the whole keyboard read and written.
void TForm1Controls::CreateFilesPanel(QWidget* form) {
  PanelFiles = MakePanel(form, "PanelFiles");
  PanelFiles->setFixedSize(140, PanelCommands->height());
  btnExportLayout = MakeButton(PanelFiles, "btnExportLayout", tr("Export layout…"), {8, 8, 124, 25},
                               tr("Write the key layout as KLE JSON, with the matrix position and "
                                  "the label of the layer on screen on every key"));
  btnOpenKeyboard =
      MakeButton(PanelFiles, "btnOpenKeyboard", tr("Open keyboard…"), {8, 40, 124, 25},
                 tr("Start a project from a keyboard's firmware folder (config.h, "
                    "keycode.h, keymap.h) and, optionally, its key layout file (KLE, "
                    "VIA/Vial, QMK info.json or a key position list)"));
  btnReadKeyboard = MakeButton(
      PanelFiles, "btnReadKeyboard", tr("Read all"), {8, 72, 60, 25},
      tr("Read the whole keyboard: every layer into the project, as one step you can undo "
         "(sends NOL?, then LAYER and KMS? for each layer)"));
  btnWriteKeyboard = MakeButton(
      PanelFiles, "btnWriteKeyboard", tr("Write all"), {72, 72, 60, 25},
      tr("Write the whole keyboard: every layer of the project, then each read back to check "
         "it (sends KMS? and NOL?, then LAYER and KMS for each layer, then LAYER and KMS? for "
         "each)"));
}

void TForm1Controls::CreateCommandPanel(QWidget* form) {
  PanelCommands = MakePanel(form, "PanelCommands");
  PanelCommands->setFixedHeight(104);
  QWidget* p = PanelCommands;
  btnVer = MakeButton(p, "btnVer", "Version", {8, 8, 80, 25},
                      tr("Ask the keyboard for its firmware version (sends VER)"));
  btnNolq = MakeButton(p, "btnNolq", "NOL?", {8, 40, 80, 25},
                       tr("Ask the keyboard how many layers it has (sends NOL?)"));
  btnLedq = MakeButton(p, "btnLedq", "LED?", {8, 72, 80, 25},
                       tr("Ask the keyboard for its LED colour (sends LED?)"));

  Label1 = MakeLabel(p, "Label1", "Layer", {104, 8, 44, 25});
  spinLayer = MakeSpinBox(p, "spinLayer", {148, 8, 64, 25}, tr("Layer"));
  Label1->setBuddy(spinLayer);
  btnKmsq = MakeButton(
      p, "btnKmsq", "KMS?", {104, 40, 108, 25},
      tr("Read the selected layer's keymap from the keyboard into the view (sends KMS?)"));
  btnKms = MakeButton(
      p, "btnKms", "KMS", {104, 72, 108, 25},
      tr("Write the layer on screen to the keyboard, into that same layer (sends LAYER and KMS)"));

  btnClearE2P =
      MakeButton(p, "btnClearE2P", "E2P Clear", {228, 8, 96, 25},
                 tr("Erase the keymap saved in the keyboard's EEPROM (sends CLRE2P; asks first)"));
  btnLoadFromE2P = MakeButton(p, "btnLoadFromE2P", "E2P Load", {228, 40, 96, 25},
                              tr("Make the keyboard load its keymap from its EEPROM (sends LOAD)"));
  btnSaveToE2P = MakeButton(p, "btnSaveToE2P", "E2P Save", {228, 72, 96, 25},
                            tr("Make the keyboard save its keymap to its EEPROM (sends SAVE)"));

  Label2 = MakeLabel(p, "Label2", "Source Layer", {340, 8, 84, 25});
  spinCopy = MakeSpinBox(p, "spinCopy", {424, 8, 64, 25}, tr("Source layer for Copy From"));
  Label2->setBuddy(spinCopy);
  btnCopy = MakeButton(p, "btnCopy", "Copy From", {340, 40, 76, 25},
                       tr("Show the source layer's keymap in the view; nothing is sent"));
  CreateLayersMenu(p);
  btnDbg1 =
      MakeButton(p, "btnDbg1", "btnDbg1", {340, 72, 148, 25}, tr("Send the debug command DBG1"));

  Label3 = MakeLabel(p, "Label3", "R", {504, 8, 16, 25});
  Label4 = MakeLabel(p, "Label4", "G", {504, 40, 16, 25});
  Label5 = MakeLabel(p, "Label5", "B", {504, 72, 16, 25});
  TrackBarR = MakeSlider(p, "TrackBarR", {524, 8, 289, 25}, tr("LED red"));
  TrackBarG = MakeSlider(p, "TrackBarG", {524, 40, 289, 25}, tr("LED green"));
  TrackBarB = MakeSlider(p, "TrackBarB", {524, 72, 289, 25}, tr("LED blue"));
  Label3->setBuddy(TrackBarR);
  Label4->setBuddy(TrackBarG);
  Label5->setBuddy(TrackBarB);

  ListBoxLED = new TLedListBox(p);
  ListBoxLED->setObjectName(QStringLiteral("ListBoxLED"));
  ListBoxLED->setGeometry(829, 8, 200, 89);
  ListBoxLED->setAccessibleName(tr("LED to colour"));
  LayOutColourColumn();
}

// "Layers…" beside "Copy From": each entry changes Orvane's copy only, as one step to undo.
void TForm1Controls::CreateLayersMenu(QWidget* parent) {
  btnLayers = new QToolButton(parent);
  btnLayers->setObjectName(QStringLiteral("btnLayers"));
  btnLayers->setText(tr("Layers…"));
  btnLayers->setToolTip(
      tr("Swap, move, copy, clear or reset the layer on screen in Orvane's "
         "copy; nothing is sent"));
  btnLayers->setGeometry(420, 40, 68, 25);
  btnLayers->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(btnLayers);
  menu->setObjectName(QStringLiteral("menuLayers"));
  menu->setToolTipsVisible(true);
  const auto add = [menu](const char* name, const QString& text, const QString& tip) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromUtf8(name));
    action->setToolTip(tip);
    return action;
  };
  actLayersSwap = add("actLayersSwap", tr("Swap with source layer"),
                      tr("Exchange the layer on screen and the source layer"));
  actLayersMove = add("actLayersMove", tr("Move to source layer"),
                      tr("Move the layer on screen to the source layer's place; the layers "
                         "between shift by one"));
  actLayersCopy = add("actLayersCopy", tr("Copy onto source layer"),
                      tr("Make the source layer a copy of the layer on screen"));
  menu->addSeparator();
  actLayersClear =
      add("actLayersClear", tr("Clear"), tr("Set every key of the layer on screen to KC_NONE"));
  actLayersReset = add("actLayersReset", tr("Reset to firmware default"),
                       tr("Put back the layer on screen as the firmware's keymap.h gives it"));
  btnLayers->setMenu(menu);
}

// The four columns on the left keep their places; the colour sliders are 289 wide while
// there is room and give way in a narrow window, so that the LED list stays in view.
void TForm1Controls::LayOutColourColumn() {
  auto* colours = new QGridLayout;
  colours->setHorizontalSpacing(TrackBarR->x() - Label3->x() - Label3->width());
  colours->setVerticalSpacing(TrackBarG->y() - TrackBarR->y() - TrackBarR->height());
  QLabel* labels[] = {Label3, Label4, Label5};
  QSlider* sliders[] = {TrackBarR, TrackBarG, TrackBarB};
  for (int row = 0; row < 3; ++row) {
    labels[row]->setFixedSize(labels[row]->size());
    sliders[row]->setFixedHeight(sliders[row]->height());
    sliders[row]->setMinimumWidth(MinimumSliderWidth);
    sliders[row]->setMaximumWidth(sliders[row]->width());
    colours->addWidget(labels[row], row, 0);
    colours->addWidget(sliders[row], row, 1);
  }
  ListBoxLED->setFixedSize(ListBoxLED->size());

  auto* columns = new QHBoxLayout(PanelCommands);
  const int frame = PanelCommands->frameWidth();
  const int bottom = PanelCommands->height() - ListBoxLED->y() - ListBoxLED->height();
  columns->setContentsMargins(Label3->x() - frame, ListBoxLED->y() - frame, 8 - frame,
                              bottom - frame);
  columns->setSpacing(ListBoxLED->x() - TrackBarR->x() - TrackBarR->width());
  // The sliders take the space up to their width before anything is left over.
  columns->addLayout(colours, 1000);
  columns->addWidget(ListBoxLED);
  columns->addStretch(1);
}

void TForm1Controls::CreateMiddleAndBottom(QWidget* form) {
  Splitter2 = new QSplitter(Qt::Vertical, form);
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

  PaintBox1 = new TKeyboardView(Splitter1);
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
  Edit2->setPlaceholderText(tr("Filter keycodes (Ctrl+F)"));
  Edit2->setAccessibleName(tr("Keycode filter"));
  filter_layout->addWidget(Edit2);
  lbKeycode = new TKeycodeListBox(Panel2);
  lbKeycode->setObjectName(QStringLiteral("lbKeycode"));
  lbKeycode->setAccessibleName(tr("Keycodes"));
  lbKeycode->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  lbKeycode->setItemDelegate(new TTabStopDelegate(lbKeycode));
  lbKeycode->setUniformItemSizes(true);  // one size for every line, asked for once
  right_layout->addWidget(Panel3);
  right_layout->addWidget(lbKeycode);
  Splitter1->addWidget(PaintBox1);
  Splitter1->addWidget(Panel2);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  const int mid_inner = ClientWidth - 2 * 8 - Splitter1->handleWidth();
  Splitter1->setSizes({mid_inner - 232, 232});

  PanelBottom = MakePanel(Splitter2, "PanelBottom");
  PanelBottom->setMinimumHeight(MinimumLogHeight);
  auto* bottom_layout = new QVBoxLayout(PanelBottom);
  bottom_layout->setContentsMargins(8, 8, 8, 8);
  Memo1 = new QPlainTextEdit(PanelBottom);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setAccessibleName(tr("Log"));
  Memo1->setReadOnly(true);
  // One log line per row: a long reply (a layer text) scrolls instead of wrapping into
  // what reads as further lines. The scroll bar is always there, so its coming does not
  // hide the newest line.
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setPlainText(QStringLiteral("\n"));  // two empty lines
  bottom_layout->addWidget(Memo1);
  StatusLine = new QLabel(PanelBottom);
  StatusLine->setObjectName(QStringLiteral("StatusLine"));
  bottom_layout->addWidget(StatusLine);
  Splitter2->addWidget(PanelMid);
  Splitter2->addWidget(PanelBottom);
  // A taller window gives the keyboard and the keycode list room before the log.
  Splitter2->setStretchFactor(0, 1);
  Splitter2->setStretchFactor(1, 0);
  const int rest = ClientHeight - 41 - 104 - Splitter2->handleWidth();
  Splitter2->setSizes({368, rest - 368});
}

void TForm1Controls::CreateTestButtons() {
  btnTestKeymapSave = MakeButton(
      PaintBox1, "btnTestKeymapSave", "btnTestKeymapSave", {8, 8, 140, 25},
      tr("Developer test: save the keymap to test.keymap beside the program and load it back"));
  btnTestLoadKeymap = MakeButton(PaintBox1, "btnTestLoadKeymap", "btnTestLoadKeymap",
                                 {156, 8, 140, 25}, tr("Developer test: does nothing"));
  btnTestKeyposSave =
      MakeButton(PaintBox1, "btnTestKeyposSave", "btnTestKeyposSave", {304, 8, 140, 25},
                 tr("Developer test: save the key positions to test.keypos beside the program"));
  btnTestKeyposLoad =
      MakeButton(PaintBox1, "btnTestKeyposLoad", "btnTestKeyposLoad", {452, 8, 140, 25},
                 tr("Developer test: load the key positions from test.keypos beside the program"));
  btnTestSaveDict =
      MakeButton(PaintBox1, "btnTestSaveDict", "btnTestSaveDict", {600, 8, 140, 25},
                 tr("Developer test: save the keycode list to test.dict beside the program"));
}
