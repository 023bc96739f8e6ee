// The window against the simulated keyboard behind a fake /dev/ttyACM0 (umockdev), over the
// real device channel, line link and serial port. Runs under umockdev-wrapper.

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "app/WyKeyboardView.h"
#include "app/tests/AppTestSupport.h"
#include "tools/WyFakeKeyboardDevice.h"
#include "tools/WyKeyboardSim.h"
#include "tools/tests/MisbehavingKeyboards.h"

namespace {

using TLines = std::vector<std::string>;
// The text the port list must show for the fake device; /dev/ttyACM0 appears as COM200.
constexpr const char* KeyboardEntry = "Orvane Labs Split Keyboard /dev/ttyACM0 (COM200)";

// The simulator holds the keyboard's end of the line and records what it receives, while the form
// runs on the other end. Tests act on the widgets, tick the form until the replies are handled,
// then compare the simulator's lines and layers with the log and the keymap.
class EndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    sim = std::make_unique<TWyKeyboardSim>(device.KeyboardFd());
    sim->Start();
    form = std::make_unique<TForm1>();
    // Replaces the form's blocking waits with nothing, so they cost the tests no time.
    form->BlockingWait = [](std::chrono::milliseconds) {};
    form->ConfirmClearE2P = [] { return true; };  // the user answers "Clear"
    form->show();
  }

  void TearDown() override {
    // The form closes its end while the simulator is still there, and the simulator goes before
    // the device whose descriptor it was given.
    form.reset();
    sim.reset();
  }

  // Ticks (each waits at most the receive queue's 10 ms) until `done` holds.
  bool TickUntil(const std::function<bool()>& done, int max_ticks = 500) {
    // The condition is tested after each tick, so at least one tick runs even if it already holds.
    // With the default of 500 ticks the receive waits add up to at most about 5 seconds before
    // this gives up and returns false.
    for (int i = 0; i < max_ticks; ++i) {
      Tick(*form);
      QCoreApplication::processEvents();
      if (done()) {
        return true;
      }
    }
    return false;
  }

  // Lets the event loop run (the port list's udev watch) until `done` holds.
  bool ProcessEventsUntil(const std::function<bool()>& done) {
    // Gives up after 200 waits of 10 ms, about 2 seconds. The condition is asked once more at the
    // end, so a change during the last wait still counts.
    for (int i = 0; i < 200 && !done(); ++i) {
      QTest::qWait(10);
    }
    return done();
  }

  std::size_t CountLog(const std::string& prefix) const {
    std::size_t count = 0;
    for (const std::string& line : LogLines(*form)) {
      // rfind() with position 0 can match only at the start of the line, which makes this a prefix
      // test.
      count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
  }

  // Waits until every queued command has been answered.
  bool Settle() {
    auto& sequencer = TForm1Access::Sequencer(*form);
    return TickUntil([&] {
      // An empty queue is not enough, since the last command may still be waiting for its reply.
      // The log must also hold one reply for each line received, apart from the open-loop ones.
      // Both counts run from the start, so this cannot come true after a command that stayed
      // unanswered or with a second simulator; such tests count replies themselves.
      return sequencer.Commands.empty() && sequencer.SentCommands.empty() &&
             CountLog("res_cmd=") == sim->ReceivedLines().size() - open_loop_lines;
    });
  }

  void Connect() {
    QTest::mouseClick(form->btnRefresh, Qt::LeftButton);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(form->cmbPortList->currentText().toStdString(), KeyboardEntry);
    QTest::mouseClick(form->btnConnect, Qt::LeftButton);
    ASSERT_TRUE(TForm1Access::CommPort(*form).GetConnected());
  }

  // Runs the window (its own poll timer and extra ticks) for `time`.
  void RunFor(std::chrono::milliseconds time) {
    // Runs for the full time whatever happens, unlike TickUntil, so that something that must not
    // happen gets its chance to.
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
      Tick(*form);
      QCoreApplication::processEvents();
      QTest::qWait(5);
    }
  }

  // A keyboard that answers gets until every command is answered; the others a second.
  void SettleOrRunFor(const TMisbehavingKeyboard& keyboard) {
    // With these keyboards the queue may not drain, so waiting for it to empty could use up the
    // whole limit below.
    if (!keyboard.LayerTaken) {
      RunFor(std::chrono::milliseconds(1000));
      return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto& sequencer = TForm1Access::Sequencer(*form);
    // The 10 second limit keeps a stuck exchange from hanging the run. Reaching it is not reported
    // here; the caller's checks have to show it.
    while (std::chrono::steady_clock::now() < until &&
           !(sequencer.Commands.empty() && !sequencer.InFlight())) {
      RunFor(std::chrono::milliseconds(20));
    }
  }

  std::vector<uint8_t> SimLayer(int layer) const {
    const auto codes = sim->Layer(layer);
    return {codes.begin(), codes.end()};
  }

  TWyKeymap& keymap() { return TForm1Access::Keymap(*form); }

  TFakeKeyboardDevice device;
  std::unique_ptr<TWyKeyboardSim> sim;
  std::unique_ptr<TForm1> form;
  TErrorRecorder errors;
  // Lines the keyboard receives for which no reply is logged, such as slider colours. A test that
  // causes them sets this before Settle(), which would otherwise wait for replies that do not
  // come.
  std::size_t open_loop_lines = 0;
};

