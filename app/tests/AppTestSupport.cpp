#include "app/tests/AppTestSupport.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "app/WyErrorReport.h"
#include "app/WyKeyboardView.h"
#include "runtime/WyExceptions.h"

namespace {
TErrorReporter previous_reporter;
}

TErrorRecorder::TErrorRecorder() {
  previous_reporter =
      SetErrorReporter([this](const std::string& message) { Messages.push_back(message); });
}

TErrorRecorder::~TErrorRecorder() {
  SetErrorReporter(previous_reporter);
}

TDetailedErrorRecorder::TDetailedErrorRecorder()
    : FBefore(
          SetDetailedErrorReporter([this](const std::string& message, const std::string& detail) {
            Shown.push_back({message, detail});
          })) {}

TDetailedErrorRecorder::~TDetailedErrorRecorder() {
  SetDetailedErrorReporter(FBefore);
}

std::vector<std::string> LogLines(const TForm1& form) {
  std::vector<std::string> lines;
  for (const QString& line : form.Memo1->toPlainText().split(QLatin1Char('\n'))) {
    lines.push_back(line.toStdString());
  }
  return lines;
}

std::vector<std::string> LogLinesAfter(const TForm1& form, std::size_t skip) {
  std::vector<std::string> lines = LogLines(form);
  lines.erase(lines.begin(), lines.begin() + static_cast<long>(std::min(skip, lines.size())));
  return lines;
}

std::unique_ptr<TForm1> MakeForm(std::shared_ptr<TFakeChannelState> state) {
  auto form = std::make_unique<TForm1>([state] { return std::make_unique<TFakeUniCom>(state); });
  form->BlockingWait = [](std::chrono::milliseconds) {};
  form->AskToSaveChanges = [] { return QMessageBox::Discard; };
  form->ConfirmClearE2P = [] { return true; };
  return form;
}

void Tick(TForm1& form) {
  Guard([&] { form.Timer1Timer(); });
}

QRectF KeyArea(TForm1& form, int index) {
  const TWyKeyPainter& painter = TForm1Access::KeyPainter(form);
  const TRectF rect = painter.GetKeyRect(*painter.Objects.at(index));
  return form.PaintBox1->KeyTransform().mapRect(
      QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()));
}

QPoint DrawingPoint(TForm1& form, QPointF at) {
  return form.PaintBox1->KeyTransform().map(at).toPoint();
}

void AssignKeycodeByMouse(TForm1& form, int key, int row) {
  QTest::mouseClick(form.PaintBox1, Qt::LeftButton, {}, KeyArea(form, key).center().toPoint());
  QListWidgetItem* item = form.lbKeycode->item(row);
  form.lbKeycode->scrollToItem(item);
  const QPoint centre = form.lbKeycode->visualItemRect(item).center();
  QTest::mouseClick(form.lbKeycode->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(form.lbKeycode->viewport(), Qt::LeftButton, {}, centre);
}
