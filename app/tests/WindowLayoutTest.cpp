// The window at any size: the keyboard drawing scales to its space and every key stays in
// view and answers where it is drawn; the extra height goes to the drawing; the controls
// fit the minimum size; the port box shows a whole entry.

#include <gtest/gtest.h>
#include <QComboBox>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolTip>

#include "app/WyKeyboardView.h"
#include "app/tests/AppTestSupport.h"

namespace {

class WindowLayoutTest : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so no test measures a window that
  // never appeared.
  void SetUp() override {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  // Resizes the window and lets its layouts follow.
  void ResizeTo(QSize size) {
    form->resize(size);
    QCoreApplication::processEvents();
    // A size below the window's minimum, or one the window system refuses, would otherwise go
    // unnoticed and the checks would describe some other size.
    ASSERT_EQ(form->size(), size);
  }

  TWyKeyPainter& painter() { return TForm1Access::KeyPainter(*form); }
  // The drawing's pixel at `at`, in the drawing's coordinates, at any scale.
  QColor DrawnPixel(QPoint at) {
    const QImage image = form->PaintBox1->grab().toImage();
    return image.pixelColor((QPointF(at) * image.devicePixelRatio()).toPoint());
  }
  double Scale() { return form->PaintBox1->KeyTransform().m11(); }

  std::shared_ptr<TFakeChannelState> channel = std::make_shared<TFakeChannelState>();
  std::unique_ptr<TForm1> form = MakeForm(channel);
  TErrorRecorder errors;
};

const QSize LargeWindow(1920, 1080);

TEST_F(WindowLayoutTest, EveryKeyIsInsideTheDrawingFromTheSmallestWindowToALargeOne) {
  struct TCase {
    QSize size;
    double min_scale;
    double max_scale;
  };
  // The bounds are inclusive. The smallest window has to shrink the drawing, the large one has to
  // enlarge it by at least 1.5, and the last, with equal bounds, has to stop exactly at MaxScale
  // however much room is left.
  const TCase cases[] = {
      {form->minimumSize(), 0.3, 0.99},
      {LargeWindow, 1.5, TKeyboardView::MaxScale},
      {{4000, 2400}, TKeyboardView::MaxScale, TKeyboardView::MaxScale},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
    ResizeTo(c.size);
    EXPECT_GE(Scale(), c.min_scale);
    EXPECT_LE(Scale(), c.max_scale);
    const QRectF drawing(form->PaintBox1->rect());
    for (int i = 0; i < static_cast<int>(painter().Objects.size()); ++i) {
      // Keys that are not visible are not drawn, so they may lie anywhere.
      if (painter().Objects[i]->Visible) {
        EXPECT_TRUE(drawing.contains(KeyArea(*form, i))) << "key " << i;
      }
    }
  }
}

TEST_F(WindowLayoutTest, ClicksTooltipsAndTheTintFindTheKeyWhereItIsDrawn) {
  for (const QSize size : {form->minimumSize(), LargeWindow}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    ResizeTo(size);
    ASSERT_NE(Scale(), 1.0);
    for (const int key : {0, 43, 95}) {
      const QPoint centre = KeyArea(*form, key).center().toPoint();
      QTest::mouseClick(form->PaintBox1, Qt::LeftButton, {}, centre);
      EXPECT_EQ(painter().SelectedKey, painter().Objects[key].get()) << "key " << key;

      painter().Objects[key]->Code = 0x41;
      QHelpEvent help(QEvent::ToolTip, centre, form->PaintBox1->mapToGlobal(centre));
      QCoreApplication::sendEvent(form->PaintBox1, &help);
      EXPECT_EQ(QToolTip::text().toStdString(), painter().FindKeycode(0x41)->KC_XX + " 0x41");
    }
    // The tint lies over the key under the pointer: a pixel inside the key changes.
    const QRectF key1 = KeyArea(*form, 1);
    const QPoint inside = (key1.topLeft() + QPointF(key1.width() / 6, key1.height() / 6)).toPoint();
    const QColor plain = DrawnPixel(inside);
    QTest::mouseMove(form->PaintBox1, inside);
    EXPECT_NE(DrawnPixel(inside), plain);
    QTest::mouseMove(form->PaintBox1, {1, 1});
  }
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(WindowLayoutTest, ExtraHeightGoesToTheDrawingAndTheSplitterStillMoves) {
  const int log_height = form->PanelBottom->height();
  const int middle_height = form->PanelMid->height();
  ResizeTo({form->width(), form->height() + 300});
  EXPECT_EQ(form->PanelBottom->height(), log_height);
  EXPECT_EQ(form->PanelMid->height(), middle_height + 300);

  // Dragging the handle between the middle and the log moves it.
  QSplitterHandle* handle = form->Splitter2->handle(1);
  const QPoint grip = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, {}, grip);
  QTest::mouseMove(handle, grip + QPoint(0, -100));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, -100));
  EXPECT_EQ(form->PanelBottom->height(), log_height + 100);
  // Of the 300 pixels gained, the drag upwards hands 100 to the log, which leaves 200 for the
  // middle.
  EXPECT_EQ(form->PanelMid->height(), middle_height + 200);
}

