#pragma once
// A keyboard session: the editing view (session/WyKeymapView.h), the device channel, the
// command sequencer and the keeping in step (session/WyStepKeeper.h), with the rules that
// tie them together: which commands a user action queues, what each reply does, which layer
// the view shows, and what loading a project drops. No Qt: the window shows what the
// session reports through its listener and reads what it shows through the read-only
// views; a command-line tool can drive the same session.
//
// Threads: everything runs on the caller's (the GUI) thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/WyCommandSequencer.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyStringList.h"
#include "session/WyKeyboardLines.h"
#include "session/WyKeyboardTransfer.h"
#include "session/WyKeymapView.h"
#include "session/WyStepKeeper.h"

class TWyKey;
struct TWyKeyboardFiles;
struct TWyProject;
class TWyKeyPainter;
class TWyKeymap;
class TWyLines;
class TWyUniCom;

// What the window must show when the session changes something on its own; what the
// editing view reports (KeysChanged, EditMade) comes through the same listener.
class TWyKeyboardSessionListener : public TWyKeymapViewListener {
 public:
  // A colour reply set the value (0..255) of colour channel `index` (0 red, 1 green,
  // 2 blue). The window sets its slider, which sends the colour as a user's move does.
  virtual void LedValueChanged(int /*index*/, int /*value*/) {}
  // The highest selectable layer changed (a project load, a layer-count reply).
  virtual void LayerMaximumChanged(int32_t /*maximum*/) {}
  // The link broke (unplugged, write failed): the session is no longer connected.
  virtual void ConnectionLost() {}
  // A reply was paired with its command and logged; what it does follows.
  virtual void ReplyReceived(const TWyCommandReply& /*reply*/) {}
  // Command word `command` has waited OverdueReplyTime for its reply and the log said so
  // (once per command); it stays in flight until a reply comes or the port is closed.
  virtual void CommandOverdue(const std::string& /*command*/) {}
  // The session lost step with the keyboard (`reason`: a reply error, a line no command
  // asked for): nothing is written to the keyboard until it has been read again.
  virtual void OutOfStep(const std::string& /*reason*/) {}
  // The keyboard answered VER and its layer was read again whole: writes go out again.
  virtual void BackInStep() {}
  // Read keyboard or Write keyboard moved on to `progress` ("reading layer 2 (3/4)").
  virtual void TransferProgress(const std::string& /*progress*/) {}
  // Read keyboard or Write keyboard ended: `verdict` says how; `succeeded` when all was done
  // (and, for a write, verified).
  virtual void TransferEnded(const std::string& /*verdict*/, bool /*succeeded*/) {}
};

// How long a command may wait for its reply before the log says so.
inline constexpr std::chrono::seconds OverdueReplyTime{2};
// The keyboard sent a line while no command waited for a reply.
class EOutOfTurn : public Exception {
 public:
  using Exception::Exception;
};

class TWyKeyboardSession {
 public:
  // `log` receives every log line (the keymap store's too); neither is owned.
  TWyKeyboardSession(std::unique_ptr<TWyUniCom> channel, TWyLines& log,
                     TWyKeyboardSessionListener& listener);
  ~TWyKeyboardSession();  // closes the channel
  TWyKeyboardSession(const TWyKeyboardSession&) = delete;
  TWyKeyboardSession& operator=(const TWyKeyboardSession&) = delete;

  // What the window shows, read-only: the editing view, the keymap store, the key layout
  // and the channel (its port and hot-plug descriptor).
  const TWyKeymapView& View() const { return FView; }
  const TWyKeymap& Keymap() const { return FView.Keymap(); }
  const TWyKeyPainter& KeyPainter() const { return FView.KeyPainter(); }
  const TWyUniCom& Channel() const { return *FChannel; }
  // The same, to change: for orvane-cli and the tests.
  TWyKeymap& Keymap() { return FView.Keymap(); }
  TWyKeyPainter& KeyPainter() { return FView.KeyPainter(); }
  TWyUniCom& Channel() { return *FChannel; }
  TWyCommandSequencer& Sequencer() { return FSequencer; }
  TStringList& KeycodeDictText() { return FView.KeycodeDictText(); }
  // The key painter lent to a layer picture, which shows each layer on it and puts the
  // codes and the selection back.
  TWyKeyPainter& PictureKeyPainter() { return FView.KeyPainter(); }
  int32_t CurrentLayer() const { return FView.CurrentLayer(); }
  bool Connected() const { return FConnected; }
  // False from a reply error or a line no command asked for until the keyboard has been
  // quiet for QuietTime, has answered VER and its layer has been read again whole.
  bool InStep() const { return FStepKeeper.InStep(); }
  // A layer change may write row `layer` back: the user edited it (assigned, dropped, undid
  // or redid a change of it) since it was last read from or written to the keyboard, over
  // this link, and after the keyboard last loaded its EEPROM.
  bool RowWritable(int32_t layer) const { return FView.RowWritable(layer); }