TWyKeyboardSim::TLayer Pattern(uint8_t first) {
  TWyKeyboardSim::TLayer codes(TWyKeyboardSim::KEYMAP_SIZE);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // The sum wraps at 256: starting from 0xD0, key 48 gets 0xD0 + 0x30 = 0x100, stored as 0x00.
    codes[i] = static_cast<uint8_t>(first + i);
  }
  return codes;
}

TEST_F(EndToEndTest, ConnectSendsFourCommandsEachAfterThePreviousReply) {
  sim->SetLayer(0, Pattern(0x20));
  // The delay leaves a gap in which a command sent too early would be caught by the check in the
  // loop below.
  sim->SetReplyDelay(std::chrono::milliseconds(20));
  Connect();
  EXPECT_TRUE(form->Timer1->isActive());
  EXPECT_TRUE(form->PanelCommands->isEnabled());
  // Never more than one command ahead of the replies handled.
  ASSERT_TRUE(TickUntil([&] {
    EXPECT_LE(sim->ReceivedLines().size(), CountLog("res_cmd=") + 1);
    return CountLog("res_cmd=") == 4;
  }));
  EXPECT_EQ(sim->ReceivedLines(), (TLines{"VER", "LAYER 0", "KMS?", "LED?"}));
  EXPECT_EQ(keymap().Keymap[0], SimLayer(0));
  EXPECT_EQ(TForm1Access::KeyPainter(*form).GetKms(), TWyKeyboardSim::LayerText(Pattern(0x20)));
  EXPECT_EQ(LogLines(*form).back().rfind("response=", 0), 0u);
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(EndToEndTest, LayerChangeWritesSelectsAndReadsTheLayer) {
  sim->SetLayer(1, Pattern(0x40));
  Connect();
  ASSERT_TRUE(Settle());
  AssignKeycodeByMouse(*form, 0, 5);
  const std::vector<uint8_t> edited = keymap().Keymap[0];
  form->spinLayer->setValue(1);
  ASSERT_TRUE(Settle());
  const TLines received = sim->ReceivedLines();
  ASSERT_EQ(received.size(), 7u);
  EXPECT_EQ(TLines(received.begin() + 4, received.end()),
            (TLines{"KMS " + TWyKeyboardSim::LayerText(sim->Layer(0)), "LAYER 1", "KMS?"}));
  EXPECT_EQ(SimLayer(0), edited);
  EXPECT_EQ(TForm1Access::CurrentLayer(*form), 1);
  EXPECT_EQ(keymap().Keymap[1], SimLayer(1));
  EXPECT_EQ(TForm1Access::KeyPainter(*form).Objects[3]->Code, 0x43);
}

// A keyboard a layer behind answers each KMS? with the layer below's keys. Spinning
// through its layers without an edit writes nothing into it.
TEST_F(EndToEndTest, SpinningLayersWithoutAnEditWritesNothing) {
  for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
    sim->SetLayer(layer, Pattern(static_cast<uint8_t>(0x20 + 0x60 * layer)));
  }
  sim->SetMisbehaviour(TWyKeyboardSim::mbStaleLayer);
  Connect();
  ASSERT_TRUE(Settle());
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
    QTest::keyClick(form->spinLayer, key);
    ASSERT_TRUE(Settle());
  }
  const TLines received = sim->ReceivedLines();
  EXPECT_EQ(std::count(received.begin(), received.end(), "LAYER 2"), 1);
  for (const std::string& line : received) {
    EXPECT_FALSE(line.starts_with("KMS ")) << line;
  }
  for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
    EXPECT_EQ(sim->Layer(layer), Pattern(static_cast<uint8_t>(0x20 + 0x60 * layer)));
  }
  EXPECT_TRUE(errors.Messages.empty());
}

