// The window follows the desktop's colour scheme: under a private session bus a stand-in for
// the desktop portal (FakePortal.cpp) says dark or light, at start and while the window runs,
// and the window's palette, style and keyboard drawing follow it, with the drawing's outlines
// and legends standing out from its background in both schemes.

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/WyAppearance.h"
#include "app/WyKeyboardView.h"
#include "app/WySchemeCanvas.h"
#include "app/tests/AppTestSupport.h"

namespace {

// The fake portal on the test's session bus, serving `value` until it is told another.
class TFakePortal {
 public:
  explicit TFakePortal(const QStringList& arguments) {
    FProcess.start(QStringLiteral(ORVANE_FAKE_PORTAL), arguments);
    EXPECT_TRUE(FProcess.waitForReadyRead(10000)) << FProcess.errorString().toStdString();
    EXPECT_EQ(FProcess.readLine().trimmed().toStdString(), "ready");
  }
  ~TFakePortal() {
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(5000))
      FProcess.kill();
    FProcess.waitForFinished();
  }
  // Serves `line` (see FakePortal.cpp) and announces it.
  void Send(const char* line) {
    FProcess.write(QByteArray(line) + "\n");
    ASSERT_TRUE(FProcess.waitForReadyRead(5000));
    ASSERT_EQ(FProcess.readLine().trimmed().toStdString(), "sent");
  }

 private:
  QProcess FProcess;
};

class ColorSchemeTest : public testing::Test {
 protected:
  ~ColorSchemeTest() override {
    QApplication::setStyle(FStyle);
    QApplication::setPalette(FPalette);
  }

  // A window as the program starts it, with the desktop's scheme applied.
  void Start() {
    appearance = std::make_unique<TAppearance>();
    form = MakeForm(channel);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  // The highest contrast against the drawing's background among the pixels of `area` (in
  // the drawing's coordinates): the colour of the line or glyph drawn there.
  double BestContrast(QRectF area) {
    const QImage image = form->PaintBox1->grab().toImage();
    const double ratio = image.devicePixelRatio();
    const QColor background = form->PaintBox1->palette().color(QPalette::Window);
    const QRect pixels = QRectF(area.topLeft() * ratio, area.bottomRight() * ratio).toRect();
    double best = 1;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
      for (int x = pixels.left(); x <= pixels.right(); ++x)
        best = std::max(best, TSchemeCanvas::Contrast(image.pixelColor(x, y), background));
    }
    return best;
  }

  // The top edge of key `index`: its outline and nothing else.
  double OutlineContrast(int index) {
    const QRectF key = KeyArea(*form, index);
    return BestContrast(QRectF(key.center().x() - 4, key.top() - 2, 8, 4));
  }
  double LegendContrast(int index) {
    return BestContrast(KeyArea(*form, index).adjusted(3, 3, -3, -3));
  }

  // Dark, as the window shows it: the application's palette, and the drawing's outlines.
  void ExpectScheme(bool dark) {
    EXPECT_EQ(appearance->Dark(), dark);
    EXPECT_EQ(TAppearance::IsDarkPalette(QApplication::palette()), dark);
    // The widgets take the application's palette as their events come.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return TAppearance::IsDarkPalette(form->PaintBox1->palette()) == dark; }));
    if (dark) {
      EXPECT_EQ(QApplication::style()->name().toStdString(), "fusion");
    }
    // Key 0 unselected, key 1 selected: the black and the red outline, and the blue legend.
    QTest::mouseClick(form->PaintBox1, Qt::LeftButton, {}, KeyArea(*form, 1).center().toPoint());
    QTest::mouseMove(form->PaintBox1, {1, 1});
    EXPECT_GE(OutlineContrast(0), 3);
    EXPECT_GE(OutlineContrast(1), 3);
    EXPECT_GE(LegendContrast(0), 4.5);
  }

