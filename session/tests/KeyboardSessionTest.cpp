// The rules of a keyboard session without a window: reply handling, the layer-count
// policy, LED lines, the editing view's rows and keys, project loads, and what happens
// when the keyboard stops answering or goes away.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "device/tests/FakeUniCom.h"
#include "keymap/WyKeymap.h"
#include "keymap/tests/RecordingLines.h"
#include "keys/WyKeyPainter.h"
#include "runtime/WyControlEscape.h"
#include "runtime/WyExceptions.h"
#include "runtime/WySysUtils.h"
#include "runtime/tests/TempFolder.h"
#include "session/WyKeyboardFiles.h"
#include "session/WyKeyboardSession.h"
#include "session/tests/LayerTexts.h"

namespace {

using namespace std::chrono_literals;
using TLines = std::vector<std::string>;

// Records what the session reports, as the window would show it.
struct TRecordingListener : TWyKeyboardSessionListener {
  void KeysChanged() override { ++Repaints; }
  void LedValueChanged(int index, int value) override { Led[index] = value; }
  void LayerMaximumChanged(int32_t maximum) override { LayerMaximum = maximum; }
  void ConnectionLost() override { ++Lost; }
  void EditMade(std::shared_ptr<TWyKeymapEdit> edit) override { Edits.push_back(std::move(edit)); }
  void OutOfStep(const std::string& reason) override { Steps.push_back("out: " + reason); }
  void BackInStep() override { Steps.push_back("back"); }

  int Repaints = 0;
  int Led[3] = {-1, -1, -1};
  int32_t LayerMaximum = -1;
  int Lost = 0;
  std::vector<std::shared_ptr<TWyKeymapEdit>> Edits;
  TLines Steps;
};

class KeyboardSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    session.LoadEmbeddedData("");
    channel->Ports = {"Orvane Labs Split Keyboard /dev/ttyACM0 (COM200)"};
    log.Lines.clear();
  }

  void Connect(int32_t layer = 0) { ASSERT_TRUE(session.Open(channel->Ports[0], layer)); }

  // Queues `line`, lets one poll send it and a second handle `reply`.
  void Exchange(const std::string& line, const std::string& reply, int32_t selected = 0) {
    session.QueueCommand(line);
    session.Poll(selected);
    channel->RxQueue.PushItem(reply);
    session.Poll(selected);
  }

  // Selects `layer` on the keyboard and reads it whole: the view shows it.
  void ReadLayer(int32_t layer, const std::string& text = CountingLayerText()) {
    Exchange("LAYER " + std::to_string(layer), "OK", layer);
    Exchange("KMS?", text, layer);
  }

  // The user gives key `index` the code 0x05: the row on screen is edited.
  void AssignKey(int index) {
    painter.SelectedKey = painter.Objects[index].get();
    session.AssignKeycode("KC_B, 0x05, B");
  }

  // Whether the log since `skip` holds a KMS line.
  bool KmsQueuedAfter(std::size_t skip) const {
    const TLines lines = LogAfter(skip);
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return line.starts_with("cmd=KMS "); });
  }

  // Polls once and checks the error it raises.
  void ExpectPollRaises(int32_t selected, const std::string& message, const std::string& detail) {
    try {
      session.Poll(selected);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
      EXPECT_EQ(e.Detail(), detail);
    }
  }

  TLines LogAfter(std::size_t skip) const { return {log.Lines.begin() + skip, log.Lines.end()}; }

  std::string SavedProject(const char* name) {
    const auto file = std::filesystem::temp_directory_path() / name;
    TRecordingLines other_log;
    TWyKeyboardSessionListener other_listener;
    TWyKeyboardSession other(std::make_unique<TFakeUniCom>(channel), other_log, other_listener);
    other.LoadEmbeddedData("");
    other.Keymap().Keymap[2].assign(96, 0x07);
    other.SaveProject(file.string());
    return file.string();
  }

  std::shared_ptr<TFakeChannelState> channel = std::make_shared<TFakeChannelState>();
  TRecordingLines log;
  TRecordingListener listener;
  TWyKeyboardSession session{std::make_unique<TFakeUniCom>(channel), log, listener};
  TWyKeymap& keymap = session.Keymap();
  TWyKeyPainter& painter = session.KeyPainter();
};