// The port list shows what the device says of itself with its control characters escaped.
TEST_F(EndToEndTest, PortListShowsTheDevicesStringsEscaped) {
  device.SetUsbStrings("Evil\x1b]0;owned\a Corp", "Key\x1b[2J\rboard\nTwo");
  QTest::mouseClick(form->btnRefresh, Qt::LeftButton);
  EXPECT_EQ(form->cmbPortList->currentText().toStdString(),
            "Evil\\x1b]0;owned\\x07 Corp Key\\x1b[2J\\x0dboard\\x0aTwo /dev/ttyACM0 (COM200)");
  QTest::mouseClick(form->btnConnect, Qt::LeftButton);
  EXPECT_TRUE(TForm1Access::CommPort(*form).GetConnected());
}

TEST_F(EndToEndTest, CommandButtonsAndSlidersReachTheKeyboard) {
  Connect();
  ASSERT_TRUE(Settle());
  struct TCase {
    QPushButton* button;
    TLines lines;
  };
  // Read before any button is pressed, as the text the first case must send.
  const std::string layer_text = TForm1Access::KeyPainter(*form).GetKms();
  const TCase cases[] = {
      {form->btnKms, {"LAYER 0", "KMS " + layer_text}},
      {form->btnNolq, {"NOL?"}},
      {form->btnSaveToE2P, {"SAVE"}},
      {form->btnLoadFromE2P, {"LOAD"}},
      {form->btnClearE2P, {"CLRE2P"}},
      {form->btnDbg1, {"DBG1"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.button->objectName().toStdString());
    // Lines received so far, so that each case is compared only with what its own button sent.
    const std::size_t before = sim->ReceivedLines().size();
    QTest::mouseClick(c.button, Qt::LeftButton);
    ASSERT_TRUE(Settle());
    const TLines received = sim->ReceivedLines();
    EXPECT_EQ(TLines(received.begin() + static_cast<long>(before), received.end()), c.lines);
  }
  EXPECT_EQ(keymap().NUM_OF_LAYER, TWyKeyboardSim::NUM_OF_LAYER);

  // Sliders: one open-loop line per change, nothing logged.
  const std::size_t log_before = LogLines(*form).size();
  const std::size_t before = sim->ReceivedLines().size();
  form->TrackBarR->setValue(0x12);
  // Row 0 is "All", so row 2 is the second LED, which the protocol counts from 0 as 1. Selecting
  // it sends nothing by itself; the next slider change sends "LED1 1 120034", with the red 0x12
  // still set from before.
  form->ListBoxLED->setCurrentRow(2);
  form->TrackBarB->setValue(0x34);
  // Slider lines get no logged reply, so Settle() cannot tell when they have arrived.
  ASSERT_TRUE(sim->WaitReceived(before + 2));
  const TLines received = sim->ReceivedLines();
  EXPECT_EQ(TLines(received.begin() + static_cast<long>(before), received.end()),
            (TLines{"LED 120000", "LED1 1 120034"}));
  EXPECT_EQ(LogLines(*form).size(), log_before);
  EXPECT_EQ(sim->LedColor(1), 0x120034u);
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(EndToEndTest, ColourReplySetsTheSlidersAndEachChangeSendsItsLine) {
  sim->Answer("LED FF8000");
  Connect();
  // The reply moves the sliders one after the other: red to 255 sends "LED FF0000", green to 128
  // sends "LED FF8000", and blue stays at 0 and sends nothing.
  open_loop_lines = 2;
  ASSERT_TRUE(Settle());
  EXPECT_EQ(form->TrackBarR->value(), 255);
  EXPECT_EQ(form->TrackBarG->value(), 128);
  EXPECT_EQ(form->TrackBarB->value(), 0);
  // Four lines from connecting plus the two from the sliders.
  ASSERT_TRUE(sim->WaitReceived(6));
  const TLines received = sim->ReceivedLines();
  EXPECT_EQ(TLines(received.begin() + 4, received.end()), (TLines{"LED FF0000", "LED FF8000"}));
}

TEST_F(EndToEndTest, DisconnectAndConnectAgainWithACommandInFlight) {
  Connect();
  ASSERT_TRUE(Settle());
  sim->SetSilent(true);
  QTest::mouseClick(form->btnVer, Qt::LeftButton);
  // The fifth line is the VER, now received but unanswered, so the disconnect comes with a command
  // in flight.
  ASSERT_TRUE(TickUntil([&] { return sim->ReceivedLines().size() == 5; }));
  QTest::mouseClick(form->btnDisconnect, Qt::LeftButton);
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_FALSE(TForm1Access::CommPort(*form).GetConnected());
  EXPECT_TRUE(form->btnConnect->isEnabled());
  EXPECT_FALSE(form->PanelCommands->isEnabled());

  // Connecting again starts afresh: the VER that never got its reply is forgotten.
  sim->SetSilent(false);
  QTest::mouseClick(form->btnConnect, Qt::LeftButton);
  ASSERT_TRUE(TForm1Access::CommPort(*form).GetConnected());
  // Four replies from each connection. Settle() would not do here: the simulator has received nine
  // lines, and the unanswered VER gets no reply in the log.
  ASSERT_TRUE(TickUntil([&] { return CountLog("res_cmd=") == 8; }));
  const TLines received = sim->ReceivedLines();
  EXPECT_EQ(TLines(received.begin() + 4, received.end()),
            (TLines{"VER", "VER", "LAYER 0", "KMS?", "LED?"}));
  EXPECT_EQ(CountLog("res_cmd=VER"), 2);
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(EndToEndTest, SilentKeyboardKeepsTheWindowResponsive) {
  sim->SetSilent(true);
  Connect();
  for (int i = 0; i < 30; ++i) {
    Tick(*form);
    QCoreApplication::processEvents();
  }
  QTest::mouseClick(form->btnKmsq, Qt::LeftButton);
  Tick(*form);
  EXPECT_EQ(sim->ReceivedLines(), (TLines{"VER"}));
  // LAYER 0, KMS? and LED? from connecting and the KMS? of the button all wait behind the
  // unanswered VER.
  EXPECT_EQ(TForm1Access::Sequencer(*form).Commands.size(), 4u);
  EXPECT_TRUE(form->Timer1->isActive());
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(EndToEndTest, ReplyThatIsNotHexadecimalIsReportedAndCommitsNothing) {
  Connect();
  ASSERT_TRUE(Settle());
  const auto row = keymap().Keymap[0];
  // Silences the simulator's own reply, so that the line sent below is the only answer to KMS?.
  sim->SetSilent(true);
  QTest::mouseClick(form->btnKmsq, Qt::LeftButton);
  ASSERT_TRUE(TickUntil([&] { return sim->ReceivedLines().size() == 5; }));
  // The first and last pairs are valid hexadecimal; a reader that stored codes as it went would
  // already have changed the row.
  sim->SendLine("00ZZ11");
  ASSERT_TRUE(TickUntil([&] { return !errors.Messages.empty(); }));
  EXPECT_EQ(errors.Messages.size(), 1u);
  EXPECT_EQ(keymap().Keymap[0], row);
  EXPECT_TRUE(form->Timer1->isActive());
}

// The table of keyboards that answer wrongly, through the window: connecting reads only a
// whole layer into the keymap, writes nothing to the keyboard, reports what went wrong and
// logs what the keyboard said with its control characters escaped.
TEST_F(EndToEndTest, MisbehavingKeyboardsChangeNothingOnEitherSide) {
  // Put back before each keyboard, because one whose layer is taken changes row 0.
  const auto rows = keymap().Keymap;
  for (const TMisbehavingKeyboard& keyboard : MisbehavingKeyboards) {
    SCOPED_TRACE(keyboard.Name);
    for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
      sim->SetLayer(layer, CountingSimLayer());
    }
    sim->SetMisbehaviour(keyboard.Misbehaviour);
    keymap().Keymap = rows;
    errors.Messages.clear();
    const std::size_t received_before = sim->ReceivedLines().size();
    const std::size_t log_before = LogLines(*form).size();

    Connect();
    // The condition does not come true, so this runs all 100 ticks; the result is of no interest.
    TickUntil([] { return false; }, 100);
    QTest::mouseClick(form->btnDisconnect, Qt::LeftButton);

    const TLines received = sim->ReceivedLines();
    for (std::size_t i = received_before; i < received.size(); ++i) {
      EXPECT_FALSE(received[i].starts_with("KMS ")) << received[i];
    }
    for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
      EXPECT_EQ(sim->Layer(layer), CountingSimLayer());
    }
    auto expected = rows;
    // Connecting asks only for layer 0, so the other rows must stay as they were even with a
    // keyboard whose layer is taken.
    if (keyboard.LayerTaken) {
      expected[0] = SimLayer(0);
    }
    EXPECT_EQ(keymap().Keymap, expected);
    const bool answers = keyboard.Misbehaviour != TWyKeyboardSim::mbStopsMidLine &&
                         keyboard.Misbehaviour != TWyKeyboardSim::mbFloods;
    // An error is expected exactly when the keyboard answers but its layer is not taken. One that
    // stops mid-line or floods must leave the error list empty, like one whose layer is taken.
    EXPECT_EQ(errors.Messages.empty(), keyboard.LayerTaken || !answers);
    for (const std::string& line : LogLinesAfter(*form, log_before)) {
      // The length 4 is given because the set includes a null character, which would otherwise end
      // the string.
      EXPECT_EQ(line.find_first_of(std::string("\x1b\a\r\0", 4)), std::string::npos) << line;
    }
  }
}

// A layer of the keyboard that differs from every other one and from the embedded ones.
TWyKeyboardSim::TLayer OwnLayer(int layer) {
  // Layers 0, 1 and 2 start at 0x30, 0x80 and 0xD0, so keys written to the wrong layer can be
  // recognised.
  return Pattern(static_cast<uint8_t>(0x30 + 0x50 * layer));
}

// The table of keyboards that answer wrongly, through the window while the user spins the
// layer box, presses "KMS" and assigns a key: every KMS line that reaches the keyboard
// carries the keys of the layer it is on, as read from that layer or edited by the user.
TEST_F(EndToEndTest, SpinningLayersWritesEachLayerOnlyItsOwnKeys) {
  for (const TMisbehavingKeyboard& keyboard : MisbehavingKeyboards) {
    SCOPED_TRACE(keyboard.Name);
    // For each layer, the key texts a KMS line may carry: the layer as the keyboard holds it, and
    // later also the user's edited version.
    std::vector<std::set<std::string>> rows;
    // Normal behaviour is restored first so that the simulator obeys "LAYER 0"; the previous
    // keyboard's run may have left it on another layer or with its fault still set.
    sim->SetMisbehaviour(TWyKeyboardSim::mbNone);
    sim->Answer("LAYER 0");
    for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
      sim->SetLayer(layer, OwnLayer(layer));
      rows.push_back({TWyKeyboardSim::LayerText(OwnLayer(layer))});
    }
    sim->SetMisbehaviour(keyboard.Misbehaviour);
    {
      // Blocked signals keep this reset from counting as a layer change by the user. The block
      // ends with the scope, before the key presses below.
      const QSignalBlocker quiet(form->spinLayer);
      form->spinLayer->setValue(0);
    }
    errors.Messages.clear();
    const std::size_t received_before = sim->ReceivedLines().size();

    Connect();
    RunFor(std::chrono::milliseconds(300));
    // From layer 0 this goes to 1, 2, 1, 0 and 1. The pauses are fixed and do not wait for
    // replies, so a press may come while earlier commands are still queued.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
      QTest::keyClick(form->spinLayer, key);
      RunFor(std::chrono::milliseconds(40));
      QTest::mouseClick(form->btnKms, Qt::LeftButton);
      RunFor(std::chrono::milliseconds(40));
    }
    SettleOrRunFor(keyboard);
    // A key the user assigns goes with its layer's keys when the layer changes.
    QTest::mouseClick(form->PaintBox1, Qt::LeftButton, {}, KeyArea(*form, 0).center().toPoint());
    QListWidgetItem* item = form->lbKeycode->item(5);
    form->lbKeycode->scrollToItem(item);
    const QPoint centre = form->lbKeycode->visualItemRect(item).center();
    QTest::mouseClick(form->lbKeycode->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(form->lbKeycode->viewport(), Qt::LeftButton, {}, centre);
    // Added beside the text as read, not in its place, because the presses above may already have
    // written the unedited layer.
    rows[TForm1Access::CurrentLayer(*form)].insert(TForm1Access::KeyPainter(*form).GetKms());
    QTest::keyClick(form->spinLayer, Qt::Key_Up);
    SettleOrRunFor(keyboard);
    QTest::mouseClick(form->btnKms, Qt::LeftButton);
    SettleOrRunFor(keyboard);
    // Taken while still connected, since the checks below are about the status during the
    // exchange.
    const std::string status = form->StatusLine->text().toStdString();
    QTest::mouseClick(form->btnDisconnect, Qt::LeftButton);

    const TLines all = sim->ReceivedLines();
    const TLines received(all.begin() + static_cast<long>(received_before), all.end());
    // Returns the KMS lines whose keys do not belong to the layer the keyboard was on; there must
    // be none.
    EXPECT_EQ(KmsLinesOffTheirLayer(received, keyboard.Misbehaviour, rows), TLines{});
    for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
      EXPECT_TRUE(rows[layer].contains(TWyKeyboardSim::LayerText(sim->Layer(layer))));
    }
    const bool wrote = std::any_of(received.begin(), received.end(), [](const std::string& line) {
      return line.starts_with("KMS ");
    });
    // A keyboard whose layer could not be taken must not be sent a single KMS line, despite all
    // the presses.
    EXPECT_EQ(wrote, keyboard.LayerTaken);
    if (keyboard.LayerTaken) {
      // The five presses end on layer 1 and the later Up leads to layer 2.
      EXPECT_EQ(TForm1Access::CurrentLayer(*form), 2);
      EXPECT_EQ(keymap().Keymap[2], SimLayer(2));
      EXPECT_EQ(status.find("out of step"), std::string::npos) << status;
    } else if (keyboard.Misbehaviour != TWyKeyboardSim::mbStopsMidLine &&
               keyboard.Misbehaviour != TWyKeyboardSim::mbFloods) {
      EXPECT_NE(status.find("COM200: out of step with the keyboard ("), std::string::npos)
          << status;
      // The first error only (reading again logs its own), then the refused presses.
      ASSERT_FALSE(errors.Messages.empty());
      for (std::size_t i = 1; i < errors.Messages.size(); ++i) {
        EXPECT_EQ(errors.Messages[i].rfind("KMS not sent: ", 0), 0u) << errors.Messages[i];
      }
    }
  }
}

