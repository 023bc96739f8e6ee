// The SVG canvas against the QPainter canvas: the same calls make the same picture, the one
// drawn by librsvg from the SVG, the other by Qt at the SVG's one pixel per point.

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "render/WyLayerPicture.h"
#include "render/WyQtCanvas.h"
#include "render/WySvgCanvas.h"
#include "render/tests/SvgCheck.h"

namespace {

namespace fs = std::filesystem;

constexpr int Side = 120;
using TDrawing = std::function<void(TWyCanvas&)>;

class SvgCanvasTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { static TWyOffscreenGui gui; }
  void SetUp() override {
    SKIP_UNLESS_SVG_RENDERS();
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // `draw` on the QPainter canvas of a white image at 72 dpi.
  static QImage QtPicture(const TDrawing& draw) {
    QImage image(Side, Side, QImage::Format_ARGB32);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    QPainter qpainter(&image);
    TQtCanvas canvas(qpainter);
    draw(canvas);
    return image;
  }

  // `draw` on the SVG canvas, in the application's font as the picture export sets text, as
  // librsvg draws it.
  QImage SvgPicture(const TDrawing& draw) const {
    TWySvgCanvas canvas(Side, Side, {0, 0}, QGuiApplication::font());
    draw(canvas);
    const std::string file = (dir / "canvas.svg").string();
    QFile out(QString::fromStdString(file));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(canvas.Document("canvas")));
    out.close();
    ParsedSvg(file);
    return RenderedSvg(file);
  }

  const fs::path dir = fs::temp_directory_path() / ("orvane-svg-" + std::to_string(getpid()));
};

// The smallest rectangle around the pixels that are not white.
QRect InkBounds(const QImage& image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 160)
        bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

TEST_F(SvgCanvasTest, OutlinesInTranslucentColoursAndWithSomeCornersRound) {
  const TDrawing draw = [](TWyCanvas& canvas) {
    canvas.SetStrokeColor(0x80FF0000);  // half-transparent red
    canvas.DrawRect({10, 10, 60, 50}, 12, 12, crTopLeft | crBottomRight, 1, TCornerType::ctRound);
    canvas.SetStrokeColor(0xFF008000);
    canvas.DrawRect({70, 10, 110, 50}, 8, 8, AllCorners, 0.5, TCornerType::ctRound);
    canvas.SetRotation(25, {60, 90});
    canvas.SetStrokeColor(0xFF0000FF);
    canvas.DrawPolygon({{30, 70}, {90, 70}, {90, 110}, {50, 110}, {50, 90}, {30, 90}}, 0, 1);
    canvas.SetRotation(0, {});
    canvas.DrawRect({5, 100, 25, 115}, 0, 0, 0, 1, TCornerType::ctRound);
  };
  const QImage qt = QtPicture(draw);
  const QImage svg = SvgPicture(draw);
  ASSERT_EQ(svg.size(), qt.size());
  int differing = 0;
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; ++x) {
      const QRgb a = qt.pixel(x, y);
      const QRgb b = svg.pixel(x, y);
      differing += std::abs(qRed(a) - qRed(b)) > 32 || std::abs(qGreen(a) - qGreen(b)) > 32 ||
                   std::abs(qBlue(a) - qBlue(b)) > 32;
    }
  }
  EXPECT_GT(DrawnPixels(qt), 300);
  // The renderers smooth edges differently: a few pixels along them differ.
  EXPECT_LT(differing, DrawnPixels(qt) / 40) << "of " << DrawnPixels(qt) << " drawn pixels";
}

// An ISO Enter's outline with round corners, outer and inner, as the key painter draws it.
TEST_F(SvgCanvasTest, PolygonsWithRoundCornersAsQPainterDrawsThem) {
  const TDrawing draw = [](TWyCanvas& canvas) {
    canvas.SetStrokeColor(claBlack);
    canvas.DrawPolygon({{20, 20}, {100, 20}, {100, 100}, {50, 100}, {50, 60}, {20, 60}}, 8, 1);
  };
  const QImage qt = QtPicture(draw);
  const QImage svg = SvgPicture(draw);
  ASSERT_EQ(svg.size(), qt.size());
  int differing = 0;
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; ++x)
      differing += std::abs(qGray(qt.pixel(x, y)) - qGray(svg.pixel(x, y))) > 64;
  }
  EXPECT_EQ(InkBounds(svg), InkBounds(qt));
  EXPECT_EQ(qt.pixel(20, 20), qRgb(255, 255, 255)) << "the corner is round";
  EXPECT_LT(differing, DrawnPixels(qt) / 40) << "of " << DrawnPixels(qt) << " drawn pixels";
}

TEST_F(SvgCanvasTest, TextSitsWhereQPainterPutsItInTheRectangle) {
  struct TCase {
    const char* Text;
    TRectF Rect;
    TTextAlign Horizontal, Vertical;
    bool RightToLeft;
  };
  using enum TTextAlign;
  const TCase cases[] = {
      {"Page\r\nUp", {20, 20, 100, 100}, taCenter, taCenter, false},
      {"Page\r\nUp", {20, 20, 100, 100}, taLeading, taLeading, false},
      {"Page\r\nUp", {20, 20, 100, 100}, taTrailing, taTrailing, false},
      {"Page\r\nUp", {20, 20, 100, 100}, taLeading, taCenter, true},
      {"Print Screen SysRq key", {40, 20, 80, 100}, taCenter, taCenter, false},  // wraps
      {"Wide label in a narrow key", {50, 30, 70, 90}, taCenter, taLeading, false},
  };
  for (const TCase& c : cases) {
    const TDrawing draw = [&c](TWyCanvas& canvas) {
      canvas.SetFillColor(claBlack);
      canvas.FillText(c.Rect, c.Text, true, 1, c.RightToLeft, c.Horizontal, c.Vertical);
    };
    const QRect qt = InkBounds(QtPicture(draw));
    const QRect svg = InkBounds(SvgPicture(draw));
    SCOPED_TRACE(std::string(c.Text) + " horizontal " + std::to_string(int(c.Horizontal)) +
                 " vertical " + std::to_string(int(c.Vertical)));
    ASSERT_FALSE(qt.isEmpty());
    EXPECT_NEAR(svg.left(), qt.left(), 2);
    EXPECT_NEAR(svg.right(), qt.right(), 2);
    EXPECT_NEAR(svg.top(), qt.top(), 2);
    EXPECT_NEAR(svg.bottom(), qt.bottom(), 2);
  }
}

}  // namespace
