#pragma once
// The main window of Orvane: shows one layer of the keymap for editing, the port list and
// the command panel, and turns the user's actions into calls of the keyboard session
// (session/WyKeyboardSession.h), which holds the rules, and of the project dialogs
// (app/WyProjectDialogs.h). The controls are built in Unit1Controls; here they are wired.
// What the window shows it reads from the session's read-only views.

#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/Unit1Controls.h"
#include "app/WyConfirmation.h"
#include "app/WyMemoLines.h"
#include "app/WyProjectDialogs.h"
#include "session/WyKeyboardSession.h"

class QUndoStack;
class TTransferButtons;
class TWyStatusLine;
class TWyUniCom;

// Makes the device channel; tests hand in a channel of their own.
using TUniComFactory = std::function<std::unique_ptr<TWyUniCom>()>;
// Blocks the GUI thread for the given time.
using TBlockingWait = std::function<void(std::chrono::milliseconds)>;

class TForm1 : public QWidget,
               public TForm1Controls,
               private TWyKeyboardSessionListener,
               private TWyProjectWindow {
  Q_DECLARE_TR_FUNCTIONS(TForm1)

 public:
  // Runs the whole start-up; an error ends the creation of the window.
  explicit TForm1(TUniComFactory uni_com_factory = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  // Appends `str` as one line to the log and scrolls to it.
  void Memo(std::string_view str) override;
  // Loads a project file as "LoadFromFile" does once its dialog has named the file.
  void LoadProjectFile(const std::string& file_name);
  // Replaces the working state with the keyboard of `files`, as "Open keyboard…" does once
  // its dialogs have named them.
  void OpenKeyboard(const TWyKeyboardFiles& files);

  // Test seams: the file dialogs, the blocking waits of Connect, the question about
  // unsaved changes and the one before "E2P Clear".
  TFileDialogRunner RunFileDialog;
  TBlockingWait BlockingWait;
  TSaveQuestion AskToSaveChanges;
  TConfirmation ConfirmClearE2P;

  // Every change of the keymap made in the window, to undo and redo.
  QUndoStack* UndoStack;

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
  // The drawing's painter and positions are in the key painter's units.
  void PaintBox1Paint(QPainter& painter);
  void PaintBox1MouseDown(QPointF position);
  void lbKeycodeDblClick();
  void Edit2Typing();
  void btnCopyClick();
  // An entry of the "Layers…" menu: the layer on screen with the source layer.
  void LayersMenuClick(TWyLayerChangeKind kind);
  void btnSaveToFileClick();
  void btnLoadFromFileClick();
  void btnExportKeymapHClick();
  void btnExportPictureClick();
  void btnExportLayoutClick();
  void btnOpenKeyboardClick();
  // Start the whole keyboard's read or write; pressed again while it runs, cancel it.
  void btnReadKeyboardClick();
  void btnWriteKeyboardClick();
  void btnTestKeymapSaveClick();
  void btnTestKeyposSaveClick();
  void btnTestKeyposLoadClick();
  void btnTestSaveDictClick();

 protected:
  void showEvent(QShowEvent* event) override;
  // With unsaved changes, asks first; Cancel keeps the window open.
  void closeEvent(QCloseEvent* event) override;

 private:
  friend struct TForm1Access;  // tests read the owned objects

  void ConnectHandlers();
  void ConnectEditing();
  void ConnectShortcuts();
  void FormCreate(TUniComFactory uni_com_factory);
  void FormDestroy();

  // What the session reports.
  void KeysChanged() override;
  void LedValueChanged(int index, int value) override;
  void LayerMaximumChanged(int32_t maximum) override;
  void ConnectionLost() override;
  void ReplyReceived(const TWyCommandReply& reply) override;
  void CommandOverdue(const std::string& command) override;
  void EditMade(std::shared_ptr<TWyKeymapEdit> edit) override;
  void OutOfStep(const std::string& reason) override;
  void BackInStep() override;
  void TransferProgress(const std::string& progress) override;
  void TransferEnded(const std::string& verdict, bool succeeded) override;

  void RefreshPortList();
  // Lists the ports again when a serial device comes or goes.
  void WatchPortChanges();
  void PortsChanged();
  void UpdateControlStates(bool Idle);
  void ShowTransferButtons();
  void QueueCommand(const std::string& line);
  void FillLedList();
  void FillKeycodeList(std::string_view filter);
  void RefreshViews() override;
  void ShowTestButtons(bool visible);
  void SetLayerMaxima(int32_t maximum);
  std::string ExeDirFile(const char* name) const;

  // Editing comfort.
  void SelectKey(int index);
  void DropKeycode(QPointF position, const std::string& line);
  void ShowEditUndone(const TWyKeymapEdit& edit);
  // The status line: the project file, "*" while unsaved, whether Orvane is in step with
  // the keyboard, and an unanswered command.
  void ShowProjectState() override;
  // The session as the window reads what it shows: read-only.
  const TWyKeyboardSession& Shown() const { return *Session; }

  std::unique_ptr<TMemoLines> MemoLines;  // the log as the session sees it
  std::unique_ptr<TWyKeyboardSession> Session;
  std::unique_ptr<TWyProjectDialogs> ProjectDialogs;
  std::unique_ptr<TWyStatusLine> Status;
  std::unique_ptr<TTransferButtons> TransferButtons;
};
