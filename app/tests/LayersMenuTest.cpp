// The "Layers…" menu: an entry chosen with the mouse rearranges the layers of Orvane's copy,
// the standard keys undo and redo it, and the rows it touched are written back on a layer
// change as edited rows are.

#include <gtest/gtest.h>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include "app/tests/AppTestSupport.h"

namespace {

using TLines = std::vector<std::string>;

class LayersMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    channel->Ports = {"Orvane Labs Split Keyboard /dev/ttyACM0 (COM200)"};
    form = MakeForm(channel);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::mouseClick(form->btnConnect, Qt::LeftButton);
    for (const std::string& reply :
         TLines{"Orvane sim 1.0", "OK", std::string(192, '0'), "000000"}) {
      Answer(reply);
    }
    // Every row holds its layer's own code.
    for (std::size_t layer = 0; layer < keymap().Keymap.size(); ++layer) {
      keymap().Keymap[layer].assign(keymap().KEYMAP_SIZE, static_cast<uint8_t>(0x10 + layer));
    }
    TForm1Access::Session(*form).ShowCurrentLayer();
    channel->Sent.clear();
  }

  void Answer(const std::string& reply) {
    Tick(*form);
    channel->RxQueue.PushItem(reply);
    Tick(*form);
  }

  // Opens the menu with a click on "Layers…" and clicks the entry `action`.
  void ChooseFromLayersMenu(QAction* action) {
    ASSERT_TRUE(form->btnLayers->isEnabled());
    // The menu runs its own event loop: the entry is clicked once it is on screen.
    bool clicked = false;
    QTimer waiter;
    QObject::connect(&waiter, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // Clicked once the menu has the keyboard, as a desktop gives it on opening.
      if (menu != nullptr && menu->isVisible() &&
          QGuiApplication::focusWindow() == menu->windowHandle() && !clicked) {
        clicked = true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
      }
    });
    waiter.start(10);
    QTest::mouseClick(form->btnLayers, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked; }, 2000));
    // A desktop hands the keyboard back to the window when the menu closes; the offscreen
    // platform leaves that to the program.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  void TypeSourceLayer(int layer) {
    form->spinCopy->selectAll();
    QTest::keyClicks(form->spinCopy, QString::number(layer));
    QTest::keyClick(form->spinCopy, Qt::Key_Return);
  }

  std::vector<uint8_t> Row(uint8_t code) {
    return std::vector<uint8_t>(keymap().KEYMAP_SIZE, code);
  }
  uint8_t Shown(int key) { return TForm1Access::KeyPainter(*form).Objects[key]->Code; }
  TWyKeymap& keymap() { return TForm1Access::Keymap(*form); }

  std::shared_ptr<TFakeChannelState> channel = std::make_shared<TFakeChannelState>();
  std::unique_ptr<TForm1> form;
  TErrorRecorder errors;
};

// "Copy From" and "Layers…" share the column under the source layer; both captions fit (a
// push button's size hint is at least the style's 80 pixels, so its text is measured).
TEST_F(LayersMenuTest, ButtonsFitBesideTheSourceLayer) {
  const QPushButton* copy = form->btnCopy;
  EXPECT_LE(copy->fontMetrics().horizontalAdvance(copy->text()) + 12, copy->width());
  EXPECT_LE(form->btnLayers->sizeHint().width(), form->btnLayers->width());
  EXPECT_TRUE(form->btnLayers->isVisible());
  EXPECT_LE(form->btnLayers->geometry().right(), form->spinCopy->geometry().right());
  EXPECT_FALSE(form->btnLayers->geometry().intersects(copy->geometry()));
}

TEST_F(LayersMenuTest, SwapIsOneStepThatUndoesRedoesAndIsWrittenBack) {
  ASSERT_TRUE(form->btnLayers->isVisible());
  TypeSourceLayer(2);
  ChooseFromLayersMenu(form->actLayersSwap);
  EXPECT_TRUE(errors.Messages.empty());
  EXPECT_EQ(keymap().Keymap[0], Row(0x12));
  EXPECT_EQ(keymap().Keymap[2], Row(0x10));
  EXPECT_EQ(keymap().Keymap[1], Row(0x11));
  EXPECT_EQ(Shown(0), 0x12);
  EXPECT_EQ(form->UndoStack->undoText(), "Swap layers 0 and 2");
  EXPECT_TRUE(channel->Sent.empty());  // Orvane's copy only

  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(keymap().Keymap[0], Row(0x10));
  EXPECT_EQ(keymap().Keymap[2], Row(0x12));
  EXPECT_EQ(Shown(0), 0x10);
  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(keymap().Keymap[0], Row(0x12));
  EXPECT_EQ(Shown(0), 0x12);

  // Layer 0 holds layer 2's codes now: a layer change writes it back.
  std::string row_text;
  for (int i = 0; i < keymap().KEYMAP_SIZE; ++i) {
    row_text += "12";
  }
  const std::size_t before = LogLines(*form).size();
  QTest::keyClick(form->spinLayer, Qt::Key_Up);
  EXPECT_EQ(LogLinesAfter(*form, before),
            (TLines{"cmd=KMS " + row_text, "cmd=LAYER 1", "cmd=KMS?"}));
}

TEST_F(LayersMenuTest, ClearAndResetActOnTheLayerOnScreen) {
  const std::vector<uint8_t> layer0 = keymap().Keymap[0];
  ChooseFromLayersMenu(form->actLayersClear);
  EXPECT_EQ(keymap().Keymap[0], Row(0x00));
  EXPECT_EQ(Shown(0), 0x00);
  ChooseFromLayersMenu(form->actLayersReset);
  EXPECT_NE(keymap().Keymap[0], Row(0x00));  // the built-in keymap.h's layer 0
  EXPECT_EQ(form->UndoStack->undoText(), "Reset layer 0 to the firmware's default");
  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(keymap().Keymap[0], layer0);
}

}  // namespace
