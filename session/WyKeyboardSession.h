#pragma once
// A keyboard session: the keymap store, the key layout, the keycode dictionary text, the
// device channel and the command sequencer, with the rules that tie them together: which
// commands a user action queues, what each reply does, which layer the view shows, and
// loading and saving projects. No Qt: the window shows what the session reports through
// its listener, and a command-line tool can drive the same session.
//
// Threads: everything runs on the caller's (the GUI) thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/WyCommandSequencer.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyStringList.h"
#include "session/WyKeymapEdit.h"

class TWyKey;
struct TWyKeyboardFiles;
struct TWyProject;
class TWyKeyPainter;
class TWyKeymap;
class TWyLines;
class TWyUniCom;

// What the window must show when the session changes something on its own.
class TWyKeyboardSessionListener {
 public:
  virtual ~TWyKeyboardSessionListener() = default;
  // The key layout shows other codes: repaint the drawing.
  virtual void KeysChanged() {}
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
  // The keymap changed in a way the user can undo: `edit` has been applied.
  virtual void EditMade(std::shared_ptr<TWyKeymapEdit> /*edit*/) {}
  // The session lost step with the keyboard (`reason`: a reply error, a line no command
  // asked for): nothing is written to the keyboard until it has been read again.
  virtual void OutOfStep(const std::string& /*reason*/) {}
  // The keyboard answered VER and its layer was read again whole: writes go out again.
  virtual void BackInStep() {}
};

// How long a command may wait for its reply before the log says so.
inline constexpr std::chrono::seconds OverdueReplyTime{2};
// How long a keyboard out of step must send nothing before it is read again.
inline constexpr std::chrono::milliseconds QuietTime{500};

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

  TWyKeymap& Keymap() { return *FKeymap; }
  TWyKeyPainter& KeyPainter() { return *FKeyPainter; }
  TWyUniCom& Channel() { return *FChannel; }
  TWyCommandSequencer& Sequencer() { return FSequencer; }
  TStringList& KeycodeDictText() { return FKeycodeDictText; }
  int32_t CurrentLayer() const { return FCurrentLayer; }
  bool Connected() const { return FConnected; }
  // False from a reply error or a line no command asked for until the keyboard has been
  // quiet for QuietTime, has answered VER and its layer has been read again whole.
  bool InStep() const { return FStep == stInStep; }
  // A layer change may write row `layer` back: the user edited it (assigned, dropped, undid
  // or redid a change of it) since it was last read from or written to the keyboard, over
  // this link, and after the keyboard last loaded its EEPROM.
  bool RowWritable(int32_t layer) const;

  // Imports the embedded firmware headers, dictionary and key layout.
  void LoadEmbeddedData(const std::string& exe_dir);

  // ---- Connection
  // The ports present, as the port list shows them.
  std::vector<std::string> PortEntries();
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

  // ---- Editing view
  // The program moved the layer selection (a spin box clamped to fewer layers): `layer`
  // becomes the layer on screen and the view shows it. Nothing is sent.
  void SelectShownLayer(int32_t layer);
  void ShowCurrentLayer();
  // Shows keymap row `layer` on the keys.
  void ShowLayer(int32_t layer);
  // The keys' codes become keymap row CurrentLayer.
  void CommitCurrentLayer();
  // "Copy From": shows keymap row `layer` on the keys; the rows stay as they are.
  void CopyLayerIntoView(int32_t layer);
  // Assigns the code of a keycode list line to the selected key and commits the view;
  // nothing when no key is selected.
  void AssignKeycode(const std::string& list_line);
  // The dictionary lines that contain `filter` (letter case ignored); all when empty.
  std::vector<std::string> FilterKeycodes(std::string_view filter) const;

  // ---- Project files
  // Writes the whole working state; a failed save leaves the old file as it was.
  void SaveProject(const std::string& file_name) const;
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
  bool TakeKeymapReply(const std::string& text, bool replaced);
  void CheckLayerText(const std::string& text) const;
  std::string WhyNotTheViewsLayer() const;
  void ReadLayerText(const std::string& text);
  void LogUnaskedLines();
  // Keeping in step with the keyboard.
  bool TakeLinesOutOfTurn();
  void GoOutOfStep(const std::string& reason);
  void DropQueuedCommands(const std::string& why);
  bool WaitUntilQuiet();
  void QueueNextReadAgain(int32_t selected_layer);
  void AdvanceReadAgain(const TWyCommandReply& reply, int32_t selected_layer, bool taken);
  void RefuseWrite(const std::string& line, const std::string& why);
  bool LayerReadPending() const;
  bool CommandPending(const std::string& word) const;
  bool KeyboardOnLayer(int32_t layer) const;
  void WriteBackCurrentLayer();
  void MarkRowWritable(int32_t layer);
  void SetRowWritable(int32_t layer, bool writable);
  void ForgetEdits();
  void ApplyLedColor(const std::string& reply);
  void ApplyLayerCount(const std::string& reply);
  void ReportOverdueCommand();
  void LoseConnection(const std::string& line);
  template <class TSend>
  void Send(TSend&& send);
  // Runs `change` as one edit the user can undo.
  template <class TChange>
  void RecordEdit(TWyKeymapEditKind kind, std::string text, TChange&& change);
  TWyKeymapEditTarget EditTarget();
  uint8_t& KeymapCell(int32_t layer, int32_t index);
  TWyKey& KeyAt(int32_t index);

  TWyLines& FLog;
  TWyKeyboardSessionListener& FListener;
  std::unique_ptr<TWyKeymap> FKeymap;
  std::unique_ptr<TWyKeyPainter> FKeyPainter;
  std::unique_ptr<TWyUniCom> FChannel;
  TWyCommandSequencer FSequencer;
  TStringList FKeycodeDictText;
  int32_t FCurrentLayer = 0;
  bool FConnected = false;
  // In step, or which part of reading the keyboard again comes next.
  enum TStep : uint8_t { stInStep, stWaitingQuiet, stAskingVersion, stReadingLayer };
  TStep FStep = stInStep;
  TWyCommandSequencer::TClock::time_point FQuietSince;
  // The layer the keyboard last said it selected; -1 while not known.
  int32_t FKeyboardLayer = -1;
  // A project load or Open keyboard replaced the state the command in flight was sent for.
  bool FInFlightForReplacedState = false;
  std::vector<bool> FWritableRows;  // see RowWritable
};

