// A laid-out text block draws the very pixels QPainter::drawText draws for the same text,
// box and flags, under the transforms the window and the pictures use.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>

#include "render/WyLayerPicture.h"
#include "render/WyQtTextBlock.h"

namespace {

class QtTextBlockTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { static TWyOffscreenGui gui; }
};

struct TTextCase {
  const char* Name;
  QString Text;
  QRectF Box;
  int Flags;
  Qt::LayoutDirection Direction = Qt::LeftToRight;
};

// `draw` on a white picture, antialiased, with the given transform.
template <typename TDraw>
QImage Picture(const QTransform& transform, const TDraw& draw) {
  QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setTransform(transform);
  painter.setPen(Qt::blue);
  draw(painter);
  return image;
}

TEST_F(QtTextBlockTest, DrawsWhatDrawTextDraws) {
  constexpr int Centred = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
  const TTextCase cases[] = {
      {"one word", "ESC", {10.3, 12.7, 37, 37}, Centred},
      {"two lines", "!\n1", {10, 10, 37, 37}, Centred},
      {"a carriage return", "Page\r\nUp", {10, 10, 37, 37}, Centred},
      {"wrapped words", "Left Shift Key", {10.5, 10.25, 37, 60}, Centred},
      {"taller than its box, clipped", "a\nb\nc\nd\ne\nf", {10, 10, 37, 37}, Centred},
      {"wider than its box, clipped", "Backspace", {20, 20, 12, 37}, Centred},
      {"top left", "Tab\tKey", {5, 5, 80, 50}, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap},
      {"bottom", "Fn", {5, 5, 40, 50}, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap},
      {"right to left", "ש ם", {10, 10, 37, 37}, Centred, Qt::RightToLeft},
      {"right to left, leading",
       "ab cd",
       {10, 10, 60, 37},
       Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap,
       Qt::RightToLeft},
      {"no clipping", "a\nb\nc\nd\ne", {10, 10, 37, 20}, Centred | Qt::TextDontClip},
  };
  const QTransform transforms[] = {QTransform(), QTransform::fromScale(0.63, 0.63),
                                   QTransform::fromScale(1.7, 1.7).translate(3.25, 1.5)};
  for (const TTextCase& c : cases) {
    for (const QTransform& transform : transforms) {
      const QImage expected = Picture(transform, [&](QPainter& painter) {
        painter.setLayoutDirection(c.Direction);
        painter.drawText(c.Box, c.Flags, c.Text);
      });
      const QImage drawn = Picture(transform, [&](QPainter& painter) {
        painter.setLayoutDirection(c.Direction);
        ASSERT_TRUE(TQtTextBlock::CanLayOut(c.Text, c.Flags, c.Direction, painter.font()));
        const TQtTextBlock block(c.Text, painter.font(), c.Box.size(), c.Flags, c.Direction);
        block.Draw(painter, c.Box.topLeft());
      });
      EXPECT_EQ(drawn, expected) << c.Name << ", scale " << transform.m11();
    }
  }
}

TEST_F(QtTextBlockTest, LeavesToDrawTextWhatItDoesNotLayOut) {
  const QFont plain;
  QFont underlined;
  underlined.setUnderline(true);
  constexpr int Wrapped = Qt::AlignHCenter | Qt::TextWordWrap;
  struct TCase {
    const char* Name;
    QString Text;
    int Flags;
    Qt::LayoutDirection Direction;
    const QFont& Font;
  };
  const TCase cases[] = {
      {"right aligned", "a", Qt::AlignRight | Qt::TextWordWrap, Qt::LeftToRight, plain},
      {"left aligned, right to left", "a", Qt::AlignLeft | Qt::TextWordWrap, Qt::RightToLeft,
       plain},
      {"one line", "a", Qt::AlignHCenter, Qt::LeftToRight, plain},
      {"mnemonic", "&a", Wrapped | Qt::TextShowMnemonic, Qt::LeftToRight, plain},
      {"length variants", QString("long") + QChar(0x9C) + "s", Wrapped, Qt::LeftToRight, plain},
      {"empty", "", Wrapped, Qt::LeftToRight, plain},
      {"underlined font", "a", Wrapped, Qt::LeftToRight, underlined},
  };
  for (const TCase& c : cases)
    EXPECT_FALSE(TQtTextBlock::CanLayOut(c.Text, c.Flags, c.Direction, c.Font)) << c.Name;
}

}  // namespace