// A project loaded while a layer change is queued: the queued commands are dropped, the
// keyboard's reply reads nothing into the loaded project, and "KMS" writes the loaded
// layer the spin box shows into that layer.
TEST_F(EndToEndTest, ProjectLoadedWhileALayerChangeIsQueuedGetsNoOtherLayersKeys) {
  for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
    sim->SetLayer(layer, OwnLayer(layer));
  }
  const std::string project =
      (std::filesystem::temp_directory_path() / "orvane-e2e-two-layers.kmp").string();
  {
    TWyKeyboardSession& session = TForm1Access::Session(*form);
    // The table is cut to two layers only to save the project, then put back, so that loading it
    // really changes the number of layers.
    const TWyKeymapTable rows = keymap().Keymap;
    keymap().NUM_OF_LAYER = 2;
    keymap().Keymap.resize(2);
    keymap().Keymap[1].assign(96, 0x09);
    session.SaveProject(project);
    keymap().NUM_OF_LAYER = 3;
    keymap().Keymap = rows;
  }
  // Answers the question about unsaved changes, so that loading goes ahead without a message box.
  form->AskToSaveChanges = [] { return QMessageBox::Discard; };
  form->RunFileDialog = [&](QFileDialog&) { return std::optional<std::string>(project); };
  Connect();
  ASSERT_TRUE(Settle());
  QTest::keyClick(form->spinLayer, Qt::Key_Up);
  QTest::keyClick(form->spinLayer, Qt::Key_Up);  // layer 2: LAYER 2 and KMS? queued
  Tick(*form);
  QTest::mouseClick(form->btnLoadFromFile, Qt::LeftButton);
  // The project's highest layer is 1, so the spin box comes down from 2.
  EXPECT_EQ(form->spinLayer->value(), 1);
  // Time for a reply to the commands sent before the load to arrive; it must not change the loaded
  // rows.
  RunFor(std::chrono::milliseconds(500));
  QTest::mouseClick(form->btnKms, Qt::LeftButton);
  ASSERT_TRUE(Settle());

  EXPECT_EQ(keymap().Keymap[1], std::vector<uint8_t>(96, 0x09));
  EXPECT_EQ(SimLayer(1), std::vector<uint8_t>(96, 0x09));
  EXPECT_EQ(sim->Layer(0), OwnLayer(0));
  EXPECT_EQ(sim->Layer(2), OwnLayer(2));
  std::string loaded_row1;
  for (int i = 0; i < 96; ++i) {
    loaded_row1 += "09";
  }
  const TLines received = sim->ReceivedLines();
  // The layer is selected before it is written, so the keys do not land in the layer chosen before
  // the load.
  EXPECT_EQ(TLines(received.end() - 2, received.end()), (TLines{"LAYER 1", "KMS " + loaded_row1}));
  EXPECT_TRUE(errors.Messages.empty());
  std::filesystem::remove(project);
}

