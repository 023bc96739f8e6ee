// Pictures of the embedded keymap's layers: valid files of the keyboard's size, the keys'
// labels in them, one page per layer in a PDF, and the errors a caller can make.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "render/WyLayerPicture.h"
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
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      drawn += image.pixel(x, y) != qRgb(255, 255, 255);
    }
  }
  EXPECT_GT(drawn, 1000) << "the keys are drawn on white";
}

TEST_F(LayerPictureTest, SvgHoldsTheKeysLabels) {
  keymap.Keymap[1][0] = 0xB3;  // TAB on the first key of layer 1 only
  WriteLayerPicture(painter, keymap, {1}, File("layer.SVG"));

  const QByteArray svg = Contents(File("layer.SVG"));
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.viewBox().size(), ExpectedSize());
  EXPECT_TRUE(svg.contains(">ESC<")) << "a label of the embedded layer";
  EXPECT_TRUE(svg.contains(">TAB<"));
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