// The LED line for LED list entry `entry`: "LED RRGGBB" for 0, "LED1 <entry-1> RRGGBB".
std::string LedLine(int entry, int red, int green, int blue);
// The detail line of an error in the handling of `reply`: what was wrong with it.
std::string ReplyErrorDetail(const TWyCommandReply& reply);
// Why the firmware cannot read `kms_line` ("KMS " and a layer text): with the string's end
// it must fit `command_line_max` characters (0: no limit known). Empty when it fits.
std::string KmsLineTooLong(const std::string& kms_line, int32_t command_line_max);
// The line that names a keyboard other than the one the project describes, from what
// differs ("this keyboard's layers have 60 keys, the project's 96").
std::string OtherKeyboardLine(const std::string& difference);
// The error of a keyboard other than the one the project describes; its detail is
// OtherKeyboardLine(difference).
Exception OtherKeyboardError(const std::string& difference);
// The keyboard's answer that it did not carry a command out: its first word is ERR, ERROR,
// NG, NAK or FAIL in any letter case, or it is "?", with anything after a character that is
// no letter ("ERR:layer", "err\tlayer", "? unknown"); a reply with a CR inside is one when
// any of its lines is.
bool IsErrorAnswer(std::string_view reply);
// A command that changes what the keyboard holds: KMS, LED, LED1, SAVE, LOAD, CLRE2P.
bool IsWriteCommand(const std::string& line);
// The code of a keycode list line: its second field, "0x" read as hexadecimal.
uint8_t KeycodeOfListLine(const std::string& list_line);
