// How long one poll tick holds the GUI thread, against the simulated keyboard behind a fake
// /dev/ttyACM0: connect, keep commands queued, run some hundred ticks and report the
// longest and the median tick. Run under umockdev-wrapper with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/Unit1.h"
#include "app/WyErrorReport.h"
#include "tools/WyFakeKeyboardDevice.h"
#include "tools/WyKeyboardSim.h"

int main(int argc, char* argv[]) {
  constexpr int Ticks = 400;
  TFakeKeyboardDevice device;
  TWyKeyboardSim keyboard(device.KeyboardFd());
  keyboard.Start();
  QApplication app(argc, argv);
  TForm1 form;
  form.BlockingWait = [](std::chrono::milliseconds) {};
  form.show();
  form.btnRefresh->click();
  form.btnConnect->click();

  std::vector<double> times;
  for (int i = 0; i < Ticks; ++i) {
    if (i % 4 == 0) {
      form.btnKmsq->click();  // keep the line busy
    }
    const auto start = std::chrono::steady_clock::now();
    Guard([&] { form.Timer1Timer(); });
    const std::chrono::duration<double, std::milli> held = std::chrono::steady_clock::now() - start;
    times.push_back(held.count());
    QCoreApplication::processEvents();
  }
  std::sort(times.begin(), times.end());
  std::printf("ticks=%d median_ms=%.3f p99_ms=%.3f max_ms=%.3f\n", Ticks, times[Ticks / 2],
              times[Ticks * 99 / 100], times.back());
  return 0;
}
