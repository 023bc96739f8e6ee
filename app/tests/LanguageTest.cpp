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

// What the user is told when the keyboard answers out of turn and then does not answer.
struct TOutOfStepTexts {
  std::string Error;    // the message box
  QString Status;       // after the project's part of the status line
  std::string Ignored;  // the log, from here on
  std::string OutOfStep;
  std::string Why;          // the message's detail, logged too
  std::string SaveRefused;  // the message box of "SaveToE2P" clicked meanwhile
  std::string SaveNotSent;  // and its log line
  std::string NoReply;      // the log, once VER waited OverdueReplyTime
  QString NoReplyStatus;
};

TOutOfStepTexts ExpectedOutOfStep(const std::string& language) {
  if (language == "ja") {
    return {
        "キーボードが順番外に応答しました",
        "COM200: キーボードと同期がずれました（要求していない行を受信）。読み直しています",
        "要求していない行を無視しました: OK",
        "キーボードと同期がずれました（要求していない行を受信）。読み直すまで何も書き込みません",
        "応答を待つコマンドがないときに行 \"OK\" が届きました。何かを書き込む前にキーボードを読"
        "み直します",
        "SAVE を送信しませんでした: キーボードと同期がずれているため、先に読み直します",
        "未送信（キーボードと同期がずれているため、先に読み直します）: SAVE",
        "2 秒たっても VER に応答がありません。キーボードのポートで合っていますか？",
        "COM200: VER に応答がありません"};
  }
  return {"the keyboard answered out of turn",
          "COM200: out of step with the keyboard (a line no command asked for), reading it again",
          "ignored a line no command asked for: OK",
          "out of step with the keyboard (a line no command asked for): nothing is written until "
          "it has been read again",
          "line \"OK\" came while no command waited for a reply; the keyboard is read again "
          "before anything is written",
          "SAVE not sent: out of step with the keyboard, which is read again first",
          "not sent, out of step with the keyboard, which is read again first: SAVE",
          "no reply to VER after 2 s: is this the keyboard's port?",
          "COM200: no reply to VER"};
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

// A keyboard that sends a line nobody asked for, then leaves VER unanswered: the message box,
// the status line and the log say so in the language; the command and reply log lines around
// them stay as they are.
TEST_F(LanguageTest, OutOfStepKeyboardIsToldInTheLanguage) {
  const TOutOfStepTexts expected = ExpectedOutOfStep(Language);
  auto channel = std::make_shared<TFakeChannelState>();
  channel->Ports = {"Orvane Labs Split Keyboard /dev/ttyACM0 (COM200)"};
  auto form = MakeForm(channel);
  form->show();
  TErrorRecorder errors;
  TWyCommandSequencer::TClock::time_point now{};
  TForm1Access::Sequencer(*form).Now = [&] { return now; };
  const auto answer = [&](const std::string& reply) {
    Tick(*form);
    channel->RxQueue.PushItem(reply);
    Tick(*form);
  };
  QTest::mouseClick(form->btnConnect, Qt::LeftButton);
  for (const std::string& reply :
       std::vector<std::string>{"v1", "OK", std::string(192, '0'), "000000"}) {
    answer(reply);
  }
  const QString project = form->StatusLine->text();
  const std::size_t before = LogLines(*form).size();

  channel->RxQueue.PushItem("OK");
  Tick(*form);
  EXPECT_EQ(errors.Messages, std::vector<std::string>{expected.Error});
  EXPECT_EQ(form->StatusLine->text(), project + "    " + expected.Status);
  QTest::mouseClick(form->btnSaveToE2P, Qt::LeftButton);
  EXPECT_EQ(errors.Messages.back(), expected.SaveRefused);
  now += QuietTime;
  Tick(*form);  // queues VER
  Tick(*form);  // sends it
  now += OverdueReplyTime;
  Tick(*form);
  EXPECT_EQ(LogLinesAfter(*form, before),
            (std::vector<std::string>{expected.Ignored, expected.OutOfStep, expected.Why,
                                      expected.SaveNotSent, "cmd=VER", expected.NoReply}));
  EXPECT_EQ(form->StatusLine->text(),
            project + "    " + expected.Status + "    " + expected.NoReplyStatus);

  const auto lines = LogLines(*form);
  for (const char* fixed :
       {"cmd=LAYER 0", "res_cmd=LAYER", "change new layer=0", "update KMS?", "response=000000"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), fixed), lines.end()) << fixed;
  }
}

// Qt's own message box buttons come from Qt's catalogue of the same language.
TEST_F(LanguageTest, QtsOwnButtonsFollowTheLanguage) {
  QMessageBox box(QMessageBox::Question, "Orvane", "?", QMessageBox::Cancel);
  box.show();
  const auto buttons = box.findChild<QDialogButtonBox*>()->buttons();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons.front()->text().remove(u'&'), Expected(Language).Cancel);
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

}  // namespace
