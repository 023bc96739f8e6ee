// The Windows window follows the apps' colour setting: dark from the start when the registry
// value says so, with the Fusion style and a dark palette (the windowsvista style has no
// dark look), and back to light when Windows announces the change of the setting.

#include <windows.h>

#include <gtest/gtest.h>
#include <QApplication>
#include <QStyle>
#include <QTest>

#include "app/WyAppearance.h"
#include "app/WyKeyboardView.h"
#include "app/WySchemeCanvas.h"
#include "app/tests/AppTestSupport.h"

namespace {

constexpr const wchar_t* PersonalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

void SetAppsUseLightTheme(DWORD value) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, PersonalizeKey, L"AppsUseLightTheme", REG_DWORD,
                            &value, sizeof(value)),
            ERROR_SUCCESS);
}

// What Windows sends every top-level window when the user changes a setting.
void AnnounceSettingChange(const wchar_t* setting) {
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(setting),
                      SMTO_ABORTIFHUNG, 5000, nullptr);
}

class ColorSchemeWinTest : public testing::Test {
 protected:
  ~ColorSchemeWinTest() override {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, PersonalizeKey, L"AppsUseLightTheme");
    form.reset();
    appearance.reset();
    QApplication::setStyle(FStyle);
    QApplication::setPalette(FPalette);
  }

  void Start() {
    appearance = std::make_unique<TAppearance>();
    form = std::make_unique<TForm1>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  // The outline of key 0 against the drawing's background, from the drawing's pixels.
  double OutlineContrast() {
    const QImage image = form->PaintBox1->grab().toImage();
    const QColor background = form->PaintBox1->palette().color(QPalette::Window);
    const QRectF key = KeyArea(*form, 0);
    const double ratio = image.devicePixelRatio();
    double best = 1;
    for (int dy = -2; dy <= 2; ++dy) {
      const QPointF at(key.center().x(), key.top() + dy);
      best = std::max(
          best, TSchemeCanvas::Contrast(image.pixelColor((at * ratio).toPoint()), background));
    }
    return best;
  }

  std::unique_ptr<TAppearance> appearance;
  std::unique_ptr<TForm1> form;
  TErrorRecorder errors;

 private:
  QString FStyle = QApplication::style()->name();
  QPalette FPalette = QApplication::palette();
};

TEST_F(ColorSchemeWinTest, StartsDarkWhenTheAppsColourIsDarkAndTurnsLightWithIt) {
  const QString light_style = QApplication::style()->name();
  SetAppsUseLightTheme(0);
  Start();
  EXPECT_TRUE(appearance->Dark());
  EXPECT_EQ(QApplication::style()->name().toStdString(), "fusion");
  EXPECT_TRUE(QTest::qWaitFor([&] { return TAppearance::IsDarkPalette(form->palette()); }));
  EXPECT_GE(OutlineContrast(), 3);

  SetAppsUseLightTheme(1);
  AnnounceSettingChange(L"ImmersiveColorSet");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !appearance->Dark(); }));
  EXPECT_EQ(QApplication::style()->name(), light_style);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !TAppearance::IsDarkPalette(form->palette()); }));
  EXPECT_GE(OutlineContrast(), 3);
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(ColorSchemeWinTest, OtherSettingChangesLeaveTheSchemeAlone) {
  SetAppsUseLightTheme(0);
  Start();
  SetAppsUseLightTheme(1);
  AnnounceSettingChange(L"intl");
  QTest::qWait(200);
  EXPECT_TRUE(appearance->Dark());
}

}  // namespace
