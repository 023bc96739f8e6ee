// Connection control, the command buttons and the reply handling, on a recording channel
// whose replies the test pushes.

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/tests/AppTestSupport.h"
#include "runtime/WySysUtils.h"
#include "session/tests/LayerTexts.h"

namespace {

using TLines = std::vector<std::string>;

class CommandTest : public testing::Test {
 protected:
  void SetUp() override {
    channel->Ports = {"Orvane Labs Split Keyboard /dev/ttyACM0 (COM200)"};
    form = MakeForm(channel);
    form->show();
  }

  // Connects and answers the four connect commands.
  void ConnectAndAnswer() {
    QTest::mouseClick(form->btnConnect, Qt::LeftButton);
    ASSERT_TRUE(form->Timer1->isActive());
    Answer("Orvane sim 1.0");
    Answer("OK");
    Answer(std::string(192, '0'));
    Answer("000000");
    channel->Sent.clear();
  }

  // One tick sends the next command; the reply is pushed and the next tick handles it.
  void Answer(const std::string& reply) {
    Tick(*form);
    channel->RxQueue.PushItem(reply);
    Tick(*form);
  }

  // The layer typed over the spin box's text and entered, as the user picks one that is not
  // next to it.
  void TypeLayer(int layer) {
    QTest::keyClick(form->spinLayer, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->spinLayer, QString::number(layer));
    QTest::keyClick(form->spinLayer, Qt::Key_Return);
  }

  std::size_t LogSize() const { return LogLines(*form).size(); }
  TWyKeymap& keymap() { return TForm1Access::Keymap(*form); }
  TWyKeyPainter& painter() { return TForm1Access::KeyPainter(*form); }