// Unplugging is noticed while idle; the port list follows the hardware without Refresh.
TEST_F(EndToEndTest, UnpluggedKeyboardIsNoticedAndListedAgainWhenBack) {
  Connect();
  ASSERT_TRUE(Settle());
  sim.reset();  // the keyboard's end of the line closes
  device.Unplug();
  ASSERT_TRUE(TickUntil([&] { return !form->Timer1->isActive(); }, 50));
  EXPECT_EQ(LogLines(*form).back(), "the keyboard on COM200 went away");
  // The port list follows the hardware on its own, so at this point it may still show the keyboard
  // or may already be empty; both are accepted.
  EXPECT_TRUE(form->btnConnect->isEnabled() || form->cmbPortList->count() == 0);
  EXPECT_FALSE(form->btnDisconnect->isEnabled());
  EXPECT_FALSE(form->PanelCommands->isEnabled());
  EXPECT_FALSE(TForm1Access::CommPort(*form).GetConnected());
  ASSERT_TRUE(ProcessEventsUntil([&] { return form->cmbPortList->count() == 0; }));

  device.PlugIn();
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return form->cmbPortList->currentText().toStdString() == KeyboardEntry; }));
  EXPECT_TRUE(form->btnConnect->isEnabled());
  sim = std::make_unique<TWyKeyboardSim>(device.KeyboardFd());
  sim->Start();
  // The log still holds the replies from before the unplugging, so the new ones are counted from
  // here. The new simulator starts with no received lines and is compared whole.
  const std::size_t replies = CountLog("res_cmd=");
  QTest::mouseClick(form->btnConnect, Qt::LeftButton);
  ASSERT_TRUE(TickUntil([&] { return CountLog("res_cmd=") == replies + 4; }));
  EXPECT_EQ(sim->ReceivedLines(), (TLines{"VER", "LAYER 0", "KMS?", "LED?"}));
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(EndToEndTest, PortThatCannotBeOpenedIsReported) {
  // COM57 stands for /dev/ttyS56, one number lower, as the log line checked below shows.
  form->cmbPortList->addItem("Nothing here (COM57)");
  form->cmbPortList->setCurrentIndex(form->cmbPortList->count() - 1);
  // Enabled by hand so that the click reaches the form whatever state the port list left the
  // button in.
  form->btnConnect->setEnabled(true);
  QTest::mouseClick(form->btnConnect, Qt::LeftButton);
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"オープンエラー ErrorCode = -1"});
  // The log says why and what to do.
  EXPECT_EQ(LogLines(*form).back().rfind("/dev/ttyS56 does not exist", 0), 0u)
      << LogLines(*form).back();
  EXPECT_FALSE(TForm1Access::CommPort(*form).GetConnected());
  EXPECT_FALSE(form->Timer1->isActive());
}

