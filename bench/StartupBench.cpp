// Start-up of the Orvane window as a whole process: create it, show it, run the event loop
// until "loaded." is in the log and the window is painted, exit. With a project file given
// (as `orvane FILE.kmp`), the project is loaded first and its keys are painted before the
// exit, so that their drawing counts. Timed from outside by bench/startup.sh; exits
// with 1 when the window did not start or "loaded." is not in the log.

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include "app/Unit1.h"
#include "app/WyProgram.h"
#include "bench/WyFirstPaint.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const std::unique_ptr<TForm1> form = StartMainWindow({}, argc > 1 ? argv[1] : "");
  if (!form) {
    return 1;
  }
  // Runs after the project load, which StartMainWindow queued first.
  QTimer::singleShot(0, &app, [&] {
    WaitForFirstPaint(*form);
    QApplication::exit(form->Memo1->toPlainText().contains(QStringLiteral("loaded.")) ? 0 : 1);
  });
  return QApplication::exec();
}