TEST_F(KeyboardSessionTest, RepliesActByTheirCommandWord) {
  Connect();
  struct TCase {
    const char* command;
    std::string reply;
    int32_t selected;
    TLines extra_log;  // after "res_cmd=" and "response="
    std::function<void()> check;
  };
  const TCase cases[] = {
      {"VER", "Orvane sim 1.0", 0, {}, [] {}},
      // The layer reply moves the view to the layer its line selected, whatever it says.
      {"LAYER 2",
       "whatever",
       2,
       {"change new layer=2"},
       [&] { EXPECT_EQ(session.CurrentLayer(), 2); }},
      {"KMS?",
       CountingLayerText(),
       2,
       {"update KMS?"},
       [&] {
         EXPECT_EQ(painter.Objects[95]->Code, 95);
         EXPECT_EQ(keymap.Keymap[2][95], 95);
         EXPECT_EQ(listener.Repaints, 2);  // the layer reply showed the layer, the read its keys
       }},
      {"LED?",
       "0A0B0C extra",
       2,
       {},
       [&] {
         EXPECT_EQ((std::vector<int>(listener.Led, listener.Led + 3)),
                   (std::vector<int>{10, 11, 12}));
       }},
      {"LED?", "10", 2, {}, [&] { EXPECT_EQ(listener.Led[0], 16); }},
      // Fewer layers: rows are kept.
      {"NOL?",
       "$2",
       2,
       {},
       [&] {
         EXPECT_EQ(keymap.NUM_OF_LAYER, 2);
         EXPECT_EQ(keymap.Keymap.size(), 3u);
         EXPECT_EQ(listener.LayerMaximum, 1);
       }},
      {"SAVE", "OK", 2, {}, [] {}},
      // A layer no longer selected moves the keyboard, not the view; that layer's keys are
      // not read into the view's.
      {"LAYER 1",
       "OK",
       2,
       {"the keyboard is on layer 1; the view stays on layer 2"},
       [&] { EXPECT_EQ(session.CurrentLayer(), 2); }},
      {"KMS?",
       std::string(192, 'F'),
       2,
       {"update KMS?", "not read: the reply is layer 1's, the view shows layer 2"},
       [&] {
         EXPECT_EQ(keymap.Keymap[2][95], 95);
         EXPECT_EQ(painter.Objects[95]->Code, 95);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.reply);
    const std::size_t before = log.Lines.size();
    Exchange(c.command, c.reply, c.selected);
    TLines expected = {"cmd=" + std::string(c.command), "res_cmd=" + CommandWord(c.command),
                       "response=" + c.reply};
    expected.insert(expected.end(), c.extra_log.begin(), c.extra_log.end());
    EXPECT_EQ(LogAfter(before), expected);
    c.check();
  }
}

TEST_F(KeyboardSessionTest, BadRepliesAreRaisedAndChangeNothing) {
  struct TCase {
    const char* command;
    std::string reply;
    const char* message;
    std::string detail;
  };
  const TCase cases[] = {
      {"LED?", "ZZ0000", "'$ZZ' は整数ではありません",
       "reply \"ZZ0000\" to LED?: not a hex colour (RRGGBB)"},
      // A colour pair is two characters, not two bytes: the error names the whole pair.
      {"LED?", "0€00", "'$0€' は整数ではありません",
       "reply \"0€00\" to LED?: not a hex colour (RRGGBB)"},
      {"NOL?", "three", "'three' は整数ではありません",
       "reply \"three\" to NOL?: expected a layer count from 1 to 256"},
      // More layers than a keymap may hold.
      {"NOL?", "100000", "範囲チェックエラー",
       "reply \"100000\" to NOL?: expected a layer count from 1 to 256"},
      // No keyboard has no layers: a saved project would not load again.
      {"NOL?", "0", "範囲チェックエラー",
       "reply \"0\" to NOL?: expected a layer count from 1 to 256"},
      {"NOL?", "-3", "範囲チェックエラー",
       "reply \"-3\" to NOL?: expected a layer count from 1 to 256"},
      // A layer text decodes whole or not at all: no key takes a code of a bad reply.
      {"KMS?", "4142ZZ" + CountingLayerText().substr(6), "'$ZZ' は整数ではありません",
       "reply \"4142ZZ030405060708090A0B0C0D0E0F10111213...\" to KMS?: not a layer text (two "
       "hex digits per key): garbled on the way"},
      // A longer layer is another keyboard's: mixing it with the keys it does not reach would
      // write a mix back later. The message says which keyboard to open.
      {"KMS?", CountingLayerText() + "6061", "this keyboard is not the one the project describes",
       "this keyboard's layers have 98 keys, the project's 96: open the keyboard's own firmware "
       "folder with Open keyboard… (or `orvane-cli new`)"},
      // A shorter one may be another keyboard's or this one's cut short.
      {"KMS?", CountingLayerText().substr(0, 100),
       "the keyboard sent less than a layer of the project",
       "reply to KMS? has 100 hex digits: it was cut short, or this keyboard's layers have 50 "
       "keys, the project's 96: open the keyboard's own firmware folder with Open keyboard… (or "
       "`orvane-cli new`)"},
      // A line cut in the middle of a pair, garbled, or another command's answer is no
      // keyboard's layer at all.
      {"KMS?", "10203", "範囲チェックエラー",
       "reply to KMS? has 5 hex digits, the keymap has 96 keys (192 hex digits): the reply was "
       "cut or garbled on the way, or answers another command"},
      {"KMS?", "OK", "範囲チェックエラー",
       "reply to KMS? has 2 characters, the keymap has 96 keys (192 hex digits): the reply was "
       "cut or garbled on the way, or answers another command"},
      {"KMS?", CountingLayerText().substr(0, 98) + "\x1b" + CountingLayerText().substr(99, 20),
       "範囲チェックエラー",
       "reply to KMS? has 119 characters, the keymap has 96 keys (192 hex digits): the reply "
       "was cut or garbled on the way, or answers another command"},
      {"KMS?", "ERR busy", "the keyboard did not send the layer",
       "reply \"ERR busy\" to KMS?: the keyboard refused to send its layer"},
      // More layers than the project holds: another keyboard, and the rows stay as they are.
      {"NOL?", "5", "this keyboard is not the one the project describes",
       "this keyboard has 5 layers, the project's 3: open the keyboard's own firmware folder "
       "with Open keyboard… (or `orvane-cli new`)"},
      // What the keyboard said reaches the detail whole, its control characters escaped.
      {"NOL?", std::string("3\0\x1b[2J", 6), "'3",
       "reply \"3\\x00\\x1b[2J\" to NOL?: expected a layer count from 1 to 256"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.reply);
    Connect();
    const auto table = keymap.Keymap;
    const int32_t layers = keymap.NUM_OF_LAYER;
    const std::string view = painter.GetKms();
    session.QueueCommand(c.command);
    session.Poll(0);
    channel->RxQueue.PushItem(c.reply);
    ExpectPollRaises(0, c.message, c.detail);
    EXPECT_EQ(keymap.Keymap, table);
    EXPECT_EQ(painter.GetKms(), view);
    EXPECT_EQ(keymap.NUM_OF_LAYER, layers);
    EXPECT_EQ(listener.Led[0], -1);
    EXPECT_EQ(listener.LayerMaximum, -1);
    EXPECT_FALSE(session.InStep());
  }
}

TEST_F(KeyboardSessionTest, LayerChangeWritesTheCurrentLayerSelectsAndReadsTheNewOne) {
  Connect();
  ReadLayer(0, "AB" + CountingLayerText().substr(2));
  AssignKey(1);
  painter.Objects[0]->Code = 0x11;  // shown, not committed: discarded
  log.Lines.clear();
  listener.Repaints = 0;
  session.ChangeLayer(2);
  EXPECT_EQ(log.Lines,
            (TLines{"cmd=KMS AB05" + CountingLayerText().substr(4), "cmd=LAYER 2", "cmd=KMS?"}));
  EXPECT_EQ(painter.Objects[0]->Code, 0xAB);
  EXPECT_EQ(listener.Repaints, 1);

  session.Disconnect();
  log.Lines.clear();
  session.ChangeLayer(1);  // not connected: the view only
  EXPECT_TRUE(log.Lines.empty());
}

// A keyboard that never answered (another device on the port) must not hold up the next
// connection: both Disconnect and Open start from an empty sequencer, and the channel's
// queue is the channel's to empty.
TEST_F(KeyboardSessionTest, DisconnectAndOpenForgetCommandsOfTheLastConnection) {
  Connect();
  session.QueueCommand("VER");
  session.QueueCommand("KMS?");
  session.Poll(0);  // VER in flight, never answered
  session.Disconnect();
  EXPECT_TRUE(session.Sequencer().Commands.empty());

  session.Sequencer().Commands.push_back("stale");
  Connect();
  channel->Sent.clear();
  Exchange("LED?", "000000");
  EXPECT_EQ(channel->Sent, TLines{"LED?"});
  EXPECT_EQ(log.Lines.back(), "response=000000");
}

TEST_F(KeyboardSessionTest, UnansweredCommandIsLoggedOnceAndALateReplyStillPairs) {
  TWyCommandSequencer::TClock::time_point now{};
  session.Sequencer().Now = [&] { return now; };
  Connect();
  session.QueueCommand("VER");
  session.Poll(0);
  now += 1900ms;
  session.Poll(0);
  now += 100ms;
  session.Poll(0);
  now += 5s;
  session.Poll(0);
  EXPECT_EQ(log.Lines,
            (TLines{"cmd=VER", "no reply to VER after 2 s: is this the keyboard's port?"}));
  channel->RxQueue.PushItem("late");
  session.Poll(0);
  EXPECT_EQ(log.Lines.back(), "response=late");
}

TEST_F(KeyboardSessionTest, KeyboardThatWentAwayEndsTheConnection) {
  Connect();
  session.QueueCommand("KMS?");
  channel->Broken = true;  // unplugged while idle
  session.Poll(0);
  EXPECT_EQ(log.Lines.back(), "the keyboard on COM200 went away");
  EXPECT_EQ(listener.Lost, 1);
  EXPECT_FALSE(session.Connected());
  EXPECT_TRUE(session.Sequencer().Commands.empty());
  EXPECT_TRUE(channel->Sent.empty());
}

TEST_F(KeyboardSessionTest, FailedWriteThatBreaksTheLinkEndsTheConnection) {
  Connect();
  channel->FailSend = true;
  session.QueueCommand("VER");
  EXPECT_THROW(session.Poll(0), Exception);  // the link stays: reported, ticks go on
  EXPECT_TRUE(session.Connected());

  channel->BreakOnSend = true;
  EXPECT_THROW(session.SendLedColor(0, 1, 2, 3), Exception);
  EXPECT_EQ(log.Lines.back(), "the link to COM200 broke (write failed); connect again");
  EXPECT_EQ(listener.Lost, 1);
  EXPECT_FALSE(session.Connected());
}

// A line no command asked for means replies and commands may no longer pair up: the
// queued commands are dropped, nothing is written, and once the keyboard has been quiet
// for a moment it answers VER and its selected layer is read again whole.
TEST_F(KeyboardSessionTest, LineOutOfTurnStopsWritesUntilTheKeyboardIsReadAgain) {
  TWyCommandSequencer::TClock::time_point now{};
  session.Sequencer().Now = [&] { return now; };
  Connect();
  ReadLayer(0);
  session.QueueCommand("LED?");
  session.QueueCommand("SAVE");
  channel->RxQueue.PushItem("OK");  // a second answer, say
  log.Lines.clear();
  ExpectPollRaises(0, "the keyboard answered out of turn",
                   "line \"OK\" came while no command waited for a reply; the keyboard is read "
                   "again before anything is written");
  EXPECT_EQ(log.Lines,
            (TLines{"ignored a line no command asked for: OK",
                    "not sent, out of step with the keyboard: LED?",
                    "not sent, out of step with the keyboard: SAVE",
                    "out of step with the keyboard (a line no command asked for): nothing is "
                    "written until it has been read again"}));
  EXPECT_FALSE(session.InStep());
  EXPECT_EQ(listener.Steps, TLines{"out: a line no command asked for"});

  // Every write is refused, and said so; the layer change reads later.
  log.Lines.clear();
  EXPECT_THROW(session.QueueKms(), Exception);
  EXPECT_THROW(session.QueueCommand("CLRE2P"), Exception);
  session.SendLedColor(0, 1, 2, 3);
  session.ChangeLayer(1);
  EXPECT_EQ(log.Lines, (TLines{"not sent, out of step with the keyboard, which is read again "
                               "first: KMS",
                               "not sent, out of step with the keyboard, which is read again "
                               "first: CLRE2P",
                               "not sent, out of step with the keyboard: LED 010203",
                               "layer 1 is read once Orvane is back in step with the keyboard"}));

  // Lines that still come are dropped and restart the wait for quiet.
  now += 300ms;
  channel->RxQueue.PushItem("late");
  session.Poll(1);
  now += 400ms;
  session.Poll(1);
  EXPECT_TRUE(channel->Sent.empty() || channel->Sent.back() == "KMS?");
  const std::size_t sent_before = channel->Sent.size();
  now += 100ms;
  session.Poll(1);
  ASSERT_EQ(channel->Sent.size(), sent_before + 1);
  EXPECT_EQ(channel->Sent.back(), "VER");
  channel->RxQueue.PushItem("orvane-sim 1.0");
  session.Poll(1);
  ReadLayer(1);  // the layer selected now, read whole
  EXPECT_EQ(TLines(channel->Sent.end() - 3, channel->Sent.end()),
            (TLines{"VER", "LAYER 1", "KMS?"}));
  EXPECT_TRUE(session.InStep());
  EXPECT_EQ(log.Lines.back(), "back in step with the keyboard");
  EXPECT_EQ(listener.Steps, (TLines{"out: a line no command asked for", "back"}));
  EXPECT_NO_THROW(session.QueueKms());
}

// A reply error puts the session out of step as well: here the keyboard stays on its
// layer. While the keyboard is read again its errors are logged, not raised, and the
// reading starts over.
TEST_F(KeyboardSessionTest, ReplyErrorStopsWritesAndReadingAgainStartsOverOnErrors) {
  TWyCommandSequencer::TClock::time_point now{};
  session.Sequencer().Now = [&] { return now; };
  Connect(1);
  const auto table = keymap.Keymap;
  session.QueueLayer(1);
  session.QueueCommand("KMS?");
  session.Poll(1);
  channel->RxQueue.PushItem("ERR layer");
  ExpectPollRaises(1, "the keyboard did not change the layer",
                   "reply \"ERR layer\" to LAYER: the keyboard stayed on its layer; the commands "
                   "after it were not sent");
  EXPECT_TRUE(session.Sequencer().Commands.empty());
  EXPECT_EQ(keymap.Keymap, table);
  EXPECT_FALSE(session.InStep());

  now += QuietTime;
  session.Poll(1);  // VER
  channel->RxQueue.PushItem("v1");
  session.Poll(1);
  session.Poll(1);  // LAYER 1
  channel->RxQueue.PushItem("OK");
  session.Poll(1);
  session.Poll(1);                     // KMS?
  channel->RxQueue.PushItem("01020");  // cut short
  EXPECT_NO_THROW(session.Poll(1));
  EXPECT_EQ(log.Lines.back(),
            "範囲チェックエラー: reply to KMS? has 5 hex digits, the keymap has 96 keys (192 hex "
            "digits): the reply was cut or garbled on the way, or answers another command");
  EXPECT_EQ(keymap.Keymap, table);
  EXPECT_EQ(listener.Steps,
            (TLines{"out: the reply to LAYER was refused", "out: the reply to KMS? was refused"}));
  const std::size_t sent = channel->Sent.size();
  session.Poll(1);
  EXPECT_EQ(channel->Sent.size(), sent);  // waiting for quiet again
}

// A keyboard says it did not carry a command out in many spellings; each one leaves the
// view on its layer and puts the session out of step, so the edits the user makes next are
// not written into the layer the keyboard stayed on. A CR inside a reply ends a line of its
// own: "OK\rERR layer" shows as the refusal it ends with.
TEST_F(KeyboardSessionTest, EveryErrorAnswerToLayerOrKmsIsARefusal) {
  struct TCase {
    std::string answer;
    bool refused;
  };
  const TCase cases[] = {
      {"ERR", true},         {"ERROR", true},         {"NG", true},          {"NAK", true},
      {"FAIL", true},        {"err layer", true},     {"Error: busy", true}, {"ERR\tlayer", true},
      {"ERR:layer", true},   {"ERR-3", true},         {"nak,", true},        {"?", true},
      {"? LAYER", true},     {"OK\rERR layer", true}, {"ERR\rOK", true},     {"OK", false},
      {"OK layer 1", false}, {"ERRATA", false},       {"NGINX", false},      {"?x", false},
      {"layer 1 ok", false}, {"OK\rdone", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(EscapeControls(c.answer));
    EXPECT_EQ(IsErrorAnswer(c.answer), c.refused);
    Connect(1);
    ReadLayer(1);
    session.ChangeLayer(2);  // LAYER 2, KMS?
    session.Poll(2);
    channel->RxQueue.PushItem(c.answer);
    if (c.refused) {
      ExpectPollRaises(2, "the keyboard did not change the layer",
                       "reply \"" + EscapeControls(c.answer) +
                           "\" to LAYER: the keyboard stayed on its layer; the commands after it "
                           "were not sent");
      EXPECT_EQ(session.CurrentLayer(), 1);
      EXPECT_FALSE(session.InStep());
      AssignKey(0);  // lands in layer 1, where the view still is, and is not sent
      EXPECT_THROW(session.QueueKms(), Exception);
    } else {
      session.Poll(2);
      EXPECT_EQ(session.CurrentLayer(), 2);
      EXPECT_TRUE(session.InStep());
    }
    session.Disconnect();

    Connect();
    session.QueueCommand("KMS " + CountingLayerText());
    session.Poll(0);
    channel->RxQueue.PushItem(c.answer);
    if (c.refused) {
      EXPECT_THROW(session.Poll(0), Exception);
    } else {
      EXPECT_NO_THROW(session.Poll(0));
    }
    EXPECT_EQ(session.InStep(), !c.refused);
    session.Disconnect();
  }
}

// A layer change writes the row on screen back only when the user changed it since it was
// last read from or written to the keyboard: an unchanged row is what the keyboard holds, or
// a project's the user has not sent.
TEST_F(KeyboardSessionTest, LayerChangeWritesBackOnlyARowEditedSinceItWasReadOrWritten) {
  const std::string project = SavedProject("orvane-session-written-back.kmp");
  struct TCase {
    const char* name;
    std::function<void()> before;
    bool written;
  };
  auto undo = [&] { listener.Edits.back()->Undo(); };
  auto redo = [&] { listener.Edits.back()->Redo(); };
  const TCase cases[] = {
      {"never read: Orvane's own row", [] {}, false},
      {"read from the layer", [&] { ReadLayer(0); }, false},
      {"edited by the user", [&] { AssignKey(4); }, true},
      {"read, then edited",
       [&] {
         ReadLayer(0);
         AssignKey(4);
       },
       true},
      {"edited, then written with KMS",
       [&] {
         AssignKey(4);
         session.QueueKms();
       },
       false},
      {"edited, written, edited again",
       [&] {
         AssignKey(4);
         session.QueueKms();
         AssignKey(5);
       },
       true},
      {"read, then the read undone",
       [&] {
         ReadLayer(0);
         undo();
       },
       true},
      {"read, undone and redone",
       [&] {
         ReadLayer(0);
         undo();
         redo();
       },
       true},
      {"edited, written, then the edit undone",
       [&] {
         AssignKey(4);
         session.QueueKms();
         undo();
       },
       true},
      // The copy changes the view only, and the layer change shows the row again.
      {"another layer copied into the view", [&] { session.CopyLayerIntoView(2); }, false},
      {"another layer copied into the view, then a key assigned",
       [&] {
         session.CopyLayerIntoView(2);
         AssignKey(4);
       },
       true},
      {"edited, then a project loaded",
       [&] {
         AssignKey(4);
         session.LoadProject(project);
       },
       false},
      {"project loaded, then edited",
       [&] {
         session.LoadProject(project);
         AssignKey(4);
       },
       true},
      {"edited, then the keyboard loaded its EEPROM",
       [&] {
         AssignKey(4);
         Exchange("LOAD", "OK");
       },
       false},
      {"edited while LOAD waited to be sent",
       [&] {
         Exchange("LAYER 0", "OK");
         session.QueueCommand("LOAD");
         AssignKey(4);
       },
       false},
      {"edited over the link before, then connected again",
       [&] {
         AssignKey(4);
         session.Disconnect();
         Connect();
       },
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    session.LoadProject(project);  // every row replaced: none edited
    session.SelectShownLayer(0);
    Connect();
    c.before();
    const std::size_t before = log.Lines.size();
    session.ChangeLayer(1);
    EXPECT_EQ(KmsQueuedAfter(before), c.written);
    if (!c.written) {
      EXPECT_EQ(LogAfter(before).front(),
                "layer 0 not written back: not edited since it was read or written");
    }
  }
  std::filesystem::remove(project);
}

// Replies while the user spins faster than the keyboard answers: each goes to the layer
// its command asked for, and the write-back selects the layer its row belongs to.
TEST_F(KeyboardSessionTest, RepliesAreTakenOnlyForTheLayerTheyWereAskedFor) {
  Connect();
  ReadLayer(0);
  AssignKey(0);
  const std::string row0 = "05" + CountingLayerText().substr(2);
  const auto row1 = keymap.Keymap[1];
  session.ChangeLayer(1);  // KMS row 0, LAYER 1, KMS?
  AssignKey(1);            // the view still shows layer 0
  const std::string row0_again = "0505" + CountingLayerText().substr(4);
  session.ChangeLayer(2);  // LAYER 0, KMS row 0, LAYER 2, KMS?
  channel->Sent.clear();
  for (const char* reply : {"OK", "OK"}) {  // KMS, LAYER 1
    session.Poll(2);
    channel->RxQueue.PushItem(reply);
    session.Poll(2);
  }
  EXPECT_EQ(session.CurrentLayer(), 0);
  session.Poll(2);
  channel->RxQueue.PushItem(std::string(192, 'E'));  // layer 1's keys
  session.Poll(2);
  EXPECT_EQ(log.Lines.back(), "not read: the reply is layer 1's, the view shows layer 0");
  EXPECT_EQ(keymap.Keymap[1], row1);
  for (const std::string reply : {"OK", "OK", "OK"}) {  // LAYER 0, KMS row 0, LAYER 2
    session.Poll(2);
    channel->RxQueue.PushItem(reply);
    session.Poll(2);
  }
  EXPECT_EQ(session.CurrentLayer(), 2);
  session.Poll(2);
  channel->RxQueue.PushItem(std::string(192, 'D'));
  session.Poll(2);
  EXPECT_EQ(channel->Sent, (TLines{"KMS " + row0, "LAYER 1", "KMS?", "LAYER 0", "KMS " + row0_again,
                                   "LAYER 2", "KMS?"}));
  EXPECT_EQ(keymap.Keymap[2], std::vector<uint8_t>(96, 0xDD));
  EXPECT_EQ(painter.GetKms(), std::string(192, 'D'));
}

// A project loaded while a layer change is under way: the commands queued for the keymap
// it replaced are not sent, and the reply in flight reads nothing into it.
TEST_F(KeyboardSessionTest, ProjectLoadDropsTheCommandsQueuedForTheKeymapItReplaced) {
  const std::string project = SavedProject("orvane-session-load-queued.kmp");
  Connect();
  ReadLayer(0);
  session.ChangeLayer(2);  // LAYER 2, KMS?
  session.Poll(2);         // LAYER 2 in flight, KMS? queued
  session.LoadProject(project);
  EXPECT_EQ(log.Lines.back(), "not sent, the keymap was replaced: KMS?");
  session.SelectShownLayer(2);  // the window shows the layer its spin box selects
  channel->RxQueue.PushItem("OK");
  session.Poll(2);
  EXPECT_EQ(log.Lines.back(), "the keyboard is on layer 2; the view stays on layer 2");

  session.QueueCommand("KMS?");
  session.Poll(2);  // in flight
  session.LoadProject(project);
  channel->RxQueue.PushItem(CountingLayerText());
  session.Poll(2);
  EXPECT_EQ(log.Lines.back(), "not read: the keymap was replaced after KMS? was sent");
  EXPECT_EQ(keymap.Keymap[2], std::vector<uint8_t>(96, 0x07));

  // "KMS" writes the loaded layer into the layer it belongs to.
  channel->Sent.clear();
  session.QueueKms();
  session.Poll(2);
  channel->RxQueue.PushItem("OK");
  session.Poll(2);
  session.Poll(2);
  std::string row2;
  for (int i = 0; i < 96; ++i) {
    row2 += "07";
  }
  EXPECT_EQ(channel->Sent, (TLines{"LAYER 2", "KMS " + row2}));
  std::filesystem::remove(project);
}

// The keyboard's answer to a line of an earlier link (the line feed that ends a half line
// left by a broken write, say) waits in the channel when the first command goes out: it
// answers nothing and is dropped, so the first command gets its own reply.
TEST_F(KeyboardSessionTest, LinesWaitingBeforeTheFirstCommandOfAConnectionAreDropped) {
  Connect();
  channel->RxQueue.PushItem("ERR unknown command");
  session.QueueCommand("VER");
  session.Poll(0);
  channel->RxQueue.PushItem("orvane-sim 1.0");
  session.Poll(0);
  EXPECT_EQ(log.Lines,
            (TLines{"cmd=VER", "ignored a line no command asked for: ERR unknown command",
                    "res_cmd=VER", "response=orvane-sim 1.0"}));
}

TEST_F(KeyboardSessionTest, RepliesAreLoggedWithTheirControlCharactersEscaped) {
  Connect();
  Exchange("VER",
           "v1\x1b[2J\a\r\xC2\x9B"
           "31m 日本語");
  EXPECT_EQ(log.Lines.back(), "response=v1\\x1b[2J\\x07\\x0d\\u009b31m 日本語");
}

TEST_F(KeyboardSessionTest, EntryWithoutPortNameIsLoggedAndNotOpened) {
  EXPECT_FALSE(session.Open("Some Device /dev/ttyX0", 1));
  EXPECT_EQ(log.Lines, TLines{"Cant open = Some Device /dev/ttyX0"});
  EXPECT_TRUE(channel->OpenedPort.empty());
  EXPECT_EQ(session.CurrentLayer(), 1);
}

TEST(LedLineTest, AllOrOneLedWithThreeHexPairs) {
  EXPECT_EQ(LedLine(0, 255, 128, 0), "LED FF8000");
  EXPECT_EQ(LedLine(3, 255, 128, 10), "LED1 2 FF800A");
  EXPECT_EQ(LedLine(1, 0, 0, 0), "LED1 0 000000");
}

TEST(KeycodeOfListLineTest, ReadsTheSecondField) {
  EXPECT_EQ(KeycodeOfListLine("KC_A, 0x04, A"), 0x04);
  EXPECT_EQ(KeycodeOfListLine("\"KC A\"  0x1F"), 0x1F);
  EXPECT_EQ(KeycodeOfListLine("X 300"), 300 % 256);  // the low 8 bits
  EXPECT_THROW(KeycodeOfListLine("KC_A"), EArgumentOutOfRangeException);
  EXPECT_THROW(KeycodeOfListLine("KC_A zz"), EConvertError);
}

TEST_F(KeyboardSessionTest, AssigningAKeycodeCommitsTheWholeView) {
  session.AssignKeycode("KC_B, 0x05");  // no key selected: nothing
  EXPECT_EQ(listener.Repaints, 0);

  session.ShowLayer(2);  // "Copy From" layer 2
  const std::vector<uint8_t> layer2 = keymap.Keymap[2];
  painter.SelectedKey = painter.Objects[1].get();
  session.AssignKeycode("KC_B, 0x05");
  std::vector<uint8_t> expected = layer2;
  expected[1] = 0x05;
  EXPECT_EQ(keymap.Keymap[0], expected);
  EXPECT_EQ(keymap.Keymap[2], layer2);
  EXPECT_EQ(listener.Repaints, 1);
}

TEST_F(KeyboardSessionTest, FilterIgnoresLetterCase) {
  const std::vector<std::string> lower = session.FilterKeycodes("kc_f1");
  ASSERT_FALSE(lower.empty());
  EXPECT_EQ(lower, session.FilterKeycodes("KC_F1"));
  for (const std::string& line : lower) {
    EXPECT_NE(UpperCase(line).find("KC_F1"), std::string::npos);
  }
  EXPECT_EQ(session.FilterKeycodes("").size(), session.KeycodeDictText().Count());
}

TEST_F(KeyboardSessionTest, ProjectWithoutTheCurrentLayerIsRefused) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "orvane-session-one-layer.kmp";
  {
    TRecordingLines other_log;
    TWyKeyboardSession other(std::make_unique<TFakeUniCom>(channel), other_log, listener);
    other.LoadEmbeddedData("");
    other.Keymap().NUM_OF_LAYER = 1;
    other.Keymap().Keymap.resize(1);
    other.SaveProject(file.string());
  }
  Connect(2);
  const auto table = keymap.Keymap;
  EXPECT_THROW(session.LoadProject(file.string()), EArgumentOutOfRangeException);
  EXPECT_EQ(keymap.Keymap, table);
  std::filesystem::remove(file);
}

}  // namespace

// A keyboard of the maker's own: one row of `keys` keys, two layers, and config.h's line
// limit when `line_max` is not empty.
class OwnKeyboardSessionTest : public KeyboardSessionTest {
 protected:
  void SetUp() override {
    KeyboardSessionTest::SetUp();
    FFolder = MakeTempFolder("own-");
  }
  void TearDown() override { std::filesystem::remove_all(FFolder); }

  void OpenOwnKeyboard(int keys, const std::string& line_max) {
    std::ofstream(FFolder / "config.h")
        << "#define SPLIT_KEYBOARD 0\n#define MATRIX_ROWS 1\n#define MATRIX_COLS " << keys
        << "\n#define NUM_OF_LAYER 2\n#define NUMPIXELS 2\n"
        << (line_max.empty() ? "" : "#define COMMAND_LINE_MAX " + line_max + "\n");
    session.OpenKeyboard({FFolder.string(), "", ""});
    log.Lines.clear();
  }

  std::filesystem::path FFolder;
};

// The firmware reads a line into COMMAND_LINE_MAX characters, its end included: a KMS line
// that does not fit is never sent, from the "KMS" button or the write-back of a layer change.
TEST_F(OwnKeyboardSessionTest, KmsLinesLongerThanTheFirmwareReadsAreNotSent) {
  struct TCase {
    int Keys;
    std::string LineMax;
    std::string Refusal;  // empty: the line is sent
  };
  const TCase cases[] = {
      {125, "256", ""},  // 254 characters and the end
      {126, "256",
       "a layer of 126 keys needs a KMS line of 256 characters; this keyboard's firmware reads "
       "at most 256 (COMMAND_LINE_MAX in config.h)"},
      {512, "256",
       "a layer of 512 keys needs a KMS line of 1028 characters; this keyboard's firmware reads "
       "at most 256 (COMMAND_LINE_MAX in config.h)"},
      {512, "1029", ""},
      {512, "", ""},  // no limit known
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Keys) + " keys, limit " + c.LineMax);
    OpenOwnKeyboard(c.Keys, c.LineMax);
    Connect();
    ReadLayer(0, painter.GetKms());
    AssignKey(0);  // an edited row is written back
    log.Lines.clear();
    const std::string kms = "cmd=KMS " + painter.GetKms();
    if (c.Refusal.empty()) {
      session.QueueKms();
      AssignKey(1);
      const std::string kms_again = "cmd=KMS " + painter.GetKms();
      session.ChangeLayer(1);
      EXPECT_EQ(log.Lines,
                (TLines{"cmd=LAYER 0", kms, "cmd=LAYER 0", kms_again, "cmd=LAYER 1", "cmd=KMS?"}));
    } else {
      try {
        session.QueueKms();
        ADD_FAILURE() << "sent";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Detail(), c.Refusal);
      }
      session.ChangeLayer(1);
      // The rest of the layer change goes on: the keyboard's layer is still read.
      EXPECT_EQ(log.Lines, (TLines{c.Refusal, "cmd=LAYER 1", "cmd=KMS?"}));
    }
    session.Disconnect();
  }
}

// What the keyboard's config.h says that the project needs travels with the project.
TEST_F(OwnKeyboardSessionTest, ASavedProjectKeepsTheLedCountAndTheLineLimit) {
  OpenOwnKeyboard(126, "300");
  EXPECT_EQ(keymap.NUMPIXELS, 2);
  EXPECT_EQ(keymap.COMMAND_LINE_MAX, 300);
  const std::string file = (FFolder / "own.kmp").string();
  session.SaveProject(file);
  session.OpenKeyboard({});  // the built-in keyboard
  ASSERT_EQ(keymap.COMMAND_LINE_MAX, 256);
  session.LoadProject(file);
  EXPECT_EQ(keymap.NUMPIXELS, 2);
  EXPECT_EQ(keymap.COMMAND_LINE_MAX, 300);
}