// ---- The whole keyboard, read and written from its two buttons

class WholeKeyboardTest : public EndToEndTest {
 protected:
  // Connected, with every layer of the keyboard its own pattern, and the connect settled.
  void ConnectToOwnLayers() {
    for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
      sim->SetLayer(layer, Pattern(static_cast<uint8_t>(0x10 + 0x20 * layer)));
    }
    Connect();
    ASSERT_TRUE(Settle());
  }

  // Rows of the project that differ from every layer of the keyboard.
  void EditEveryRow() {
    for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
      const auto codes = Pattern(static_cast<uint8_t>(0x08 + 0x20 * layer));
      keymap().Keymap[layer].assign(codes.begin(), codes.end());
    }
  }

  bool TransferEnds() {
    return TickUntil([&] { return !TForm1Access::Session(*form).TransferRunning(); }, 2000);
  }

  std::string Status() const { return form->StatusLine->text().toStdString(); }

  std::size_t KmsLinesReceived() const {
    const TLines lines = sim->ReceivedLines();
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return line.starts_with("KMS "); }));
  }
};

// As orvane-cli pull: every layer into the rows as one step the user can undo, and the
// keyboard and the view back on the layer on screen.
TEST_F(WholeKeyboardTest, ReadKeyboardReadsEveryLayerAsOneUndoableStep) {
  ConnectToOwnLayers();
  const TWyKeymapTable before = keymap().Keymap;
  const int undo_steps = form->UndoStack->count();
  ASSERT_TRUE(form->btnReadKeyboard->isEnabled());
  QTest::mouseClick(form->btnReadKeyboard, Qt::LeftButton);
  EXPECT_EQ(form->btnReadKeyboard->text().toStdString(), "Cancel");
  EXPECT_FALSE(form->btnWriteKeyboard->isEnabled());
  ASSERT_TRUE(TransferEnds());

  for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
    EXPECT_EQ(keymap().Keymap[layer], SimLayer(layer)) << layer;
  }
  EXPECT_EQ(sim->SelectedLayer(), 0);
  EXPECT_EQ(TForm1Access::KeyPainter(*form).GetKms(), TWyKeyboardSim::LayerText(sim->Layer(0)));
  EXPECT_NE(Status().find("Read keyboard: layers 0,1,2 read"), std::string::npos) << Status();
  EXPECT_EQ(form->btnReadKeyboard->text().toStdString(), "Read all");
  EXPECT_EQ(form->UndoStack->count(), undo_steps + 1);
  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(keymap().Keymap, before);
  EXPECT_TRUE(errors.Messages.empty()) << errors.Messages.front();
  for (const char* logged : {"cmd=NOL?", "res_cmd=KMS?", "response=OK"}) {
    EXPECT_GT(CountLog(logged), 0u) << logged;
  }
}

