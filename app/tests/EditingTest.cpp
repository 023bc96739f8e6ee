// The keymap editing view: clicks on the keyboard, assigning keycodes, the filter,
// "Copy From" and the LED list.

#include <gtest/gtest.h>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <cmath>

#include "app/WyErrorReport.h"
#include "app/WyKeyboardView.h"
#include "app/WyTabStopDelegate.h"
#include "app/tests/AppTestSupport.h"
#include "runtime/WySysUtils.h"

namespace {

class EditingTest : public testing::Test {
 protected:
  void SetUp() override {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  TWyKeyPainter& painter() { return TForm1Access::KeyPainter(*form); }
  TWyKeymap& keymap() { return TForm1Access::Keymap(*form); }

  // Clicks the drawing where it shows `at` (painter units); returns the log line the click
  // gives: the clicked pixel in painter units, to a tenth.
  std::string ClickKeyboard(QPointF at) {
    const QPoint pixel = DrawingPoint(*form, at);
    QTest::mouseClick(form->PaintBox1, Qt::LeftButton, {}, pixel);
    const QPointF clicked = form->PaintBox1->KeyTransform().inverted().map(QPointF(pixel));
    auto tenth = [](double value) { return FloatToStr(std::round(value * 10) / 10); };
    return "x=" + tenth(clicked.x()) + " y=" + tenth(clicked.y());
  }

  void DoubleClickKeycode(int row) {
    QListWidgetItem* item = form->lbKeycode->item(row);
    form->lbKeycode->scrollToItem(item);
    const QPoint center = form->lbKeycode->visualItemRect(item).center();
    QTest::mouseClick(form->lbKeycode->viewport(), Qt::LeftButton, {}, center);
    QTest::mouseDClick(form->lbKeycode->viewport(), Qt::LeftButton, {}, center);
  }

  int RowOf(const char* line_start) {
    for (int row = 0; row < form->lbKeycode->count(); ++row) {
      if (form->lbKeycode->item(row)->text().startsWith(QString::fromUtf8(line_start))) {
        return row;
      }
    }
    return -1;
  }

  std::vector<uint8_t> ViewCodes() {
    std::vector<uint8_t> codes;
    for (const auto& key : painter().Objects) {
      codes.push_back(key->Code);
    }
    return codes;
  }

  // A strip over the left edge of key `index`, clear of its corners.
  QRect LeftEdge(int index) {
    const QRect area = KeyArea(*form, index).toRect();
    return {area.left() - 2, area.top() + 10, 5, area.height() - 20};
  }

  // Whether any pixel of the drawing in `area` (the drawing's coordinates) is clearly red,
  // at any scale.
  bool HasRedIn(QRect area) {
    const QImage image = form->PaintBox1->grab().toImage();
    const double ratio = image.devicePixelRatio();
    const QRect pixels =
        QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toRect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
      for (int x = pixels.left(); x <= pixels.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > c.green() + 80 && c.red() > c.blue() + 80) {
          return true;
        }
      }
    }
    return false;
  }

  std::shared_ptr<TFakeChannelState> channel = std::make_shared<TFakeChannelState>();
  std::unique_ptr<TForm1> form = MakeForm(channel);
  TErrorRecorder errors;
};

TEST_F(EditingTest, ClickOnAKeyLogsItAndOutlinesItInRed) {
  const std::size_t before = LogLines(*form).size();
  const std::string clicked = ClickKeyboard({50, 50});
  EXPECT_EQ(LogLinesAfter(*form, before),
            (std::vector<std::string>{clicked, std::to_string(painter().Objects[0]->Code)}));
  EXPECT_EQ(painter().SelectedKey, painter().Objects[0].get());
  EXPECT_TRUE(HasRedIn(LeftEdge(0)));
  EXPECT_FALSE(HasRedIn(LeftEdge(1)));

  // A press between two keys logs only the coordinates and clears the selection.
  const std::size_t after_first = LogLines(*form).size();
  const std::string between = ClickKeyboard({87.5, 50});
  EXPECT_EQ(LogLinesAfter(*form, after_first), (std::vector<std::string>{between}));
  EXPECT_EQ(painter().SelectedKey, nullptr);
  EXPECT_FALSE(HasRedIn(LeftEdge(0)));
}

TEST_F(EditingTest, ClickPositionIsLoggedWithTheUsersDecimalSeparator) {
  struct TCase {
    QLocale locale;
    QPointF position;
    const char* line;
  };
  const QLocale german(QLocale::German, QLocale::Germany);
  const TCase cases[] = {
      {QLocale::c(), {50.5, 7.25}, "x=50.5 y=7.25"},
      {german, {50.5, 7.25}, "x=50,5 y=7,25"},
      {german, {50, 50}, "x=50 y=50"},
  };
  const QLocale previous;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    QLocale::setDefault(c.locale);
    const std::size_t before = LogLines(*form).size();
    Guard([&] { form->PaintBox1MouseDown(c.position); });
    EXPECT_EQ(LogLinesAfter(*form, before).front(), c.line);
  }
  QLocale::setDefault(previous);
}

