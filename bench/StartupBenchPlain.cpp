// The yardstick of the window's start-up work: a plain Qt Widgets window with the same kinds
// of controls as Orvane's, at the same size, holding as much text: a button bar with a port
// box, a command panel with spin boxes, sliders and a short list, a drawing area beside a
// filter box and a list of 135 keycode lines, and a log of 165 lines under them. It is built
// the plain Qt way (layouts, addItems, the log's lines set in one go) and does none of
// Orvane's own work. Shown, painted once, exit.

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "bench/WyFirstPaint.h"

namespace {

QFrame* Panel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameShape(QFrame::StyledPanel);
  return panel;
}

QWidget* ButtonBar(QWidget* parent) {
  QFrame* bar = Panel(parent);
  auto* layout = new QHBoxLayout(bar);
  layout->addWidget(new QPushButton(QStringLiteral("Refresh")));
  auto* ports = new QComboBox;
  ports->setMinimumWidth(289);
  layout->addWidget(ports);
  for (const char* caption : {"Connect", "Disconnect", "SaveToFile", "LoadFromFile",
                              "Export keymap.h…", "Export picture…"}) {
    layout->addWidget(new QPushButton(QString::fromUtf8(caption)));
  }
  layout->addStretch();
  return bar;
}

QWidget* CommandPanel(QWidget* parent) {
  QFrame* panel = Panel(parent);
  auto* layout = new QGridLayout(panel);
  const char* buttons[][3] = {{"Version", "NOL?", "LED?"},
                              {nullptr, "KMS?", "KMS"},
                              {"E2P Clear", "E2P Load", "E2P Save"},
                              {nullptr, "Copy From", "btnDbg1"}};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 3; ++row) {
      if (buttons[column][row] != nullptr) {
        layout->addWidget(new QPushButton(QString::fromUtf8(buttons[column][row])), row, column);
      }
    }
  }
  for (int column : {1, 3}) {
    auto* spin = new QSpinBox;
    spin->setMaximum(2);
    auto* row = new QHBoxLayout;
    row->addWidget(
        new QLabel(column == 1 ? QStringLiteral("Layer") : QStringLiteral("Source Layer")));
    row->addWidget(spin);
    layout->addLayout(row, 0, column);
  }
  for (int row = 0; row < 3; ++row) {
    layout->addWidget(new QLabel(QString(QLatin1Char("RGB"[row]))), row, 4);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 255);
    slider->setMinimumWidth(289);
    layout->addWidget(slider, row, 5);
  }
  auto* leds = new QListWidget;
  leds->addItem(QStringLiteral("All"));
  for (int n = 1; n <= 12; ++n) {
    leds->addItem(QStringLiteral("LED%1").arg(n));
  }
  leds->setFixedSize(200, 89);
  layout->addWidget(leds, 0, 6, 3, 1);
  return panel;
}

QWidget* KeycodePanel(QWidget* parent) {
  QFrame* panel = Panel(parent);
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(new QLineEdit);
  auto* list = new QListWidget;
  list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QStringList lines;
  for (int code = 0; code < 135; ++code) {
    lines << QStringLiteral("KC_CODE_%1\t0x%2 label").arg(code).arg(code, 2, 16, QLatin1Char('0'));
  }
  list->addItems(lines);
  layout->addWidget(list);
  return panel;
}

QWidget* LogPanel(QWidget* parent) {
  QFrame* panel = Panel(parent);
  auto* layout = new QVBoxLayout(panel);
  auto* log = new QPlainTextEdit;
  log->setReadOnly(true);
  log->setLineWrapMode(QPlainTextEdit::NoWrap);
  QStringList lines;
  for (int line = 0; line < 162; ++line) {
    lines << QStringLiteral("KC_NAME_%1=%2").arg(line).arg(line * 7);
  }
  const QString row = QStringLiteral("123 ").repeated(96);
  for (int layer = 0; layer < 3; ++layer) {
    lines << row;
  }
  log->setPlainText(lines.join(QLatin1Char('\n')));
  layout->addWidget(log);
  layout->addWidget(new QLabel(QStringLiteral("Project: embedded keymap")));
  return panel;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(1191, 678);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(ButtonBar(&window));
  layout->addWidget(CommandPanel(&window));
  auto* rows = new QSplitter(Qt::Vertical);
  auto* middle = new QSplitter(Qt::Horizontal, rows);
  middle->addWidget(new QWidget);  // the drawing area
  middle->addWidget(KeycodePanel(middle));
  rows->addWidget(middle);
  rows->addWidget(LogPanel(rows));
  layout->addWidget(rows, 1);
  auto* timer = new QTimer(&window);
  timer->setInterval(100);
  window.show();
  QTimer::singleShot(0, &app, [&window] {
    WaitForFirstPaint(window);
    QApplication::quit();
  });
  return QApplication::exec();
}
