// The drawing's colours on the window's palette: unchanged on a light one, readable on any
// dark one, with the outlines and legends keeping their hue.

#include <gtest/gtest.h>
#include <QApplication>
#include <QStyle>

#include "app/WyAppearance.h"
#include "app/WySchemeCanvas.h"
#include "keys/tests/RecordingCanvas.h"

namespace {

constexpr TAlphaColor Black = 0xFF000000;
constexpr TAlphaColor Red = 0xFFFF0000;
constexpr TAlphaColor Blue = 0xFF0000FF;

QPalette WindowPalette(QColor window, QColor text) {
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  return palette;
}

// What the canvas receives for the painter's outline and legend colours, in order.
std::vector<TAlphaColor> ShownColors(const QPalette& palette) {
  TRecordingCanvas recorded;
  TSchemeCanvas canvas(recorded, palette);
  canvas.SetStrokeColor(Black);
  canvas.DrawRect({45, 45, 85, 85}, 5, 5, AllCorners, 1, TCornerType::ctRound);
  canvas.SetStrokeColor(Red);
  canvas.SetFillColor(Blue);
  canvas.FillText({45, 45, 85, 85}, "Q", true, 1, false, TTextAlign::taCenter,
                  TTextAlign::taCenter);
  std::vector<TAlphaColor> colors;
  for (const TStrokeColorCall& call : recorded.Of<TStrokeColorCall>())
    colors.push_back(call.Color);
  for (const TFillColorCall& call : recorded.Of<TFillColorCall>())
    colors.push_back(call.Color);
  EXPECT_EQ(recorded.Of<TDrawRectCall>().size(), 1u);
  EXPECT_EQ(recorded.Of<TFillTextCall>().size(), 1u);
  return colors;
}

TEST(SchemeCanvasTest, ALightPaletteGetsThePaintersOwnColours) {
  for (const QPalette& palette :
       {QApplication::style()->standardPalette(), WindowPalette(Qt::white, Qt::black)}) {
    EXPECT_EQ(ShownColors(palette), (std::vector<TAlphaColor>{Black, Red, Blue}));
  }
}

TEST(SchemeCanvasTest, EveryDarkPaletteGetsReadableOutlinesAndLegendsOfTheSameHue) {
  const std::vector<QPalette> palettes = {
      TAppearance::DarkPalette(),
      WindowPalette(QColor(32, 35, 38), QColor(252, 252, 252)),  // KDE's Breeze Dark
      WindowPalette(QColor(30, 30, 60), QColor(220, 220, 220)),  // a dark blue window
      WindowPalette(QColor(60, 20, 20), QColor(230, 230, 230)),  // a dark red window
      WindowPalette(Qt::black, Qt::white),
  };
  for (const QPalette& palette : palettes) {
    const QColor window = palette.color(QPalette::Window);
    SCOPED_TRACE(window.name().toStdString());
    const std::vector<TAlphaColor> shown = ShownColors(palette);
    ASSERT_EQ(shown.size(), 3u);
    const QColor outline = QColor::fromRgba(shown[0]);
    const QColor selected = QColor::fromRgba(shown[1]);
    const QColor legend = QColor::fromRgba(shown[2]);
    EXPECT_EQ(outline, palette.color(QPalette::WindowText));
    EXPECT_GE(TSchemeCanvas::Contrast(selected, window), 3);
    EXPECT_GE(TSchemeCanvas::Contrast(legend, window), 4.5);
    // Red and blue are still red and blue, and opaque.
    EXPECT_EQ(selected.hsvHue(), 0);
    EXPECT_NEAR(legend.hsvHue(), 240, 2);
    EXPECT_EQ(selected.alpha(), 255);
    EXPECT_EQ(legend.alpha(), 255);
  }
}

TEST(SchemeCanvasTest, ContrastIsWcagsRatio) {
  EXPECT_DOUBLE_EQ(TSchemeCanvas::Contrast(Qt::black, Qt::white), 21);
  EXPECT_DOUBLE_EQ(TSchemeCanvas::Contrast(Qt::white, Qt::black), 21);
  EXPECT_DOUBLE_EQ(TSchemeCanvas::Contrast(Qt::gray, Qt::gray), 1);
  EXPECT_NEAR(TSchemeCanvas::Contrast(Qt::red, Qt::white), 4.0, 0.01);
  EXPECT_NEAR(TSchemeCanvas::Contrast(Qt::blue, Qt::white), 8.59, 0.01);
}

}  // namespace
