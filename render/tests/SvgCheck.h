#pragma once
// What the render tests see in an SVG file: a strict XML parser's reading of it, and the
// picture librsvg draws from it.

#include <QImage>
#include <QString>
#include <QStringList>
#include <string>

// The view box and the text of every <text> element, as a strict XML parser reads the file.
// Any XML error fails the running test.
struct TSvgContents {
  QString ViewBox;
  QStringList Texts;
};
TSvgContents ParsedSvg(const std::string& file);

// Whether this test program can start rsvg-convert: a Linux program, which a Windows build
// of the tests (under Wine) cannot. Those tests are skipped there; Linux runs them.
bool CanRenderSvg();
#define SKIP_UNLESS_SVG_RENDERS()                                               \
  do {                                                                          \
    if (!CanRenderSvg())                                                        \
      GTEST_SKIP() << "rsvg-convert, a Linux program, draws SVG on Linux only"; \
  } while (false)

// The file as rsvg-convert draws it on white at one pixel per unit (72 dpi, the picture's
// units being points). Fails the running test, and is null, when rsvg-convert refuses it.
QImage RenderedSvg(const std::string& file);

// How many pixels of `image` are not white.
int DrawnPixels(const QImage& image);