// As orvane-cli push: the keyboard that takes every layer is verified, the one that answers
// KMS with "OK" and keeps nothing is named layer by layer.
class WriteKeyboardTest : public WholeKeyboardTest, public testing::WithParamInterface<bool> {};

TEST_P(WriteKeyboardTest, WritesAndVerifiesOrNamesWhatWasNotTaken) {
  const bool ignores = GetParam();
  {
    ConnectToOwnLayers();
    sim->SetMisbehaviour(ignores ? TWyKeyboardSim::mbIgnoresKms : TWyKeyboardSim::mbNone);
    EditEveryRow();
    const TWyKeymapTable rows = keymap().Keymap;
    QTest::mouseClick(form->btnWriteKeyboard, Qt::LeftButton);
    ASSERT_TRUE(TransferEnds());

    EXPECT_EQ(KmsLinesReceived(), static_cast<std::size_t>(TWyKeyboardSim::NUM_OF_LAYER));
    EXPECT_EQ(sim->SelectedLayer(), 0);
    if (ignores) {
      EXPECT_NE(Status().find("did not take the keymap: layer 0 key 0: wrote 08, read 10"),
                std::string::npos)
          << Status();
      EXPECT_NE(Status().find("layer 2 key 0: wrote 48, read 50"), std::string::npos) << Status();
      EXPECT_EQ(Status().find("written and verified"), std::string::npos) << Status();
    } else {
      for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
        EXPECT_EQ(SimLayer(layer), rows[layer]) << layer;
      }
      EXPECT_NE(Status().find("Write keyboard: layers 0,1,2 written and verified"),
                std::string::npos)
          << Status();
    }
    EXPECT_EQ(keymap().Keymap, rows);
  }
}

