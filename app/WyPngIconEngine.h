#pragma once
// An icon drawn from PNG files of several sizes, each file read only when a size it serves
// is first asked for, and read by Qt's own PNG reader alone: QIcon's own file loading reads
// every size at once, and first asks every image format plugin, which loads them all (Qt
// Svg with one of them). For the window's icon, which starts with the program.

#include <QIconEngine>
#include <QPixmap>
#include <QString>
#include <map>

class TWyPngIconEngine : public QIconEngine {
 public:
  // `files` gives each size's PNG by the size's side in pixels.
  explicit TWyPngIconEngine(std::map<int, QString> files);
  // The file of the smallest size that covers `size`, or the largest, shrunk to fit `size`.
  // One look for every mode and state.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
  QIconEngine* clone() const override;

 private:
  std::map<int, QString> FFiles;
  std::map<int, QPixmap> FPixmaps;  // the files read so far, by side
};
