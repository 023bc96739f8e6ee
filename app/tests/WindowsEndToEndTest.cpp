// The Windows window against the simulated keyboard on a COM port (Wine maps it onto the
// simulator's pseudo-terminal; see cmake/wine-with-sim.sh), over the real Win32 serial port:
// the port list names it, Connect reads the layer, a key assigned on the drawing reaches the
// keyboard with "KMS" and comes back with "KMS?". With ORVANE_SCREENSHOT set, the connected
// window is saved there as PNG.

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "app/WyKeyboardView.h"
#include "app/tests/AppTestSupport.h"

namespace {

class WindowsEndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>();
    form->BlockingWait = [](std::chrono::milliseconds) {};
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  bool TickUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) {
      Tick(*form);
      QCoreApplication::processEvents();
    }
    return done();
  }

  std::size_t CountLog(const std::string& prefix) const {
    std::size_t count = 0;
    for (const std::string& line : LogLines(*form))
      count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }

  bool Idle() {
    auto& sequencer = TForm1Access::Sequencer(*form);
    return sequencer.Commands.empty() && sequencer.SentCommands.empty();
  }

  int PortRow(const QString& port) const {
    for (int row = 0; row < form->cmbPortList->count(); ++row) {
      if (form->cmbPortList->itemText(row).endsWith("(" + port + ")"))
        return row;
    }
    return -1;
  }

  void DoubleClickKeycode(const char* line_start) {
    for (int row = 0; row < form->lbKeycode->count(); ++row) {
      QListWidgetItem* item = form->lbKeycode->item(row);
      if (!item->text().startsWith(QString::fromUtf8(line_start)))
        continue;
      form->lbKeycode->scrollToItem(item);
      const QPoint center = form->lbKeycode->visualItemRect(item).center();
      QTest::mouseClick(form->lbKeycode->viewport(), Qt::LeftButton, {}, center);
      QTest::mouseDClick(form->lbKeycode->viewport(), Qt::LeftButton, {}, center);
      return;
    }
    FAIL() << "no keycode line starts with " << line_start;
  }

  std::unique_ptr<TForm1> form;
  TErrorRecorder errors;
};

TEST_F(WindowsEndToEndTest, ConnectsReadsTheLayerAndWritesAKeyBack) {
  const QString port = qEnvironmentVariable("ORVANE_SIM_PORT", "COM201");
  QTest::mouseClick(form->btnRefresh, Qt::LeftButton);
  const int row = PortRow(port);
  ASSERT_GE(row, 0) << "the port list lacks " << port.toStdString();
  form->cmbPortList->setCurrentIndex(row);

  QTest::mouseClick(form->btnConnect, Qt::LeftButton);
  ASSERT_TRUE(TForm1Access::CommPort(*form).GetConnected());
  ASSERT_TRUE(TickUntil([&] { return CountLog("res_cmd=") == 4; }));
  EXPECT_EQ(CountLog("res_cmd=KMS?"), 1u);
  const std::vector<uint8_t> read = TForm1Access::Keymap(*form).Keymap[0];

  // Key 0 gets KC_B on the drawing, "KMS" writes it, "KMS?" reads it back.
  const QRectF key = KeyArea(*form, 0);
  QTest::mouseClick(form->PaintBox1, Qt::LeftButton, {}, key.center().toPoint());
  DoubleClickKeycode("KC_B\t");
  const uint8_t assigned = TForm1Access::KeyPainter(*form).Objects[0]->Code;
  ASSERT_NE(assigned, read[0]);
  QTest::mouseClick(form->btnKms, Qt::LeftButton);
  ASSERT_TRUE(TickUntil([&] { return Idle(); }));
  TForm1Access::Keymap(*form).Keymap[0][0] = read[0];  // forget it here; the keyboard has it
  QTest::mouseClick(form->btnKmsq, Qt::LeftButton);
  ASSERT_TRUE(TickUntil([&] { return Idle() && CountLog("res_cmd=KMS?") == 2; }));
  EXPECT_EQ(TForm1Access::Keymap(*form).Keymap[0][0], assigned);
  EXPECT_TRUE(errors.Messages.empty()) << errors.Messages.front();

  const QString screenshot = qEnvironmentVariable("ORVANE_SCREENSHOT");
  if (!screenshot.isEmpty()) {
    EXPECT_TRUE(form->grab().save(screenshot, "PNG"));
  }
}

}  // namespace
