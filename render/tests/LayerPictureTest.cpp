// Pictures of the embedded keymap's layers: valid files of the keyboard's size, the keys'
// labels in them, one page per layer in a PDF, and the errors a caller can make.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "render/WyLayerPicture.h"
#include "render/tests/SvgCheck.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyResourceStream.h"

namespace {

namespace fs = std::filesystem;

class LayerPictureTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { static TWyOffscreenGui gui; }

  void SetUp() override {
    keymap.LoadSource("");
    painter.LoadKeyPos(TResourceStream("RC_keypos_csv"));
    TStringList dictionary;
    dictionary.SetText(TResourceStream("RC_keycode_dict_txt").Text());
    painter.LoadKeyCode(dictionary);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string File(const std::string& name) const { return (dir / name).string(); }

  // The visible keys' extent with a 10-unit border on every side.
  QSize ExpectedSize() const {
    float right = 0;
    float bottom = 0;
    for (const auto& key : painter.Objects) {
      if (key->Visible) {
        right = std::max(right, painter.GetKeyRect(*key).Right);
        bottom = std::max(bottom, painter.GetKeyRect(*key).Bottom);
      }
    }
    return QSize(static_cast<int>(std::ceil(right)) + 20, static_cast<int>(std::ceil(bottom)) + 20);
  }

  static QByteArray Contents(const std::string& file) {
    QFile f(QString::fromStdString(file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
    return f.readAll();
  }

  const fs::path dir = fs::temp_directory_path() / ("orvane-render-" + std::to_string(getpid()));
  TWyKeymap keymap;
  TWyKeyPainter painter;
};

TEST_F(LayerPictureTest, PngIsTheKeyboardOfOneLayer) {
  WriteLayerPicture(painter, keymap, {0}, File("layer.png"));

  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(File("layer.png")), "PNG"));
  EXPECT_EQ(image.size(), ExpectedSize());
  EXPECT_GT(ExpectedSize().width(), 100);
  EXPECT_GT(DrawnPixels(image), 1000) << "the keys are drawn on white";
}

TEST_F(LayerPictureTest, SvgIsTheKeyboardWithItsLabels) {
  keymap.Keymap[1][0] = 0xB3;  // TAB on the first key of layer 1 only
  WriteLayerPicture(painter, keymap, {1}, File("layer.SVG"));

  const TSvgContents svg = ParsedSvg(File("layer.SVG"));
  const QSize size = ExpectedSize();
  EXPECT_EQ(svg.ViewBox, QString("0 0 %1 %2").arg(size.width()).arg(size.height()));
  EXPECT_TRUE(svg.Texts.contains("ESC")) << "a label of the embedded layer";
  EXPECT_TRUE(svg.Texts.contains("TAB"));
  EXPECT_TRUE(svg.Texts.contains("~") && svg.Texts.contains("`")) << "a label of two lines";
  SKIP_UNLESS_SVG_RENDERS();
  const QImage rendered = RenderedSvg(File("layer.SVG"));
  EXPECT_EQ(rendered.size(), size);
  EXPECT_GT(DrawnPixels(rendered), 1000) << "the keys are drawn";
}

TEST_F(LayerPictureTest, SvgLabelsAreTextWhateverTheyHold) {
  // Markup characters and quotes stay text, control characters (which XML does not allow)
  // are left out, and bytes that are not UTF-8 become replacement characters.
  const std::string label = "<b>&amp;\"x'\x01\x1b]]>\xff";
  auto entry = std::make_unique<TWyKeycode>();
  entry->Load({"KC_ODD", "0xF0", label, "<second>"});
  painter.KeycodeTextDictionary[0xF0] = std::move(entry);
  keymap.Keymap[0][0] = 0xF0;
  WriteLayerPicture(painter, keymap, {0}, File("odd.svg"));

  const TSvgContents svg = ParsedSvg(File("odd.svg"));
  EXPECT_TRUE(svg.Texts.contains(QString::fromUtf8("<b>&amp;\"x']]>\uFFFD")))
      << svg.Texts.join('|').toStdString();
  EXPECT_TRUE(svg.Texts.contains("<second>"));
  SKIP_UNLESS_SVG_RENDERS();
  EXPECT_FALSE(RenderedSvg(File("odd.svg")).isNull());
}

TEST_F(LayerPictureTest, SvgOutlinesMatchThePngOfTurnedAndTwoRectangleKeys) {
  // Keys without labels, so the two pictures differ only in how their renderers smooth
  // lines: a plain key, an ISO Enter, and keys turned either way.
  SKIP_UNLESS_SVG_RENDERS();
  painter.Objects.clear();
  painter.LoadKeyPos(
      "-1,1,0,1,1\n-1,2.25,0,1.25,2,-0.25,0,1.5,1\n-1,1,2,1,1,30,1,2\n-1,4,2,1,2,-20,4,2\n");
  painter.KeycodeTextDictionary.clear();
  auto blank = std::make_unique<TWyKeycode>();
  blank->Load({"KC_BLANK", "0"});
  painter.KeycodeTextDictionary[0] = std::move(blank);
  std::fill(keymap.Keymap[0].begin(), keymap.Keymap[0].end(), 0);
  WriteLayerPicture(painter, keymap, {0}, File("shapes.png"));
  WriteLayerPicture(painter, keymap, {0}, File("shapes.svg"));

  const QImage png(QString::fromStdString(File("shapes.png")), "PNG");
  const QImage svg = RenderedSvg(File("shapes.svg"));
  ASSERT_EQ(svg.size(), png.size());
  int differing = 0;
  for (int y = 0; y < png.height(); ++y) {
    for (int x = 0; x < png.width(); ++x) {
      differing += std::abs(qGray(png.pixel(x, y)) - qGray(svg.pixel(x, y))) > 32;
    }
  }
  EXPECT_GT(DrawnPixels(png), 500);
  EXPECT_LT(differing, DrawnPixels(png) / 10) << "of " << DrawnPixels(png) << " drawn pixels";
}

// Three layers on one sheet: layer 1 gives the first key F1 and the second the first layer's
// own code, layer 2 the first key TAB.
TEST_F(LayerPictureTest, StackedSheetShowsEveryLayerOnEachKey) {
  keymap.Keymap[1][0] = 0x81;                 // F1: shown in the top-left corner
  keymap.Keymap[1][1] = keymap.Keymap[0][1];  // the same as layer 0: left out
  keymap.Keymap[2][0] = 0xB3;                 // TAB: bottom right
  WriteStackedPicture(painter, keymap, {0, 1, 2}, File("sheet.svg"));
  const TSvgContents svg = ParsedSvg(File("sheet.svg"));
  for (const char* text :
       {"Layer 0: middle", "Layer 1: top left", "Layer 2: bottom right", "ESC", "F1", "TAB"})
    EXPECT_TRUE(svg.Texts.contains(text)) << text;
  EXPECT_EQ(svg.Texts.count("ESC"), 1) << "the second key's layer 1 is layer 0's own";
  const QByteArray text = Contents(File("sheet.svg"));
  EXPECT_TRUE(text.contains("fill=\"#c04a00\"")) << "layer 1 in its colour";
  EXPECT_TRUE(text.contains("fill=\"#007a52\"")) << "layer 2 in its colour";

  WriteStackedPicture(painter, keymap, {0, 1, 2}, File("sheet.png"));
  QImage png;
  ASSERT_TRUE(png.load(QString::fromStdString(File("sheet.png")), "PNG"));
  // The keys from their top-left one, the line of colours above them, three times as fine.
  const QSize from_the_keys = ExpectedSize() - QSize(45, 45);
  EXPECT_EQ(png.size(), (from_the_keys + QSize(0, 30)) * 3);

  WriteStackedPicture(painter, keymap, {2, 0}, File("sheet.pdf"));
  const QByteArray pdf = Contents(File("sheet.pdf"));
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page>") +
                pdf.count("/Type /Page "),
            1);
  const int box = pdf.indexOf("/MediaBox");
  ASSERT_GE(box, 0);
  EXPECT_TRUE(pdf.mid(box, 40).contains("[0 0 842")) << pdf.mid(box, 40).toStdString();
}

