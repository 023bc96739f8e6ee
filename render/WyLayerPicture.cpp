#include "render/WyLayerPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "render/WyQtCanvas.h"
#include "render/WySvgCanvas.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyFileReplace.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"

namespace {

// Space around the keyboard, and the height of a PDF page's title line, in painter units.
constexpr int Border = 10;
constexpr int TitleHeight = 30;

// The size of the surface the visible keys need, with a border on every side.
QSize KeyboardSize(const TWyKeyPainter& painter) {
  const TRectF keys = painter.VisibleKeysBounds();
  return QSize(static_cast<int>(std::ceil(std::max(keys.Right, 0.0f))) + 2 * Border,
               static_cast<int>(std::ceil(std::max(keys.Bottom, 0.0f))) + 2 * Border);
}

// Shows keymap row `layer` on the painter's keys.
void ShowLayer(TWyKeyPainter& painter, const TWyKeymap& keymap, int32_t layer) {
  const auto& row = keymap.Keymap[layer];
  for (std::size_t i = 0; i < painter.Objects.size() && i < row.size(); ++i) {
    painter.Objects[i]->Code = row[i];
  }
}

void DrawKeys(QPainter& qpainter, const TWyKeyPainter& painter, QPoint origin) {
  qpainter.save();
  qpainter.translate(origin);
  TQtCanvas canvas(qpainter);
  painter.Draw(canvas);
  qpainter.restore();
}

void CheckDrawn(bool ok, const std::string& file_name) {
  if (!ok) {
    throw Exception(WyFormat(WyTr("WyLayerPicture", "cannot draw %1"), {file_name}));
  }
}

// Pictures are drawn into memory and then written whole, so a file that cannot be written
// fails with the system's reason and keeps what it held, and Qt has no file of its own to
// complain about.
void SaveBytes(const QByteArray& bytes, const std::string& file_name) {
  const std::string error =
      ReplaceFileContents(file_name, std::string_view(bytes.constData(), bytes.size()));
  if (!error.empty()) {
    throw EInOutError(WyFormat(WyTr("WyLayerPicture", "cannot write %1: %2"), {file_name, error}));
  }
}

QByteArray PngBytes(const TWyKeyPainter& painter, const std::string& file_name) {
  QImage image(KeyboardSize(painter), QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter qpainter(&image);
    DrawKeys(qpainter, painter, QPoint(Border, Border));
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  CheckDrawn(image.save(&buffer, "PNG"), file_name);
  return buffer.data();
}

QByteArray SvgBytes(const TWyKeyPainter& painter) {
  const QSize size = KeyboardSize(painter);
  TWySvgCanvas canvas(size.width(), size.height(), {Border, Border}, QGuiApplication::font());
  painter.Draw(canvas);
  return QByteArray::fromStdString(canvas.Document("Orvane keymap layer"));
}

QByteArray PdfBytes(TWyKeyPainter& painter, const TWyKeymap& keymap,
                    const std::vector<int32_t>& layers, const std::string& file_name) {
  const QSize keyboard = KeyboardSize(painter);
  const QSize page(keyboard.width(), keyboard.height() + TitleHeight);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  // One painter unit is one point, so pages have the keyboard's own size.
  writer.setResolution(72);
  writer.setPageLayout(QPageLayout(QPageSize(QSizeF(page), QPageSize::Point), QPageLayout::Portrait,
                                   QMarginsF(0, 0, 0, 0)));
  writer.setTitle(QStringLiteral("Orvane keymap"));
  QPainter qpainter;
  CheckDrawn(qpainter.begin(&writer), file_name);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (i > 0) {
      writer.newPage();
    }
    ShowLayer(painter, keymap, layers[i]);
    qpainter.setPen(Qt::black);
    qpainter.drawText(QRect(Border, 0, page.width() - 2 * Border, TitleHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Layer %1").arg(layers[i]));
    DrawKeys(qpainter, painter, QPoint(Border, TitleHeight + Border));
  }
  CheckDrawn(qpainter.end(), file_name);
  return buffer.data();
}

void CheckLayersExist(const TWyKeymap& keymap, const std::vector<int32_t>& layers,
                      const std::string& file_name) {
  if (layers.empty()) {
    throw Exception(WyFormat(WyTr("WyLayerPicture", "no layer to draw into %1"), {file_name}));
  }
  for (int32_t layer : layers) {
    if (layer < 0 || layer >= static_cast<int32_t>(keymap.Keymap.size())) {
      throw Exception(
          WyFormat(WyTr("WyLayerPicture", "layer %1 does not exist (the keymap has %2 layers)"),
                   {std::to_string(layer), std::to_string(keymap.Keymap.size())}));
    }
  }
}

void CheckLayers(const TWyKeymap& keymap, const std::vector<int32_t>& layers,
                 TWyPictureFormat format, const std::string& file_name) {
  CheckLayersExist(keymap, layers, file_name);
  if (format != TWyPictureFormat::pfPdf && layers.size() != 1) {
    throw Exception(
        WyFormat(WyTr("WyLayerPicture", "%1 holds one layer; a PDF holds several"), {file_name}));
  }
}

// ---- The stacked sheet

// How much finer than the window a stacked PNG is drawn, so that it prints sharp on A4.
constexpr int StackedPngScale = 3;
// An A4 page across, in points, and the margin kept free on it.
constexpr QSizeF A4Across(841.89, 595.28);
constexpr qreal PageMargin = 28;

// The labels of a stacked sheet are smaller than the window's, as a key holds up to four.
QFont StackedFont() {
  QFont font = QGuiApplication::font();
  font.setPointSizeF(font.pointSizeF() * 0.8);
  return font;
}

// Where each layer's legend lies on a key, as the painter places it.
const char* const PlaceNames[MaxStackedLayers] = {"middle", "top left", "bottom right",
                                                  "top right"};

// A stacked sheet: the line naming the colours, then the keys, with a border around both.
struct TStackedSheet {
  explicit TStackedSheet(const TWyKeyPainter& painter) : Keys(painter.VisibleKeysBounds()) {}
  QSize Size() const {
    return QSize(static_cast<int>(std::ceil(Keys.Width())) + 2 * Border,
                 static_cast<int>(std::ceil(Keys.Height())) + TitleHeight + 2 * Border);
  }
  // Where the painter's origin goes on the sheet.
  TPointF Origin() const { return {Border - Keys.Left, Border + TitleHeight - Keys.Top}; }
  TRectF Keys;
};

// The line above the keys: each layer's name and where on a key its labels are, in its
// colour.
void DrawColourLegend(TWyCanvas& canvas, const std::vector<int32_t>& layers, const TRectF& keys) {
  const float step = std::max(keys.Width(), 1.0f) / static_cast<float>(MaxStackedLayers);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    canvas.SetFillColor(StackedLayerColors[i]);
    const float left = keys.Left + step * static_cast<float>(i);
    canvas.FillText({left, keys.Top - TitleHeight, left + step, keys.Top},
                    "Layer " + std::to_string(layers[i]) + ": " + PlaceNames[i], false, 1, false,
                    TTextAlign::taLeading, TTextAlign::taCenter);
  }
}

void DrawStackedSheet(TWyCanvas& canvas, const TWyKeyPainter& painter, const TWyKeymap& keymap,
                      const std::vector<int32_t>& layers, const TStackedSheet& sheet) {
  std::vector<std::vector<uint8_t>> rows;
  for (int32_t layer : layers)
    rows.push_back(keymap.Keymap[layer]);
  DrawColourLegend(canvas, layers, sheet.Keys);
  painter.DrawStacked(canvas, rows);
}

// Draws the sheet with `qpainter` scaled by `scale`, its top-left corner at the painter's
// origin.
void DrawStackedSheet(QPainter& qpainter, qreal scale, const TWyKeyPainter& painter,
                      const TWyKeymap& keymap, const std::vector<int32_t>& layers) {
  const TStackedSheet sheet(painter);
  qpainter.setRenderHint(QPainter::Antialiasing);
  qpainter.scale(scale, scale);
  qpainter.translate(sheet.Origin().X, sheet.Origin().Y);
  qpainter.setFont(StackedFont());
  TQtCanvas canvas(qpainter);
  DrawStackedSheet(canvas, painter, keymap, layers, sheet);
}

QByteArray StackedPngBytes(const TWyKeyPainter& painter, const TWyKeymap& keymap,
                           const std::vector<int32_t>& layers, const std::string& file_name) {
  QImage image(TStackedSheet(painter).Size() * StackedPngScale, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter qpainter(&image);
    DrawStackedSheet(qpainter, StackedPngScale, painter, keymap, layers);
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  CheckDrawn(image.save(&buffer, "PNG"), file_name);
  return buffer.data();
}

QByteArray StackedSvgBytes(const TWyKeyPainter& painter, const TWyKeymap& keymap,
                           const std::vector<int32_t>& layers) {
  const TStackedSheet sheet(painter);
  TWySvgCanvas canvas(sheet.Size().width(), sheet.Size().height(), sheet.Origin(), StackedFont());
  DrawStackedSheet(canvas, painter, keymap, layers, sheet);
  return QByteArray::fromStdString(canvas.Document("Orvane keymap layers"));
}

QByteArray StackedPdfBytes(const TWyKeyPainter& painter, const TWyKeymap& keymap,
                           const std::vector<int32_t>& layers, const std::string& file_name) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(72);
  writer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
  writer.setTitle(QStringLiteral("Orvane keymap layers"));
  QPainter qpainter;
  CheckDrawn(qpainter.begin(&writer), file_name);
  // The sheet as large as the page takes it, in the middle of the page.
  const QSizeF sheet = TStackedSheet(painter).Size();
  const QSizeF room = A4Across - QSizeF(2 * PageMargin, 2 * PageMargin);
  const qreal scale = std::min(room.width() / sheet.width(), room.height() / sheet.height());
  qpainter.translate((A4Across.width() - sheet.width() * scale) / 2,
                     (A4Across.height() - sheet.height() * scale) / 2);
  DrawStackedSheet(qpainter, scale, painter, keymap, layers);
  CheckDrawn(qpainter.end(), file_name);
  return buffer.data();
}

// Pictures show no selected key; the keys' codes and the selection are put back when the
// picture is done, or failed.
class TKeyCodesKept {
 public:
  explicit TKeyCodesKept(TWyKeyPainter& painter)
      : FPainter(painter), FSelectedKey(painter.SelectedKey) {
    for (const auto& key : painter.Objects) {
      FCodes.push_back(key->Code);
    }
    painter.SelectedKey = nullptr;
  }
  ~TKeyCodesKept() {
    for (std::size_t i = 0; i < FCodes.size() && i < FPainter.Objects.size(); ++i) {
      FPainter.Objects[i]->Code = FCodes[i];
    }
    FPainter.SelectedKey = FSelectedKey;
  }
  TKeyCodesKept(const TKeyCodesKept&) = delete;
  TKeyCodesKept& operator=(const TKeyCodesKept&) = delete;

 private:
  TWyKeyPainter& FPainter;
  TWyKey* FSelectedKey;
  std::vector<uint8_t> FCodes;
};

}  // namespace

TWyPictureFormat PictureFormatOf(const std::string& file_name) {
  const std::size_t dot = file_name.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : UpperCase(file_name.substr(dot));
  if (extension == ".PNG") {
    return TWyPictureFormat::pfPng;
  }
  if (extension == ".SVG") {
    return TWyPictureFormat::pfSvg;
  }
  if (extension == ".PDF") {
    return TWyPictureFormat::pfPdf;
  }
  throw Exception(WyFormat(WyTr("WyLayerPicture", "%1: the picture must end in .png, .svg or .pdf"),
                           {file_name}));
}

void WriteLayerPicture(TWyKeyPainter& painter, const TWyKeymap& keymap,
                       const std::vector<int32_t>& layers, const std::string& file_name) {
  const TWyPictureFormat format = PictureFormatOf(file_name);
  CheckLayers(keymap, layers, format, file_name);
  const TKeyCodesKept kept(painter);
  if (format == TWyPictureFormat::pfPdf) {
    SaveBytes(PdfBytes(painter, keymap, layers, file_name), file_name);
    return;
  }
  ShowLayer(painter, keymap, layers[0]);
  SaveBytes(format == TWyPictureFormat::pfPng ? PngBytes(painter, file_name) : SvgBytes(painter),
            file_name);
}

void WriteStackedPicture(TWyKeyPainter& painter, const TWyKeymap& keymap,
                         const std::vector<int32_t>& layers, const std::string& file_name) {
  const TWyPictureFormat format = PictureFormatOf(file_name);
  CheckLayersExist(keymap, layers, file_name);
  if (layers.size() > MaxStackedLayers) {
    throw Exception(WyFormat(WyTr("WyLayerPicture", "a key shows at most %1 layers, not %2"),
                             {std::to_string(MaxStackedLayers), std::to_string(layers.size())}));
  }
  const TKeyCodesKept kept(painter);  // no key is shown selected
  switch (format) {
    case TWyPictureFormat::pfPng:
      SaveBytes(StackedPngBytes(painter, keymap, layers, file_name), file_name);
      break;
    case TWyPictureFormat::pfSvg:
      SaveBytes(StackedSvgBytes(painter, keymap, layers), file_name);
      break;
    case TWyPictureFormat::pfPdf:
      SaveBytes(StackedPdfBytes(painter, keymap, layers, file_name), file_name);
      break;
  }
}

TWyOffscreenGui::TWyOffscreenGui() {
  if (QGuiApplication::instance() == nullptr) {
    // Qt's own warnings (no XDG_RUNTIME_DIR, say) mean nothing to a program without a
    // window; its errors reach the user as exceptions. QT_LOGGING_RULES still shows them.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FApplication = std::make_unique<QGuiApplication>(FArgc, FArgv);
  }
}

TWyOffscreenGui::~TWyOffscreenGui() = default;