TEST_F(EditingTest, DoubleClickAssignsTheCodeAndCommitsTheWholeView) {
  ClickKeyboard({50, 50});
  // A code shown but not yet committed (as after "Copy From") is committed with it.
  painter().Objects[7]->Code = 0x99;
  DoubleClickKeycode(RowOf("KC_A\t"));
  EXPECT_EQ(painter().Objects[0]->Code, 0x41);
  std::vector<uint8_t> row0 = keymap().Keymap[0];
  row0.resize(painter().Objects.size());
  EXPECT_EQ(row0, ViewCodes());
  EXPECT_EQ(keymap().Keymap[0][7], 0x99);
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(EditingTest, DoubleClickWithoutSelectedKeyChangesNothing) {
  const auto row0 = keymap().Keymap[0];
  const std::size_t before = LogLines(*form).size();
  DoubleClickKeycode(RowOf("KC_A\t"));
  EXPECT_EQ(keymap().Keymap[0], row0);
  EXPECT_EQ(LogLines(*form).size(), before);
}

TEST_F(EditingTest, UnreadableKeycodeLineIsReportedAndNothingCommitted) {
  struct TCase {
    const char* line;
  };
  for (const TCase& c : {TCase{"KC_ONLY_NAME"}, TCase{"KC_BAD\tzz A"}}) {
    SCOPED_TRACE(c.line);
    errors.Messages.clear();
    TForm1Access::KeycodeDictText(*form).Add(c.line);
    form->Edit2->setText(QString::fromUtf8(c.line).section(QLatin1Char('\t'), 0, 0));
    ASSERT_EQ(form->lbKeycode->count(), 1);
    ClickKeyboard({50, 50});
    const uint8_t code = painter().Objects[0]->Code;
    painter().Objects[7]->Code = 0x99;
    const auto row0 = keymap().Keymap[0];
    DoubleClickKeycode(0);
    EXPECT_EQ(errors.Messages.size(), 1u);
    EXPECT_EQ(painter().Objects[0]->Code, code);
    EXPECT_EQ(keymap().Keymap[0], row0);
  }
}

TEST_F(EditingTest, FilterIgnoresLetterCaseAndClearingRestoresTheList) {
  auto listed = [this] {
    std::vector<std::string> lines;
    for (int row = 0; row < form->lbKeycode->count(); ++row) {
      lines.push_back(form->lbKeycode->item(row)->text().toStdString());
    }
    return lines;
  };
  const auto all = listed();
  for (const char* filter : {"arrow", "kc_f1", "page", "0x4"}) {
    SCOPED_TRACE(filter);
    form->Edit2->clear();
    QTest::keyClicks(form->Edit2, filter);
    const auto small = listed();
    form->Edit2->setText(QString::fromUtf8(filter).toUpper());
    EXPECT_EQ(listed(), small);
    EXPECT_FALSE(small.empty());
    EXPECT_LT(small.size(), all.size());
  }
  form->Edit2->clear();
  EXPECT_EQ(listed(), all);
}

TEST_F(EditingTest, CopyFromShowsTheSourceLayerUntilTheNextAssignment) {
  for (int i = 0; i < keymap().KEYMAP_SIZE; ++i) {
    keymap().Keymap[2][i] = static_cast<uint8_t>(0x10 + i);
  }
  const auto row0 = keymap().Keymap[0];
  form->spinCopy->setValue(2);
  Guard([&] { form->btnCopyClick(); });
  EXPECT_EQ(painter().Objects[5]->Code, 0x15);
  EXPECT_EQ(keymap().Keymap[0], row0);

  ClickKeyboard({50, 50});
  DoubleClickKeycode(RowOf("KC_ESC"));
  auto expected = keymap().Keymap[2];
  expected[0] = 0xB1;
  EXPECT_EQ(keymap().Keymap[0], expected);
}

TEST_F(EditingTest, LedListOffersAllAndTwoLedsPerPixel) {
  ASSERT_EQ(keymap().NUMPIXELS, 6);
  ASSERT_EQ(form->ListBoxLED->count(), 13);
  EXPECT_EQ(form->ListBoxLED->item(0)->text(), "All");
  EXPECT_EQ(form->ListBoxLED->item(1)->text(), "LED1");
  EXPECT_EQ(form->ListBoxLED->item(12)->text(), "LED12");
  EXPECT_EQ(form->ListBoxLED->currentRow(), 0);
}

TEST(TabStops, ExpandToEightColumnStops) {
  EXPECT_EQ(ExpandTabs("KC_NONE\t\t0x00 A", 8), "KC_NONE         0x00 A");
  EXPECT_EQ(ExpandTabs("KC_RETURN\t0xB0 Enter", 8), "KC_RETURN       0xB0 Enter");
  EXPECT_EQ(ExpandTabs("\tx", 8), "        x");
}

}  // namespace