  // Imports the embedded firmware headers, dictionary and key layout.
  void LoadEmbeddedData(const std::string& exe_dir) { FView.LoadEmbeddedData(exe_dir); }

  // ---- Connection
  // The ports present, as the port list shows them.
  std::vector<std::string> PortEntries();
  // True when ports may have come or gone since last asked (see TWyUniCom).
  bool TakeDeviceChanges();
  // Opens the port named at the end of a port list entry, on layer `layer`. False (and a
  // log line) when the entry names no port; an open error is raised. The sequencer starts
  // empty: nothing queued before reaches this keyboard, and lines that arrive before the
  // first command goes out answer nothing: they are logged and dropped. No row is writable
  // (RowWritable) until edited on this link.
  bool Open(const std::string& entry, int32_t layer);
  // Closes the channel and forgets every queued command and the one in flight.
  void Disconnect();
  // Logs "cmd=<line>" and queues the line. A command that writes to the keyboard is
  // refused (logged and raised) while out of step.
  void QueueCommand(const std::string& line);
  // Queues "LAYER <layer>".
  void QueueLayer(int32_t layer);
  // Queues the LAYER line of the layer on screen, then the view's layer text: writes the
  // view to the layer it shows. Refused while out of step or while a read of the keyboard
  // is still queued (the view is about to change). A KMS line longer than the keyboard's
  // firmware reads is raised (its detail says why) and nothing is queued.
  void QueueKms();
  // One poll tick: notices a broken link, sends a command or handles one reply. A reply
  // error or a line no command asked for puts the session out of step: the queued commands
  // are dropped and the error raised; out of step, the tick reads the keyboard again.
  // `selected_layer` is the layer the user selects at this moment.
  void Poll(int32_t selected_layer);
  // What a reply does; `selected_layer` as for Poll. A LAYER reply moves the view only to
  // the layer still selected; a KMS? reply is taken only when the keyboard's layer is the
  // one the view shows.
  void HandleReply(const TWyCommandReply& reply, int32_t selected_layer);
  // The user selected another layer: the view shows the current one again and, while
  // connected and in step, the current row is written back (only an edited one) and
  // `new_layer` read. A write-back longer than the firmware reads is logged and left out;
  // the new layer is still selected and read.
  void ChangeLayer(int32_t new_layer);
  // Sends the colour of LED list entry `entry` (0 "All", k: LED k) at once, unanswered;
  // while out of step only logged.
  void SendLedColor(int entry, int red, int green, int blue);

  // ---- The whole keyboard (session/WyKeyboardTransfer.h)
  // Reads every layer into the rows, applied as one undoable step once all came; the view
  // stays on the layer on screen and the keyboard is put back on it. Refused while not
  // connected, out of step or while a transfer runs.
  void StartReadKeyboard();
  // Writes every row and reads each back to compare. Refused, with nothing sent, as a read
  // is, and when a row makes a line longer than the firmware reads; a keyboard with other
  // layers (another size or count) is refused before anything is written.
  void StartWriteKeyboard();
  // The lines already sent are answered; no more go out, and nothing is reported as done.
  void CancelTransfer();
  bool TransferRunning() const { return FTransfer.has_value(); }

  // ---- Editing view (session/WyKeymapView.h); nothing is sent
  // The program moved the layer selection (a spin box clamped to fewer layers): `layer`
  // becomes the layer on screen and the view shows it.
  void SelectShownLayer(int32_t layer) { FView.SelectShownLayer(layer); }
  void ShowCurrentLayer() { FView.ShowCurrentLayer(); }
  void ShowLayer(int32_t layer) { FView.ShowLayer(layer); }
  void CommitCurrentLayer() { FView.CommitCurrentLayer(); }
  void CopyLayerIntoView(int32_t layer) { FView.CopyLayerIntoView(layer); }
  // Swaps, moves, copies, clears or resets layers in Orvane's copy (TWyKeymapView); the rows
  // it changes become writable as an assignment's row does.
  void ChangeLayers(const TWyLayerChange& change) {
    FView.ChangeLayers(change, RowsMayBecomeWritable());
  }
  // The rows a reset puts back: those of another firmware's keymap.h.
  void SetDefaultRows(TWyKeymapTable rows) { FView.SetDefaultRows(std::move(rows)); }
  std::vector<std::string> FilterKeycodes(std::string_view filter) const {
    return FView.FilterKeycodes(filter);
  }
  const TWyKey* SelectKeyAt(float x, float y) { return FView.SelectKeyAt(x, y); }
  bool SelectKey(int index) { return FView.SelectKey(index); }
  // Assigns the code of a keycode list line to the selected key and commits the view;
  // nothing when no key is selected. The row becomes writable unless the keyboard is still
  // to load its EEPROM.
  void AssignKeycode(const std::string& list_line);

