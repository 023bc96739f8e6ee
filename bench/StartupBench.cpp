// Start-up of the Orvane window as a whole process: create it, show it, run the event loop
// until "loaded." is in the log, exit. Timed from outside by bench/startup.sh.

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include "app/Unit1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  TForm1 form;
  form.show();
  QTimer::singleShot(0, &app, [&] {
    if (form.Memo1->toPlainText().endsWith(QStringLiteral("loaded."))) {
      QApplication::quit();
    }
  });
  return QApplication::exec();
}
