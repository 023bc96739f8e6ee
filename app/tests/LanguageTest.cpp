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
#include <QUndoStack>
#include <algorithm>

#include "app/tests/AppTestSupport.h"
#include "tools/WyKeyboardSim.h"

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

// "Read all" clicked: the status line follows the transfer and says how it ended, and the
// Undo step is named, in the language; the log keeps its command lines.
TEST_F(LanguageTest, ReadAllSpeaksTheLanguage) {
  const bool ja = Language == "ja";
  auto channel = std::make_shared<TFakeChannelState>();
  channel->Ports = {"Orvane Labs Split Keyboard /dev/ttyACM0 (COM200)"};
  TWyKeyboardSim keyboard(-1);
  keyboard.SetLayer(1, TWyKeyboardSim::TLayer(TWyKeyboardSim::KEYMAP_SIZE, 0x04));  // all KC_A
  channel->OnSend = [&](const std::string& line) {
    if (const auto answer = keyboard.Answer(line)) {
      channel->RxQueue.PushItem(*answer);
    }
  };
  auto form = MakeForm(channel);
  form->show();
  QTest::mouseClick(form->btnConnect, Qt::LeftButton);
  const TWyCommandSequencer& sequencer = TForm1Access::Sequencer(*form);
  for (int i = 0; i < 20 && (!sequencer.Commands.empty() || sequencer.InFlight()); ++i) {
    Tick(*form);
  }
  ASSERT_TRUE(form->btnReadKeyboard->isEnabled());

  QTest::mouseClick(form->btnReadKeyboard, Qt::LeftButton);
  const TWyKeyboardSession& session = TForm1Access::Session(*form);
  std::vector<QString> shown;
  for (int i = 0; i < 100 && session.TransferRunning(); ++i) {
    Tick(*form);
    shown.push_back(form->StatusLine->text());
  }
  ASSERT_FALSE(session.TransferRunning());
  const QString reading =
      ja ? "COM200: レイヤー 1 を読み込み中（2/3）" : "COM200: reading layer 1 (2/3)";
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& text) {
    return text.contains(reading);
  })) << shown.back().toStdString();
  EXPECT_TRUE(
      form->StatusLine->text().contains(ja ? "COM200: 全読込：レイヤー 0,1,2 を読み込みました"
                                           : "COM200: Read keyboard: layers 0,1,2 read"))
      << form->StatusLine->text().toStdString();
  EXPECT_EQ(form->UndoStack->undoText(), ja ? "全読込" : "Read keyboard");
  const auto lines = LogLines(*form);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "cmd=NOL?"), lines.end());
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
