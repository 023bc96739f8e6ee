// The yardstick for the window's start-up: a bare Qt Widgets window of the same size,
// shown, painted once, exit.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "bench/WyFirstPaint.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(1191, 678);
  window.show();
  QTimer::singleShot(0, &app, [&window] {
    WaitForFirstPaint(window);
    QApplication::quit();
  });
  return QApplication::exec();
}
