// The window in the system's language: run by CTest with LANG=ja_JP.UTF-8 and with LANG=C
// (ORVANE_TEST_LANGUAGE says which to expect). Orvane's own texts follow the language; the
// captions, the window title and the log lines are the same in both.

#include <gtest/gtest.h>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/tests/AppTestSupport.h"

namespace {

struct TExpectedTexts {
  QString ConnectTip;
  QString Filter;
  QString Status;
  QString FolderDialogTitle;
  QString Cancel;  // Qt's own button
};

TExpectedTexts Expected(const std::string& language) {
  if (language == "ja") {
    return {
        "選んだポートを開いてキーボードを読み込みます：バージョン（VER）、レイヤー（LAYER）、そのレ"
        "イヤーの"
        "キーマップ（KMS?）、LED の色（LED?）",
        "キーコードを絞り込み（Ctrl+F）", "プロジェクト: embedded keymap",
        "ファームウェアフォルダー（config.h、keycode.h、keymap.h）", "キャンセル"};
  }
  return {
      "Open the chosen port and read the keyboard: its version (VER), the layer (LAYER), that "
      "layer's keymap (KMS?) and the LED colour (LED?)",
      "Filter keycodes (Ctrl+F)", "Project: embedded keymap",
      "Firmware folder (config.h, keycode.h, keymap.h)", "Cancel"};
}

class LanguageTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("ORVANE_TEST_LANGUAGE")) {
      GTEST_SKIP() << "run by CTest with a language set";
    }
    Language = qEnvironmentVariable("ORVANE_TEST_LANGUAGE").toStdString();
  }
  std::string Language;
};

TEST_F(LanguageTest, OwnTextsFollowTheLanguageAndFixedTextsStay) {
  const TExpectedTexts expected = Expected(Language);
  auto form = MakeForm(std::make_shared<TFakeChannelState>());
  form->show();
  EXPECT_EQ(form->btnConnect->toolTip(), expected.ConnectTip);
  EXPECT_EQ(form->Edit2->placeholderText(), expected.Filter);
  EXPECT_EQ(form->StatusLine->text(), expected.Status);

  EXPECT_EQ(form->windowTitle(), "Orvane version0.06");
  EXPECT_EQ(form->btnConnect->text(), "Connect");
  EXPECT_EQ(form->btnSaveToFile->text(), "SaveToFile");
  const auto lines = LogLines(*form);
  EXPECT_EQ(lines.back(), "loaded.");

  // Clicking "Open keyboard…" shows the folder dialog with its title in the language.
  QString title;
  form->RunFileDialog = [&](QFileDialog& dialog) -> std::optional<std::string> {
    if (title.isEmpty()) {
      title = dialog.windowTitle();
    }
    return std::nullopt;
  };
  QTest::mouseClick(form->btnOpenKeyboard, Qt::LeftButton);
  EXPECT_EQ(title, expected.FolderDialogTitle);
}

// Qt's own message box buttons come from Qt's catalogue of the same language.
TEST_F(LanguageTest, QtsOwnButtonsFollowTheLanguage) {
  QMessageBox box(QMessageBox::Question, "Orvane", "?", QMessageBox::Cancel);
  box.show();
  const auto buttons = box.findChild<QDialogButtonBox*>()->buttons();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons.front()->text().remove(u'&'), Expected(Language).Cancel);
}

}  // namespace