  std::unique_ptr<TAppearance> appearance;
  std::shared_ptr<TFakeChannelState> channel = std::make_shared<TFakeChannelState>();
  std::unique_ptr<TForm1> form;
  TErrorRecorder errors;

 private:
  QString FStyle = QApplication::style()->name();
  QPalette FPalette = QApplication::palette();
};

TEST_F(ColorSchemeTest, StartsDarkWhenTheDesktopPrefersDarkAndTurnsWithIt) {
  TFakePortal portal({"1"});
  Start();
  {
    SCOPED_TRACE("dark at start");
    ExpectScheme(true);
  }
  portal.Send("2");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !appearance->Dark(); }));
  {
    SCOPED_TRACE("turned light");
    ExpectScheme(false);
  }
  portal.Send("1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return appearance->Dark(); }));
  {
    SCOPED_TRACE("turned dark again");
    ExpectScheme(true);
  }
  EXPECT_TRUE(errors.Messages.empty());
}

// Pictures are for paper: the same files in either scheme.
TEST_F(ColorSchemeTest, ExportedPicturesAreTheSameInBothSchemes) {
  QTemporaryDir dir;
  std::string chosen;
  const auto export_picture = [&](const std::string& name) {
    chosen = dir.filePath(QString::fromStdString(name)).toStdString();
    QTest::mouseClick(form->btnExportPicture, Qt::LeftButton);
    std::ifstream in(chosen, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  TFakePortal portal({"1"});
  Start();
  form->RunFileDialog = [&](QFileDialog&) { return std::optional<std::string>(chosen); };
  ASSERT_TRUE(appearance->Dark());
  const std::string dark_png = export_picture("dark.png");
  const std::string dark_svg = export_picture("dark.svg");
  portal.Send("2");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !appearance->Dark(); }));
  EXPECT_FALSE(dark_png.empty());
  EXPECT_EQ(export_picture("light.png"), dark_png);
  EXPECT_EQ(export_picture("light.svg"), dark_svg);
  EXPECT_TRUE(errors.Messages.empty());
}

// Offscreen, Qt's own palette is light: without a word from the desktop the window keeps it.
TEST_F(ColorSchemeTest, WithoutAPreferenceThePlatformPaletteDecides) {
  const QPalette platform = QApplication::palette();
  const std::vector<QStringList> cases = {{"--unnamed"}, {"0"}, {"7"}, {"text"}};
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    TFakePortal portal(arguments);
    Start();
    ExpectScheme(false);
    EXPECT_EQ(QApplication::palette(), platform);
  }
}

TEST_F(ColorSchemeTest, OnlyThePortalsColourSchemeCounts) {
  TFakePortal portal({"2"});
  Start();
  portal.Send("other");
  TFakePortal impostor({"--unnamed"});
  impostor.Send("1");
  QTest::qWait(300);
  EXPECT_FALSE(appearance->Dark());
  // The portal itself is heard after them.
  portal.Send("1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return appearance->Dark(); }));
}

// Run by app_scheme_kde_dark (app/CMakeLists.txt) on a virtual display as a KDE session
// with Breeze Dark's colours (kde-dark/kdeglobals), which Qt's KDE theme reads.
TEST_F(ColorSchemeTest, KeepsTheDesktopsOwnDarkPalette) {
  if (qgetenv("XDG_CURRENT_DESKTOP") != "KDE")
    GTEST_SKIP() << "needs the KDE session of app_scheme_kde_dark";
  const QPalette kde = QApplication::palette();
  ASSERT_TRUE(TAppearance::IsDarkPalette(kde));
  const std::vector<QStringList> dark_cases = {{"--unnamed"}, {"1"}};
  for (const QStringList& arguments : dark_cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    TFakePortal portal(arguments);
    Start();
    ExpectScheme(true);
    EXPECT_EQ(QApplication::palette(), kde);
  }
  // Told light, the window takes Fusion's light colours.
  TFakePortal portal({"2"});
  Start();
  ExpectScheme(false);
}

}  // namespace
