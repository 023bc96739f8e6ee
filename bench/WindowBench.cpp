// The window's single actions with the built-in keyboard (argument 0) and with a keyboard of
// 512 keys and 32 layers (argument 1; bench/WyBigKeyboard.h), each followed by the repaint it
// causes: one paint, one step of a hover across the drawing, a click on a key, one key typed
// into the filter, "Open keyboard…", and a project load and save through their buttons.
//
// Every action runs inside RunWindowAction, so that callgrind counts its instructions alone
// (bench/window.sh); at the end the program prints how many actions ran. Run offscreen:
// QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "app/Unit1.h"
#include "app/WyErrorReport.h"
#include "app/WyKeyboardView.h"
#include "bench/WyBigKeyboard.h"
#include "keys/WyKeyPainter.h"

// The window's key painter, through the friend that tests use too.
struct TForm1Access {
  static const TWyKeyPainter& KeyPainter(TForm1& form) { return form.Session->KeyPainter(); }
};

namespace {

long ActionsRun = 0;
constexpr int SettleTime = 200;  // ms

[[gnu::noinline]] void RunWindowAction(const std::function<void()>& action) {
  ++ActionsRun;
  action();
  QCoreApplication::processEvents();  // the repaint the action asked for
}

// The window, shown, with the built-in keyboard or the big one opened through "Open
// keyboard…", its file dialogs answered with the keyboard's files and with a project file
// in a folder of its own, which the constructor saves.
class TBenchWindow {
 public:
  explicit TBenchWindow(bool big) {
    SetErrorReporter([this](const std::string& message) { Error = message; });
    Form.AskToSaveChanges = [] { return QMessageBox::Discard; };
    Form.RunFileDialog = [this](QFileDialog& dialog) { return DialogAnswer(dialog); };
    if (big) {
      Files = WriteBigKeyboard(Folder.path().toStdString());
    }
    Form.show();
    Form.btnOpenKeyboard->click();
    Form.btnSaveToFile->click();
    // What showing the window and making the file dialogs started (the first expose, the
    // dialogs' look at their folders on a thread of their own) is over before any measure.
    QTest::qWait(SettleTime);
  }
  ~TBenchWindow() { SetErrorReporter({}); }

  // The centre of key `index` on the drawing.
  QPoint KeyCentre(int index) {
    const TWyKeyPainter& painter = TForm1Access::KeyPainter(Form);
    const TRectF rect = painter.GetKeyRect(*painter.Objects.at(index));
    return Form.PaintBox1->KeyTransform()
        .map(QPointF((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2))
        .toPoint();
  }
  int KeyCount() { return static_cast<int>(TForm1Access::KeyPainter(Form).Objects.size()); }

  // Runs `action` once unmeasured, as the user will have done before, then once per
  // iteration; an error the window reported ends the benchmark.
  void Measure(benchmark::State& state, const std::function<void(int64_t)>& action) {
    int64_t step = 0;
    action(step++);
    QTest::qWait(SettleTime);
    for (auto _ : state) {
      RunWindowAction([&] { action(step++); });
    }
    if (!Error.empty()) {
      state.SkipWithError(Error.c_str());
    }
  }

  QTemporaryDir Folder;
  TWyKeyboardFiles Files;  // all empty: the built-in keyboard
  TForm1 Form;
  std::string Error;

 private:
  std::optional<std::string> DialogAnswer(const QFileDialog& dialog) const {
    const QString name = dialog.objectName();
    if (name == QLatin1String("FirmwareFolderDialog")) {
      return Files.Firmware;
    }
    if (name == QLatin1String("LayoutFileDialog")) {
      return Files.Layout.empty() ? std::nullopt : std::optional(Files.Layout);
    }
    return (Folder.path() + "/keyboard.kmp").toStdString();
  }
};

bool Big(const benchmark::State& state) {
  return state.range(0) != 0;
}

void BM_Paint(benchmark::State& state) {
  TBenchWindow window(Big(state));
  window.Measure(state, [&](int64_t) { window.Form.PaintBox1->repaint(); });
}
BENCHMARK(BM_Paint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From key to key in list order: every move enters another key and repaints.
void BM_HoverStep(benchmark::State& state) {
  TBenchWindow window(Big(state));
  window.Measure(state, [&](int64_t step) {
    QTest::mouseMove(window.Form.PaintBox1, window.KeyCentre(step % window.KeyCount()));
  });
}
BENCHMARK(BM_HoverStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ClickKey(benchmark::State& state) {
  TBenchWindow window(Big(state));
  window.Measure(state, [&](int64_t step) {
    QTest::mouseClick(window.Form.PaintBox1, Qt::LeftButton, {},
                      window.KeyCentre(step * 7 % window.KeyCount()));
  });
}
BENCHMARK(BM_ClickKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A letter typed, then taken back: each key filters the list anew.
void BM_FilterKey(benchmark::State& state) {
  TBenchWindow window(Big(state));
  window.Form.Edit2->setFocus();
  window.Measure(state, [&](int64_t step) {
    if (step % 2 == 0) {
      QTest::keyClick(window.Form.Edit2, Qt::Key_K);
    } else {
      QTest::keyClick(window.Form.Edit2, Qt::Key_Backspace);
    }
  });
}
BENCHMARK(BM_FilterKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A press of one of the window's buttons.
void MeasureButton(benchmark::State& state, QPushButton* TForm1Controls::*button) {
  TBenchWindow window(Big(state));
  window.Measure(state, [&](int64_t) { (window.Form.*button)->click(); });
}

void BM_OpenKeyboard(benchmark::State& state) {
  MeasureButton(state, &TForm1Controls::btnOpenKeyboard);
}
BENCHMARK(BM_OpenKeyboard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ProjectLoad(benchmark::State& state) {
  MeasureButton(state, &TForm1Controls::btnLoadFromFile);
}
BENCHMARK(BM_ProjectLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ProjectSave(benchmark::State& state) {
  MeasureButton(state, &TForm1Controls::btnSaveToFile);
}
BENCHMARK(BM_ProjectSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fprintf(stderr, "window actions run: %ld\n", ActionsRun);
  return 0;
}