INSTANTIATE_TEST_SUITE_P(TakesOrIgnoresKms, WriteKeyboardTest, testing::Bool());

// Cancelled while writing: the command in flight is answered, nothing more goes out and
// nothing is reported as written or verified.
TEST_F(WholeKeyboardTest, CancelledWriteStopsAfterTheCommandInFlight) {
  ConnectToOwnLayers();
  EditEveryRow();
  QTest::mouseClick(form->btnWriteKeyboard, Qt::LeftButton);
  ASSERT_TRUE(
      TickUntil([&] { return Status().find("writing layer 1 (2/3)") != std::string::npos; }));
  QTest::mouseClick(form->btnWriteKeyboard, Qt::LeftButton);
  EXPECT_FALSE(TForm1Access::Session(*form).TransferRunning());
  ASSERT_TRUE(Settle());
  RunFor(std::chrono::milliseconds(300));

  EXPECT_LE(KmsLinesReceived(), 2u);
  const std::string last = sim->ReceivedLines().back();
  EXPECT_TRUE(last == "LAYER 1" || last.starts_with("KMS ")) << last;
  EXPECT_NE(Status().find("Write keyboard cancelled: the keyboard may hold part of the project; "
                          "nothing was verified"),
            std::string::npos)
      << Status();
  EXPECT_EQ(form->btnWriteKeyboard->text().toStdString(), "Write all");
  EXPECT_TRUE(form->btnReadKeyboard->isEnabled());
}

TEST_F(WholeKeyboardTest, CancelledReadChangesNoRow) {
  ConnectToOwnLayers();
  const TWyKeymapTable before = keymap().Keymap;
  const int undo_steps = form->UndoStack->count();
  QTest::mouseClick(form->btnReadKeyboard, Qt::LeftButton);
  ASSERT_TRUE(
      TickUntil([&] { return Status().find("reading layer 1 (2/3)") != std::string::npos; }));
  QTest::mouseClick(form->btnReadKeyboard, Qt::LeftButton);
  ASSERT_TRUE(Settle());

  EXPECT_EQ(keymap().Keymap, before);
  EXPECT_EQ(form->UndoStack->count(), undo_steps);
  EXPECT_NE(Status().find("Read keyboard cancelled: nothing was read into the project"),
            std::string::npos)
      << Status();
}

// A line no command asked for while the write runs: it stops, writing nothing more, and
// the window says so; the keyboard is read again as after any line out of turn.
TEST_F(WholeKeyboardTest, KeyboardAnsweringOutOfTurnStopsTheWrite) {
  ConnectToOwnLayers();
  EditEveryRow();
  auto& sequencer = TForm1Access::Sequencer(*form);
  QTest::mouseClick(form->btnWriteKeyboard, Qt::LeftButton);
  ASSERT_TRUE(TickUntil([&] {
    return KmsLinesReceived() == 1 && sequencer.Commands.empty() && !sequencer.InFlight();
  }));
  sim->SendLine("tick");
  ASSERT_TRUE(TickUntil([&] { return !TForm1Access::Session(*form).TransferRunning(); }));
  RunFor(std::chrono::milliseconds(1500));

  EXPECT_EQ(KmsLinesReceived(), 1u);
  ASSERT_FALSE(errors.Messages.empty());
  EXPECT_EQ(errors.Messages.front(), "the keyboard answered out of turn");
  EXPECT_NE(Status().find("Write keyboard stopped (out of step with the keyboard"),
            std::string::npos)
      << Status();
  EXPECT_NE(Status().find("the keyboard may hold part of the project; nothing was verified"),
            std::string::npos)
      << Status();
}

}  // namespace
