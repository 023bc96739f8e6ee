#include "render/tests/SvgCheck.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QXmlStreamReader>

TSvgContents ParsedSvg(const std::string& file) {
  QFile f(QString::fromStdString(file));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
  TSvgContents contents;
  QXmlStreamReader xml(&f);
  while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
    if (xml.isStartElement() && xml.name() == u"svg") {
      contents.ViewBox = xml.attributes().value("viewBox").toString();
    } else if (xml.isStartElement() && xml.name() == u"text") {
      contents.Texts << xml.readElementText();
    }
  }
  EXPECT_FALSE(xml.hasError()) << file << " line " << xml.lineNumber() << ": "
                               << xml.errorString().toStdString();
  return contents;
}

bool CanRenderSvg() {
  return QSysInfo::kernelType() != QLatin1String("winnt");
}

QImage RenderedSvg(const std::string& file) {
  const QString png = QString::fromStdString(file + ".png");
  QProcess rsvg;
  rsvg.start("rsvg-convert", {"--dpi-x", "72", "--dpi-y", "72", "--background-color", "white",
                              "--output", png, QString::fromStdString(file)});
  EXPECT_TRUE(rsvg.waitForFinished()) << "rsvg-convert (scripts/install-deps installs it)";
  EXPECT_EQ(rsvg.exitCode(), 0);
  EXPECT_EQ(rsvg.readAllStandardError().toStdString(), "");
  return rsvg.exitCode() == 0 ? QImage(png, "PNG") : QImage();
}

int DrawnPixels(const QImage& image) {
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      drawn += image.pixel(x, y) != qRgb(255, 255, 255);
    }
  }
  return drawn;
}
