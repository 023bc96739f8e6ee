#pragma once
// What the window tests share: access to the window's owned objects, a recording device
// channel (device/tests/FakeUniCom.h), a recording error report and the log as lines.

#include <QPoint>
#include <QRectF>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/WyErrorReport.h"
#include "device/WyCommandSequencer.h"
#include "device/WyUniCom.h"
#include "device/tests/FakeUniCom.h"
#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "runtime/WyStringList.h"
#include "runtime/WyThreadedQueue.h"

struct TForm1Access {
  static TWyKeyboardSession& Session(TForm1& form) { return *form.Session; }
  static TWyKeymap& Keymap(TForm1& form) { return form.Session->Keymap(); }
  static TWyKeyPainter& KeyPainter(TForm1& form) { return form.Session->KeyPainter(); }
  static TWyUniCom& CommPort(TForm1& form) { return form.Session->Channel(); }
  static TWyCommandSequencer& Sequencer(TForm1& form) { return form.Session->Sequencer(); }
  static TStringList& KeycodeDictText(TForm1& form) { return form.Session->KeycodeDictText(); }
  static int32_t CurrentLayer(TForm1& form) { return form.Session->CurrentLayer(); }
};

// Records every error the window reports while it lives.
class TErrorRecorder {
 public:
  TErrorRecorder();
  ~TErrorRecorder();
  std::vector<std::string> Messages;
};

// Records every error the window reports, message and detail line, while it lives.
class TDetailedErrorRecorder {
 public:
  struct TShown {
    std::string Message, Detail;
  };
  TDetailedErrorRecorder();
  ~TDetailedErrorRecorder();
  std::vector<TShown> Shown;

 private:
  TDetailedErrorReporter FBefore;
};

// The log pane's lines, top to bottom.
std::vector<std::string> LogLines(const TForm1& form);
// The log lines after the first `skip` lines.
std::vector<std::string> LogLinesAfter(const TForm1& form, std::size_t skip);

// A window on a fake channel, with the blocking waits of Connect skipped, unsaved
// changes discarded and "E2P Clear" confirmed without asking.
std::unique_ptr<TForm1> MakeForm(std::shared_ptr<TFakeChannelState> state);

// One poll timer tick, run through the error report as the timer runs it.
void Tick(TForm1& form);

// Where key `index` appears on the drawing, in the drawing's own coordinates.
QRectF KeyArea(TForm1& form, int index);
// The drawing's pixel that shows the point `at` of the key painter's units.
QPoint DrawingPoint(TForm1& form, QPointF at);
// The user clicks key `key` on the drawing and double-clicks row `row` of the keycode list.
void AssignKeycodeByMouse(TForm1& form, int key, int row);