  std::shared_ptr<TFakeChannelState> channel = std::make_shared<TFakeChannelState>();
  std::unique_ptr<TForm1> form;
  TErrorRecorder errors;
};

TEST_F(CommandTest, ConnectQueuesFourCommandsSentOneAtATimeAfterEachReply) {
  form->spinLayer->setValue(1);
  const std::size_t before = LogSize();
  QTest::mouseClick(form->btnConnect, Qt::LeftButton);
  EXPECT_EQ(channel->OpenedPort, "COM200");
  EXPECT_EQ(LogLinesAfter(*form, before),
            (TLines{"cmd=VER", "cmd=LAYER 1", "cmd=KMS?", "cmd=LED?"}));
  EXPECT_TRUE(form->Timer1->isActive());
  EXPECT_FALSE(form->btnRefresh->isEnabled());
  EXPECT_FALSE(form->btnConnect->isEnabled());
  EXPECT_FALSE(form->cmbPortList->isEnabled());
  EXPECT_TRUE(form->btnDisconnect->isEnabled());
  EXPECT_TRUE(form->PanelCommands->isEnabled());
  EXPECT_TRUE(channel->Sent.empty());

  Tick(*form);
  Tick(*form);  // no reply yet: nothing more is sent
  EXPECT_EQ(channel->Sent, (TLines{"VER"}));
  channel->RxQueue.PushItem("Orvane sim 1.0");
  const std::size_t before_reply = LogSize();
  Tick(*form);
  EXPECT_EQ(LogLinesAfter(*form, before_reply), (TLines{"res_cmd=VER", "response=Orvane sim 1.0"}));
  EXPECT_EQ(channel->Sent, (TLines{"VER"}));
  Answer("OK");
  EXPECT_EQ(channel->Sent, (TLines{"VER", "LAYER 1"}));
  EXPECT_EQ(TForm1Access::CurrentLayer(*form), 1);
  EXPECT_EQ(LogLines(*form).back(), "change new layer=1");

  Answer(CountingLayerText());
  EXPECT_EQ(LogLines(*form).back(), "update KMS?");
  Answer("FF8000");
  // Each slider the colour reply changes sends the colour of that moment.
  EXPECT_EQ(channel->Sent, (TLines{"VER", "LAYER 1", "KMS?", "LED?", "LED FF0000", "LED FF8000"}));
  for (int i = 0; i < 96; ++i) {
    EXPECT_EQ(painter().Objects[i]->Code, i);
    EXPECT_EQ(keymap().Keymap[1][i], i);
  }
  EXPECT_NE(keymap().Keymap[0], keymap().Keymap[1]);
  EXPECT_EQ(form->TrackBarR->value(), 255);
  EXPECT_EQ(form->TrackBarG->value(), 128);
  EXPECT_EQ(form->TrackBarB->value(), 0);
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(CommandTest, EntryWithoutPortNameLogsCantOpen) {
  channel->Ports = {"Some Device /dev/ttyX0"};
  QTest::mouseClick(form->btnRefresh, Qt::LeftButton);
  QTest::mouseClick(form->btnConnect, Qt::LeftButton);
  EXPECT_EQ(LogLines(*form).back(), "Cant open = Some Device /dev/ttyX0");
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_TRUE(channel->OpenedPort.empty());
  EXPECT_TRUE(form->btnConnect->isEnabled());
}

TEST_F(CommandTest, OpenErrorIsReportedAndLeavesTheWindowNotConnected) {
  channel->FailOpen = true;
  const std::size_t before = LogSize();
  QTest::mouseClick(form->btnConnect, Qt::LeftButton);
  EXPECT_EQ(errors.Messages, (TLines{"オープンエラー ErrorCode = 2"}));
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_EQ(LogSize(), before);
  EXPECT_TRUE(TForm1Access::Sequencer(*form).Commands.empty());
  EXPECT_TRUE(form->btnConnect->isEnabled());
  EXPECT_FALSE(form->PanelCommands->isEnabled());
}

TEST_F(CommandTest, LayerChangeWritesTheShownLayerSelectsAndReadsTheNewOne) {
  ConnectAndAnswer();
  AssignKeycodeByMouse(*form, 0, 5);  // the user edits layer 0
  const std::string row0_text = painter().GetKms();
  const uint8_t key0 = painter().Objects[0]->Code;
  painter().Objects[1]->Code = 0x11;  // shown, not committed: discarded
  const std::size_t before = LogSize();
  form->spinLayer->setValue(2);
  EXPECT_EQ(LogLinesAfter(*form, before),
            (TLines{"cmd=KMS " + row0_text, "cmd=LAYER 2", "cmd=KMS?"}));
  EXPECT_EQ(painter().Objects[1]->Code, 0x00);
  Answer("OK");
  Answer("OK");
  EXPECT_EQ(TForm1Access::CurrentLayer(*form), 2);
  Answer(CountingLayerText());
  EXPECT_EQ(channel->Sent, (TLines{"KMS " + row0_text, "LAYER 2", "KMS?"}));
  EXPECT_EQ(keymap().Keymap[2][95], 95);
  EXPECT_EQ(keymap().Keymap[0][0], key0);

  // Back on layer 0 without an edit on layer 2: layer 2 is not written back.
  TypeLayer(0);
  EXPECT_EQ(LogLinesAfter(*form, LogSize() - 3),
            (TLines{"layer 2 not written back: not edited since it was read or written",
                    "cmd=LAYER 0", "cmd=KMS?"}));
}

// A LAYER the keyboard refused, in any of its spellings, leaves the view on the layer it
// showed and stops writes: the edit the user makes next lands in the row on screen and is
// not sent into the layer the keyboard stayed on.
TEST_F(CommandTest, EditAfterARefusedLayerChangeIsNotSent) {
  for (const char* answer : {"ERROR", "NG", "err layer", "ERR\tlayer", "ERR:layer", "?", "NAK",
                             "fail", "OK\rERR layer"}) {
    SCOPED_TRACE(answer);
    channel = std::make_shared<TFakeChannelState>();
    channel->Ports = {"Orvane Labs Split Keyboard /dev/ttyACM0 (COM200)"};
    form = MakeForm(channel);
    form->show();
    errors.Messages.clear();
    ConnectAndAnswer();
    const TWyKeymapTable before = keymap().Keymap;
    TypeLayer(2);  // LAYER 2, KMS?
    Answer(answer);
    EXPECT_EQ(errors.Messages, TLines{"the keyboard did not change the layer"});
    EXPECT_EQ(TForm1Access::CurrentLayer(*form), 0);
    AssignKeycodeByMouse(*form, 0, 5);
    EXPECT_EQ(keymap().Keymap[2], before[2]);
    EXPECT_NE(keymap().Keymap[0], before[0]);
    QTest::mouseClick(form->btnKms, Qt::LeftButton);  // refused while out of step
    for (int i = 0; i < 5; ++i) {
      Tick(*form);
    }
    for (const std::string& sent : channel->Sent) {
      EXPECT_FALSE(sent.starts_with("KMS ")) << sent;
    }
  }
}

TEST_F(CommandTest, ButtonsQueueTheirCommandLines) {
  ConnectAndAnswer();
  struct TCase {
    QPushButton* button;
    TLines lines;
  };
  const std::string layer_text = painter().GetKms();
  const TCase cases[] = {
      {form->btnVer, {"VER"}},
      {form->btnNolq, {"NOL?"}},
      {form->btnLedq, {"LED?"}},
      {form->btnKmsq, {"KMS?"}},
      {form->btnKms, {"LAYER 0", "KMS " + layer_text}},
      {form->btnClearE2P, {"CLRE2P"}},
      {form->btnLoadFromE2P, {"LOAD"}},
      {form->btnSaveToE2P, {"SAVE"}},
      {form->btnDbg1, {"DBG1"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.button->objectName().toStdString());
    channel->Sent.clear();
    const std::size_t before = LogSize();
    QTest::mouseClick(c.button, Qt::LeftButton);
    TLines logged;
    for (const std::string& line : c.lines) {
      logged.push_back("cmd=" + line);
    }
    EXPECT_EQ(LogLinesAfter(*form, before), logged);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const std::string& line = c.lines[i];
      Answer(line == "NOL?" ? "3" : line == "KMS?" ? layer_text : line == "LED?" ? "000000" : "OK");
    }
    EXPECT_EQ(channel->Sent, c.lines);
  }
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(CommandTest, ClearE2PAsksFirstAndCancelSendsNothing) {
  ConnectAndAnswer();
  int questions = 0;
  bool clear = false;
  form->ConfirmClearE2P = [&] {
    ++questions;
    return clear;
  };
  QTest::mouseClick(form->btnClearE2P, Qt::LeftButton);
  Tick(*form);
  EXPECT_EQ(questions, 1);
  EXPECT_TRUE(channel->Sent.empty());
  EXPECT_TRUE(TForm1Access::Sequencer(*form).Commands.empty());

  clear = true;
  QTest::mouseClick(form->btnClearE2P, Qt::LeftButton);
  Tick(*form);
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(channel->Sent, TLines{"CLRE2P"});
}

// The question itself: a message box with "Clear" and "Cancel", answered by a click.
TEST_F(CommandTest, ClearE2PQuestionOffersClearAndCancel) {
  form = std::make_unique<TForm1>([this] { return std::make_unique<TFakeUniCom>(channel); });
  form->BlockingWait = [](std::chrono::milliseconds) {};
  form->show();
  ConnectAndAnswer();
  auto answer = [this](const char* caption) {
    QTimer::singleShot(0, form.get(), [caption] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      QStringList captions;
      for (QAbstractButton* button : box->buttons()) {
        captions << button->text().remove(QLatin1Char('&'));
      }
      captions.sort();
      EXPECT_EQ(captions, (QStringList{"Cancel", "Clear"}));
      for (QAbstractButton* button : box->buttons()) {
        if (button->text().remove(QLatin1Char('&')) == QLatin1String(caption)) {
          QTest::mouseClick(button, Qt::LeftButton);
        }
      }
    });
  };
  answer("Cancel");
  QTest::mouseClick(form->btnClearE2P, Qt::LeftButton);
  Tick(*form);
  EXPECT_TRUE(channel->Sent.empty());
  answer("Clear");
  QTest::mouseClick(form->btnClearE2P, Qt::LeftButton);
  Tick(*form);
  EXPECT_EQ(channel->Sent, TLines{"CLRE2P"});
}

TEST_F(CommandTest, UnansweredCommandShowsInTheStatusLineUntilAReplyOrDisconnect) {
  TWyCommandSequencer::TClock::time_point now{};
  TForm1Access::Sequencer(*form).Now = [&] { return now; };
  ConnectAndAnswer();
  const QString project = form->StatusLine->text();
  for (bool disconnect : {false, true}) {
    SCOPED_TRACE(disconnect ? "disconnect" : "reply");
    QTest::mouseClick(form->btnVer, Qt::LeftButton);
    Tick(*form);  // VER in flight
    now += std::chrono::milliseconds(1900);
    Tick(*form);
    EXPECT_EQ(form->StatusLine->text(), project);
    now += std::chrono::milliseconds(100);
    Tick(*form);
    EXPECT_EQ(form->StatusLine->text(), project + "    COM200: no reply to VER");
    EXPECT_EQ(LogLines(*form).back(), "no reply to VER after 2 s: is this the keyboard's port?");
    if (disconnect) {
      QTest::mouseClick(form->btnDisconnect, Qt::LeftButton);
    } else {
      channel->RxQueue.PushItem("late");
      Tick(*form);
      EXPECT_EQ(LogLines(*form).back(), "response=late");
    }
    EXPECT_EQ(form->StatusLine->text(), project);
  }
}

// Out of step with the keyboard and back, as the line under the log shows it: a write the
// user asks for meanwhile is refused with a message, not queued.
TEST_F(CommandTest, StatusLineSaysWhenOutOfStepAndWhenBack) {
  TWyCommandSequencer::TClock::time_point now{};
  TForm1Access::Sequencer(*form).Now = [&] { return now; };
  ConnectAndAnswer();
  const QString project = form->StatusLine->text();
  channel->RxQueue.PushItem("OK");  // a line no command asked for
  Tick(*form);
  EXPECT_EQ(errors.Messages, TLines{"the keyboard answered out of turn"});
  EXPECT_EQ(form->StatusLine->text(),
            project +
                "    COM200: out of step with the keyboard (a line no command asked for), "
                "reading it again");

  QTest::mouseClick(form->btnKms, Qt::LeftButton);
  QTest::mouseClick(form->btnSaveToE2P, Qt::LeftButton);
  EXPECT_EQ(errors.Messages,
            (TLines{"the keyboard answered out of turn",
                    "KMS not sent: out of step with the keyboard, which is read again first",
                    "SAVE not sent: out of step with the keyboard, which is read again first"}));
  EXPECT_TRUE(TForm1Access::Sequencer(*form).Commands.empty());

  now += QuietTime;
  Answer("v1");  // VER
  Answer("OK");  // LAYER 0
  Answer(CountingLayerText());
  EXPECT_EQ(channel->Sent, (TLines{"VER", "LAYER 0", "KMS?"}));
  EXPECT_EQ(form->StatusLine->text(), project + "    COM200: back in step with the keyboard");
  QTest::mouseClick(form->btnDisconnect, Qt::LeftButton);
  EXPECT_EQ(form->StatusLine->text(), project);
}

TEST_F(CommandTest, SlidersSendOneOpenLoopLinePerChangeAndLogNothing) {
  ConnectAndAnswer();
  const std::size_t before = LogSize();
  form->TrackBarR->setValue(255);
  form->TrackBarG->setValue(128);
  form->ListBoxLED->setCurrentRow(3);
  form->TrackBarB->setValue(10);
  form->TrackBarB->setValue(10);       // no change, nothing sent
  form->ListBoxLED->clearSelection();  // the current row stays; no entry is selected
  form->TrackBarR->setValue(1);
  EXPECT_EQ(channel->Sent, (TLines{"LED FF0000", "LED FF8000", "LED1 2 FF800A"}));
  EXPECT_EQ(LogSize(), before);
  EXPECT_TRUE(TForm1Access::Sequencer(*form).Commands.empty());
}

TEST_F(CommandTest, RepliesReachTheSpinBoxesAndSliders) {
  ConnectAndAnswer();
  TForm1Access::Sequencer(*form).Commands = {"NOL?", "LED?"};
  Answer("2");
  EXPECT_EQ(form->spinLayer->maximum(), 1);
  EXPECT_EQ(form->spinCopy->maximum(), 1);
  Answer("0A0B0C");
  EXPECT_EQ(form->TrackBarR->value(), 10);
  EXPECT_EQ(form->TrackBarG->value(), 11);
  EXPECT_EQ(form->TrackBarB->value(), 12);
  EXPECT_EQ(channel->Sent, (TLines{"NOL?", "LED?", "LED 0A0000", "LED 0A0B00", "LED 0A0B0C"}));

  TForm1Access::Sequencer(*form).Commands = {"NOL?"};
  Answer("0");
  EXPECT_EQ(errors.Messages, TLines{"範囲チェックエラー"});
  EXPECT_EQ(form->spinLayer->maximum(), 1);
}

// More layers than the project has rows: another keyboard, refused with what to open.
TEST_F(CommandTest, MoreLayersThanTheProjectHasNameAnotherKeyboard) {
  ConnectAndAnswer();
  TForm1Access::Sequencer(*form).Commands = {"NOL?"};
  Answer("5");
  EXPECT_EQ(errors.Messages, TLines{"this keyboard is not the one the project describes"});
  EXPECT_EQ(form->spinLayer->maximum(), 2);
  EXPECT_EQ(LogLines(*form).back(),
            "this keyboard has 5 layers, the project's 3: open the keyboard's own firmware folder "
            "with Open keyboard… (or `orvane-cli new`)");
}

// Values the program sets (the maximum clamping the value after a layer-count reply or a
// project load) are no user's choice: they send nothing to the keyboard. The view follows
// the clamped layer, so "KMS" writes that layer's own keys to it.
TEST_F(CommandTest, ClampedLayerSpinBoxSendsNothingAndTheViewFollows) {
  form->spinLayer->setValue(2);
  ConnectAndAnswer();  // layer 2 read as all zeros
  const std::size_t before = LogSize();
  TForm1Access::Sequencer(*form).Commands = {"NOL?"};
  Answer("2");
  EXPECT_EQ(form->spinLayer->value(), 1);
  EXPECT_EQ(channel->Sent, TLines{"NOL?"});
  EXPECT_EQ(LogLinesAfter(*form, before), (TLines{"res_cmd=NOL?", "response=2"}));
  Tick(*form);
  EXPECT_EQ(channel->Sent, TLines{"NOL?"});

  std::string row1;
  for (uint8_t code : keymap().Keymap[1]) {
    row1 += IntToHex(code, 2);
  }
  ASSERT_NE(row1, std::string(192, '0'));
  EXPECT_EQ(TForm1Access::CurrentLayer(*form), 1);
  EXPECT_EQ(painter().GetKms(), row1);
  channel->Sent.clear();
  QTest::mouseClick(form->btnKms, Qt::LeftButton);
  Answer("OK");
  Answer("OK");
  EXPECT_EQ(channel->Sent, (TLines{"LAYER 1", "KMS " + row1}));
}

TEST_F(CommandTest, DisconnectStopsTheTimerAndForgetsQueuedCommands) {
  ConnectAndAnswer();
  QTest::mouseClick(form->btnVer, Qt::LeftButton);
  QTest::mouseClick(form->btnKmsq, Qt::LeftButton);
  Tick(*form);  // VER in flight
  QTest::mouseClick(form->btnDisconnect, Qt::LeftButton);
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_FALSE(TForm1Access::CommPort(*form).GetConnected());
  EXPECT_TRUE(form->btnRefresh->isEnabled());
  EXPECT_TRUE(form->btnConnect->isEnabled());
  EXPECT_FALSE(form->btnDisconnect->isEnabled());
  EXPECT_FALSE(form->PanelCommands->isEnabled());
  EXPECT_TRUE(TForm1Access::Sequencer(*form).Commands.empty());

  // Connecting again starts afresh: VER goes out first and gets the first line.
  channel->Sent.clear();
  QTest::mouseClick(form->btnConnect, Qt::LeftButton);
  Tick(*form);
  EXPECT_EQ(channel->Sent, (TLines{"VER"}));
  channel->RxQueue.PushItem("v1");
  Tick(*form);
  EXPECT_EQ(LogLines(*form).back(), "response=v1");
}

TEST_F(CommandTest, KeyboardThatWentAwayLeavesTheControlsIdle) {
  ConnectAndAnswer();
  channel->Broken = true;
  Tick(*form);
  EXPECT_EQ(LogLines(*form).back(), "the keyboard on COM200 went away");
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_TRUE(form->btnConnect->isEnabled());
  EXPECT_FALSE(form->btnDisconnect->isEnabled());
  EXPECT_FALSE(form->PanelCommands->isEnabled());
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(CommandTest, WriteErrorDuringATickIsReportedAndTicksGoOn) {
  ConnectAndAnswer();
  channel->FailSend = true;
  QTest::mouseClick(form->btnVer, Qt::LeftButton);
  Tick(*form);
  EXPECT_EQ(errors.Messages, (TLines{"入出力エラー ErrorCode = 5"}));
  EXPECT_TRUE(form->Timer1->isActive());
  // The timer's own ticks run through the error report as well.
  form->TrackBarR->setValue(1);
  EXPECT_EQ(errors.Messages.size(), 2u);
  QTest::qWait(250);
  EXPECT_EQ(errors.Messages.size(), 2u);
}

}  // namespace