TEST_F(LayerPictureTest, StackedSheetErrors) {
  const struct {
    std::vector<int32_t> Layers;
    const char* Message;
  } cases[] = {
      {{}, "no layer to draw into "},
      {{0, 1, 2, 0, 1}, "a key shows at most 4 layers, not 5"},
      {{3}, "layer 3 does not exist (the keymap has 3 layers)"},
  };
  for (const auto& c : cases) {
    try {
      WriteStackedPicture(painter, keymap, c.Layers, File("sheet.svg"));
      ADD_FAILURE() << c.Message;
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().starts_with(c.Message)) << e.Message();
    }
  }
  EXPECT_FALSE(fs::exists(File("sheet.svg")));
}

TEST_F(LayerPictureTest, PdfHasOnePagePerLayer) {
  WriteLayerPicture(painter, keymap, {0, 1, 2}, File("all.pdf"));

  const QByteArray pdf = Contents(File("all.pdf"));
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page>") +
                pdf.count("/Type /Page "),
            3);
}

TEST_F(LayerPictureTest, SelectedKeyIsNotDrawnAndKeysAreAsBeforeAfterwards) {
  WriteLayerPicture(painter, keymap, {0}, File("plain.svg"));
  painter.Objects[0]->Code = 0x41;
  painter.SelectedKey = painter.Objects[1].get();
  WriteLayerPicture(painter, keymap, {0}, File("selected.svg"));

  EXPECT_EQ(Contents(File("selected.svg")), Contents(File("plain.svg")));
  EXPECT_EQ(painter.Objects[0]->Code, 0x41);
  EXPECT_EQ(painter.SelectedKey, painter.Objects[1].get());
}

TEST_F(LayerPictureTest, RefusesWhatItCannotDraw) {
  struct TCase {
    std::vector<int32_t> Layers;
    std::string File;
    std::string Message;
  };
  const TCase cases[] = {
      {{0}, File("layer.bmp"), "must end in .png, .svg or .pdf"},
      {{0, 1}, File("layer.png"), "holds one layer"},
      {{}, File("layer.pdf"), "no layer"},
      {{3}, File("layer.svg"), "layer 3 does not exist (the keymap has 3 layers)"},
      {{0}, File("no-such-dir/layer.png"), "cannot write"},
      {{0}, File("no-such-dir/layer.pdf"), "cannot write"},
  };
  for (const TCase& c : cases) {
    try {
      WriteLayerPicture(painter, keymap, c.Layers, c.File);
      ADD_FAILURE() << c.File << " was written";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message();
    }
  }
}

}  // namespace