TEST_F(WindowLayoutTest, SmallestWindowFitsASmallScreenWithEveryControlWhole) {
  // A 1024 x 600 screen, less the window's frame, a title bar and a desktop panel.
  EXPECT_LE(form->minimumWidth(), 1024 - 16);
  EXPECT_LE(form->minimumHeight(), 600 - 80);
  ResizeTo(form->minimumSize());
  for (QFrame* panel : {form->Panel1, form->PanelCommands, form->PanelFiles}) {
    // Direct children only: geometry() is relative to the parent, so a deeper widget's rectangle
    // could not be compared with the panel's.
    for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      EXPECT_TRUE(panel->rect().contains(control->geometry()))
          << control->objectName().toStdString();
    }
  }
  EXPECT_GE(form->TrackBarR->width(), 100);
  EXPECT_GE(form->Memo1->height(), 50);
}

// Run at 125 %, 150 % and 200 % too (QT_SCALE_FACTOR, app/CMakeLists.txt): the text is laid
// out in the fonts of that scale.
TEST_F(WindowLayoutTest, AtTheSmallestSizeEveryCaptionFitsItsControl) {
  ResizeTo(form->minimumSize());
  for (QPushButton* button : form->findChildren<QPushButton*>()) {
    if (!button->isVisible())
      continue;
    QStyleOptionButton option;
    option.initFrom(button);
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + margin, button->width())
        << button->objectName().toStdString();
    EXPECT_LE(button->fontMetrics().height(), button->height())
        << button->objectName().toStdString();
  }
  for (QLabel* label : form->findChildren<QLabel*>()) {
    if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
      EXPECT_LE(label->minimumSizeHint().width(), label->width())
          << label->objectName().toStdString();
    }
  }
}

// The window's icon is drawn from the PNG that covers the screen's pixels, never enlarged.
TEST_F(WindowLayoutTest, TheIconFitsEveryPixelRatio) {
  for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
    SCOPED_TRACE(ratio);
    const QPixmap pixmap = form->windowIcon().pixmap(QSize(48, 48), ratio);
    EXPECT_EQ(pixmap.size(), QSize(48, 48) * ratio);
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(48, 48));
  }
}

TEST_F(WindowLayoutTest, AtTheUsualSizeThePortBoxShowsAWholeEntryAndTheSlidersTheirWidth) {
  for (QSlider* slider : {form->TrackBarR, form->TrackBarG, form->TrackBarB}) {
    // The slider's own y goes into the expected rectangle, so only x, width and height are tested.
    // The sliders end at 524 + 289 = 813, which leaves 16 pixels before the list at 829.
    EXPECT_EQ(slider->geometry(), QRect(524, slider->y(), 289, 25));
  }
  EXPECT_EQ(form->ListBoxLED->geometry(), QRect(829, 8, 200, 89));

  const QString entry = QStringLiteral("Orvane Labs Split Keyboard /dev/ttyACM0 (COM200)");
  form->cmbPortList->addItem(entry);
  QCoreApplication::processEvents();
  QStyleOptionComboBox option;
  option.initFrom(form->cmbPortList);
  // Asks the style for the part of the box that holds text, without frame and arrow, because the
  // full width of the box would promise more room than an entry gets.
  const QRect text_area = form->cmbPortList->style()->subControlRect(
      QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, form->cmbPortList);
  EXPECT_GE(text_area.width(), form->cmbPortList->fontMetrics().horizontalAdvance(entry));
}

}  // namespace
