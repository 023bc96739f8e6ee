#pragma once
// The main window and controller of Orvane: owns the keymap store, the key painter, the
// device channel, the command sequencer and the keycode dictionary text; shows one layer
// of the keymap for editing and talks to the keyboard through the poll timer.

#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/WyMemoLines.h"

class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QSplitter;
class QTimer;
class TPaintBox;
class TStringList;
class TWyCommandSequencer;
class TWyKey;
class TWyKeyPainter;
class TWyKeymap;
class TWyUniCom;

// Makes the device channel; tests hand in a channel of their own.
using TUniComFactory = std::function<std::unique_ptr<TWyUniCom>()>;
// Runs a file dialog and returns the chosen file, or nothing when the user cancelled.
using TFileDialogRunner = std::function<std::optional<std::string>(QFileDialog& dialog)>;
// Blocks the GUI thread for the given time.
using TBlockingWait = std::function<void(std::chrono::milliseconds)>;

class TForm1 : public QWidget {
 public:
  // Runs the whole start-up; an error ends the creation of the window.
  explicit TForm1(TUniComFactory uni_com_factory = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  // Appends `str` as one line to the log and scrolls to it.
  void Memo(std::string_view str);

  // Test seams: the file dialogs and the blocking waits of Connect.
  TFileDialogRunner RunFileDialog;
  TBlockingWait BlockingWait;

  // Controls, named as their objectName.
  QFrame* Panel1;
  QPushButton* btnRefresh;
  QComboBox* cmbPortList;
  QPushButton* btnConnect;
  QPushButton* btnDisconnect;
  QPushButton* btnSaveToFile;
  QPushButton* btnLoadFromFile;
  QFrame* PanelCommands;
  QPushButton* btnVer;
  QPushButton* btnNolq;
  QPushButton* btnLedq;
  QLabel* Label1;
  QSpinBox* spinLayer;
  QPushButton* btnKmsq;
  QPushButton* btnKms;
  QPushButton* btnClearE2P;
  QPushButton* btnLoadFromE2P;
  QPushButton* btnSaveToE2P;
  QLabel* Label2;
  QSpinBox* spinCopy;
  QPushButton* btnCopy;
  QPushButton* btnDbg1;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QSlider* TrackBarR;
  QSlider* TrackBarG;
  QSlider* TrackBarB;
  QListWidget* ListBoxLED;
  QSplitter* Splitter2;
  QFrame* PanelMid;
  QSplitter* Splitter1;
  TPaintBox* PaintBox1;
  QFrame* Panel2;
  QFrame* Panel3;
  QLineEdit* Edit2;
  QListWidget* lbKeycode;
  QFrame* PanelBottom;
  QPlainTextEdit* Memo1;
  QPushButton* btnTestKeymapSave;
  QPushButton* btnTestLoadKeymap;
  QPushButton* btnTestKeyposSave;
  QPushButton* btnTestKeyposLoad;
  QPushButton* btnTestSaveDict;
  QTimer* Timer1;
  QFileDialog* SaveDialog1 = nullptr;  // made when first used
  QFileDialog* OpenDialog1 = nullptr;

  // Event handlers; each runs through the error report.
  void FormShow();
  void btnRefreshClick();
  void btnConnectClick();
  void btnDisconnectClick();
  void Timer1Timer();
  void spinLayerChange();
  void TrackBarRChange();
  void btnVerClick();
  void btnNolqClick();
  void btnLedqClick();
  void btnKmsqClick();
  void btnKmsClick();
  void btnClearE2PClick();
  void btnLoadFromE2PClick();
  void btnSaveToE2PClick();
  void btnDbg1Click();
  void PaintBox1Paint(QPainter& painter);
  void PaintBox1MouseDown(QPointF position);
  void lbKeycodeDblClick();
  void Edit2Typing();
  void btnCopyClick();
  void btnSaveToFileClick();
  void btnLoadFromFileClick();
  void btnTestKeymapSaveClick();
  void btnTestKeyposSaveClick();
  void btnTestKeyposLoadClick();
  void btnTestSaveDictClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  friend struct TForm1Access;  // tests read the owned objects

  void CreateControls();
  void CreateButtonBar();
  void CreateCommandPanel();
  void CreateMiddleAndBottom();
  void CreateTestButtons();
  void ConnectHandlers();

  void FormCreate(TUniComFactory uni_com_factory);
  void FormDestroy();
  void LoadEmbeddedData();

  // Connection control.
  void RefreshPortList();
  void UpdateControlStates(bool Idle);
  void QueueCommand(const std::string& line);
  void QueueLayer();
  void HandleReply(const std::string& command, const std::string& reply);
  void ApplyLedColor(const std::string& reply);
  void ApplyLayerCount(const std::string& reply);

  // Editing view.
  void ShowCurrentLayer();
  void ShowLayer(int layer);
  void CommitCurrentLayer();
  void FillLedList();
  void FillKeycodeList(std::string_view filter);
  void RefreshViews();
  void ShowTestButtons(bool visible);
  void SetLayerMaxima(int32_t num_of_layer);
  void LoadProject(const std::string& file_name);
  void SaveProject(const std::string& file_name);
  uint8_t& KeymapCell(int layer, int index);
  TWyKey& KeyAt(int index);
  std::string ExeDirFile(const char* name) const;
  QFileDialog& FileDialog(QFileDialog*& dialog, const char* name, bool save);

  std::unique_ptr<TMemoLines> MemoLines;  // the log as the keymap store sees it
  std::unique_ptr<TWyKeymap> Keymap;
  std::unique_ptr<TWyKeyPainter> KeyPainter;
  std::unique_ptr<TWyUniCom> comm_port;
  std::unique_ptr<TWyCommandSequencer> command_sequencer;
  std::unique_ptr<TStringList> keycode_dict_text;
  int32_t current_layer = 0;
  std::string DialogFilter;  // filter of both file dialogs
};
