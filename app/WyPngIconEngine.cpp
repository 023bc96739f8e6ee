#include "app/WyPngIconEngine.h"

#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <utility>

TWyPngIconEngine::TWyPngIconEngine(std::map<int, QString> files) : FFiles(std::move(files)) {}

QPixmap TWyPngIconEngine::pixmap(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) {
  if (FFiles.empty())
    return QPixmap();
  auto file = FFiles.lower_bound(std::max(size.width(), size.height()));
  if (file == FFiles.end())
    file = std::prev(FFiles.end());
  QPixmap& pixmap = FPixmaps[file->first];
  if (pixmap.isNull()) {
    QImageReader reader(file->second, "png");
    reader.setAutoDetectImageFormat(false);
    pixmap = QPixmap::fromImageReader(&reader);
  }
  if (pixmap.width() > size.width() || pixmap.height() > size.height())
    return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return pixmap;
}

void TWyPngIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                             QIcon::State state) {
  painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
}

QList<QSize> TWyPngIconEngine::availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) {
  QList<QSize> sizes;
  for (const auto& [side, file] : FFiles)
    sizes << QSize(side, side);
  return sizes;
}

QIconEngine* TWyPngIconEngine::clone() const {
  return new TWyPngIconEngine(*this);
}