  // ---- Project files
  // Writes the whole working state; a failed save leaves the old file as it was.
  void SaveProject(const std::string& file_name) const { FView.SaveProject(file_name); }
  // The hidden test buttons' files (see TWyKeymapView).
  void SaveAndLoadKeymapFile(const std::string& file_name) {
    FView.SaveAndLoadKeymapFile(file_name);
  }
  void SaveKeyPositions(const std::string& file_name) const { FView.SaveKeyPositions(file_name); }
  void LoadKeyPositions(const std::string& file_name) { FView.LoadKeyPositions(file_name); }
  void SaveKeycodeDict(const std::string& file_name) const { FView.SaveKeycodeDict(file_name); }
  // Reads all three parts, then applies them, so a failed load changes nothing.
  void LoadProject(const std::string& file_name);
  // Replaces the working state with the keyboard of its maker's files, as a project load
  // does: one undoable step, nothing sent. Both drop the commands queued for the state they
  // replace, and the reply of the one in flight reads nothing into it. Returns the
  // import's warnings.
  std::vector<std::string> OpenKeyboard(const TWyKeyboardFiles& files);

 private:
  // Applies `project` read from `source` as one undoable step named `text`.
  void ApplyProject(TWyProject&& project, const std::string& source, std::string text);
  void FitLineLimitToKeymap();
  bool ActOnReply(const TWyCommandReply& reply, int32_t selected_layer, bool replaced);
  void TakeLayerReply(const TWyCommandReply& reply, int32_t selected_layer, bool replaced);
  // The rules a reply meets whether the view or a transfer takes it.
  void TakeKeyboardLayer(const TWyCommandReply& reply);
  static void CheckKeymapTaken(const std::string& reply);
  bool TakeKeymapReply(const std::string& text, bool replaced);
  void CheckLayerText(const std::string& text) const;
  std::string WhyNotTheViewsLayer() const;
  void LogUnaskedLines();
  bool TakeLinesOutOfTurn();
  bool WaitUntilQuiet();
  void GoOutOfStep(const std::string& reason);
  void QueueNextReadAgain(int32_t selected_layer);
  void DropQueuedCommands(const std::string& why);
  void RefuseWrite(const std::string& line, const std::string& why);
  bool LayerReadPending() const;
  bool CommandPending(const std::string& word) const;
  bool KeyboardOnLayer(int32_t layer) const;
  void WriteBackCurrentLayer();
  // False while the keyboard is still to load its EEPROM: an edit is about to be replaced
  // on the keyboard, so it is not written back.
  bool RowsMayBecomeWritable() const;
  void ApplyLedColor(const std::string& reply);
  int32_t CheckLayerCount(const std::string& reply) const;
  void ApplyLayerCount(const std::string& reply);
  void CheckTransferMayStart(const std::string& what) const;
  void StartTransfer(TWyKeyboardTransfer&& transfer);
  void QueueTransferLines();
  bool TakeTransferReply(const TWyCommandReply& reply);
  void StopTransfer(const std::string& why);
  void EndTransfer();
  void ReportOverdueCommand();
  void LoseConnection(const std::string& line);
  template <class TSend>
  void Send(TSend&& send);

  TWyLines& FLog;
  TWyKeyboardSessionListener& FListener;
  TWyKeymapView FView;
  std::unique_ptr<TWyUniCom> FChannel;
  TWyCommandSequencer FSequencer;
  TWyStepKeeper FStepKeeper;
  bool FConnected = false;
  // The layer the keyboard last said it selected; -1 while not known.
  int32_t FKeyboardLayer = -1;
  // A project load or Open keyboard replaced the state the command in flight was sent for.
  bool FInFlightForReplacedState = false;
  // Read keyboard or Write keyboard under way, and how many of the lines sent or queued
  // are its own (they come first: its lines are queued only when the sequencer is idle).
  std::optional<TWyKeyboardTransfer> FTransfer;
  std::size_t FTransferLines = 0;
};
