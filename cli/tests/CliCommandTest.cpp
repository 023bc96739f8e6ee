// The keyboard commands against the simulated keyboard: what they send, what they print,
// the project files they write and read, and their errors.

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "cli/tests/CliTestSupport.h"
#include "device/WyUniCom.h"
#include "keymap/WyKeymap.h"
#include "runtime/WyLines.h"
#include "serial/WyComm.h"
#include "session/WyKeyboardSession.h"
#include "tools/tests/MisbehavingKeyboards.h"

namespace {

using Lines = std::vector<std::string>;

struct TNoLog : TWyLines {
  void Add(std::string_view) override {}
};

// The keymap table of a project file.
TWyKeymapTable ProjectKeymap(const std::string& file) {
  TNoLog log;
  TWyKeyboardSessionListener listener;
  TWyKeyboardSession session(CreateUniCom(), log, listener);
  session.LoadProject(file);
  return session.Keymap().Keymap;
}

std::vector<uint8_t> Row(const TWyKeyboardSim::TLayer& layer) {
  return std::vector<uint8_t>(layer.begin(), layer.end());
}

TWyKeyboardSim::TLayer CountingLayer() {
  TWyKeyboardSim::TLayer layer(TWyKeyboardSim::KEYMAP_SIZE);
  for (std::size_t i = 0; i < layer.size(); ++i) {
    layer[i] = static_cast<uint8_t>(i + 1);
  }
  return layer;
}

class CliCommandTest : public TCliTest {
 protected:
  TSimulatedLine line;
};

TEST_F(CliCommandTest, InfoShowsTheRepliesToVerNolAndLed) {
  TCliRun run = RunCli({"info", "COM250"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("layers:  3\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("led:     000000\n"), std::string::npos) << run.Out;
  EXPECT_EQ(line.Sim.ReceivedLines(), (Lines{"VER", "NOL?", "LED?"}));

  run = RunCli({"info", "COM250", "--json"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto info = nlohmann::json::parse(run.Out);
  EXPECT_EQ(info["port"], "COM250");
  EXPECT_EQ(info["layers"], 3);
  EXPECT_EQ(info["led"], "000000");
  EXPECT_FALSE(info["version"].get<std::string>().empty());
}

TEST_F(CliCommandTest, PullReadsEveryLayerIntoAProjectFile) {
  line.Sim.SetLayer(1, CountingLayer());
  const TCliRun run = RunCli({"pull", "COM250", "-o", File("pulled.kmp")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "") << "no progress lines when stderr is no terminal";

  const TWyKeymapTable table = ProjectKeymap(File("pulled.kmp"));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0], Row(TWyKeyboardSim::DefaultLayer(0)));
  EXPECT_EQ(table[1], Row(CountingLayer()));
  EXPECT_EQ(line.Sim.ReceivedLines(),
            (Lines{"NOL?", "LAYER 0", "KMS?", "LAYER 1", "KMS?", "LAYER 2", "KMS?"}));
}

TEST_F(CliCommandTest, PullShowsProgressOnlyOnATerminal) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunOrvaneCli(
      {"orvane-cli", "pull", "COM250", "-o", File("p.kmp"), "--layers", "0,2"}, out, err, true);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err.str(), "\r\x1b[Kreading layer 0 (1/2)\r\x1b[Kreading layer 2 (2/2)\n");
  EXPECT_EQ(out.str(), File("p.kmp") + ": layers 0,2 read from COM250\n");
}

TEST_F(CliCommandTest, PullOfListedLayersKeepsTheOthersEmbedded) {
  line.Sim.SetLayer(0, CountingLayer());
  line.Sim.SetLayer(2, CountingLayer());
  ASSERT_EQ(RunCli({"pull", "COM250", "-o", File("p.kmp"), "--layers", "2"}).Status, 0);

  const TWyKeymapTable table = ProjectKeymap(File("p.kmp"));
  EXPECT_EQ(table[0], Row(TWyKeyboardSim::DefaultLayer(0)));
  EXPECT_EQ(table[2], Row(CountingLayer()));

  const TCliRun run = RunCli({"pull", "COM250", "-o", File("q.kmp"), "--layers", "0,3"});
  EXPECT_EQ(run.Status, 1);
  ExpectOneErrorLine(run, "layer 3 does not exist: the keyboard has 3 layers");
  EXPECT_FALSE(std::filesystem::exists(File("q.kmp")));

  const TCliRun unwritable =
      RunCli({"pull", "COM250", "-o", File("no-dir/p.kmp"), "--layers", "0"});
  EXPECT_EQ(unwritable.Status, 1);
  ExpectOneErrorLine(unwritable, "cannot write " + File("no-dir/p.kmp"));
}

TEST_F(CliCommandTest, PushWritesVerifiesAndSavesToEeprom) {
  line.Sim.SetLayer(1, CountingLayer());
  ASSERT_EQ(RunCli({"pull", "COM250", "-o", File("p.kmp")}).Status, 0);
  line.Sim.SetLayer(1, TWyKeyboardSim::DefaultLayer(1));

  const std::size_t before = line.Sim.ReceivedLines().size();
  const TCliRun run = RunCli({"push", "COM250", File("p.kmp"), "--layers", "1", "--save-eeprom"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(line.Sim.Layer(1), CountingLayer());
  const Lines received = line.Sim.ReceivedLines();
  const Lines sent(received.begin() + static_cast<std::ptrdiff_t>(before), received.end());
  EXPECT_EQ(sent,
            (Lines{"KMS?", "NOL?", "LAYER 1", "KMS " + TWyKeyboardSim::LayerText(CountingLayer()),
                   "LAYER 1", "KMS?", "SAVE"}));
  EXPECT_NE(run.Out.find("saved to EEPROM"), std::string::npos);
}

TEST_F(CliCommandTest, LedSetsEveryLedOrOne) {
  ASSERT_EQ(RunCli({"led", "COM250", "ff8000"}).Status, 0);
  ASSERT_EQ(RunCli({"led", "COM250", "0000FF", "--led", "2"}).Status, 0);
  EXPECT_EQ(line.Sim.ReceivedLines(), (Lines{"LED FF8000", "LED?", "LED1 1 0000FF", "LED?"}));
  EXPECT_EQ(line.Sim.LedColor(0), 0xFF8000u);
  EXPECT_EQ(line.Sim.LedColor(1), 0x0000FFu) << "LED 2 is the firmware's index 1";
}

TEST_F(CliCommandTest, EepromActionsSendTheirCommands) {
  for (const char* action : {"save", "clear", "load"}) {
    const TCliRun run = RunCli({"eeprom", action, "COM250"});
    EXPECT_EQ(run.Status, 0) << action << run.Err;
  }
  EXPECT_EQ(line.Sim.ReceivedLines(), (Lines{"SAVE", "CLRE2P", "LOAD"}));
  EXPECT_EQ(line.Sim.Layer(0), TWyKeyboardSim::TLayer(TWyKeyboardSim::KEYMAP_SIZE));
}

TEST_F(CliCommandTest, KeyboardThatDoesNotAnswerIsATimeOutNotAHang) {
  line.Sim.SetSilent(true);
  const TCliRun run = RunCli({"info", "COM250"});
  EXPECT_EQ(run.Status, 1);
  ExpectOneErrorLine(run, "no reply from COM250 to VER within 3 s");
}

// Each reply comes long after the receive queue's own wait has run out, many times over:
// the command stays in flight until it is in.
TEST_F(CliCommandTest, KeyboardThatAnswersLateWithinTheTimeOutIsWaitedFor) {
  line.Sim.SetReplyDelay(std::chrono::milliseconds(300));
  const TCliRun run = RunCli({"info", "COM250"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("layers:  3\n"), std::string::npos) << run.Out;
  EXPECT_EQ(line.Sim.ReceivedLines(), (Lines{"VER", "NOL?", "LED?"}));
}

TEST_F(CliCommandTest, PortThatIsMissingOrHeldIsRefused) {
  TCliRun run = RunCli({"info", "COM251"});
  EXPECT_EQ(run.Status, 1);
  ExpectOneErrorLine(run, "cannot open COM251: /dev/ttyACM51");

  TWyComm holder;  // another Orvane has the keyboard open
  holder.SetPort("COM250");
  holder.Open();
  run = RunCli({"eeprom", "save", "COM250"});
  EXPECT_EQ(run.Status, 1);
  ExpectOneErrorLine(run, "cannot open COM250");
  ExpectOneErrorLine(run, "busy");
  EXPECT_TRUE(line.Sim.ReceivedLines().empty());
}

// A keyboard on COM252 that answers every command but one: the lines that start with
// `ignored` are answered `answer` and change nothing. So it forgets the keymaps it is sent
// ("KMS "), answers LAYER without leaving its layer ("LAYER "), or refuses a command in its
// own words.
class TOddKeyboard {
 public:
  TOddKeyboard(std::string ignored, std::string answer = "OK")
      : FIgnored(std::move(ignored)),
        FAnswer(std::move(answer)),
        FSim(-1),
        FFd(FTerminal.Master()) {
    SetComPortDeviceNode("COM252", FTerminal.SlavePath());
    FThread = std::thread([this] { Run(); });
  }
  ~TOddKeyboard() {
    FStop = true;
    FThread.join();
    SetComPortDeviceNode("COM252", "");
  }

 private:
  void Run() {
    std::string pending;
    while (!FStop) {
      pollfd fd{FFd, POLLIN, 0};
      char buffer[512];
      if (poll(&fd, 1, 20) <= 0 || (fd.revents & POLLIN) == 0) {
        continue;
      }
      const ssize_t n = read(FFd, buffer, sizeof buffer);
      if (n <= 0) {
        continue;
      }
      pending.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        const std::string received = pending.substr(0, end);
        pending.erase(0, end + 1);
        const auto answer =
            received.starts_with(FIgnored) ? std::optional(FAnswer) : FSim.Answer(received);
        if (answer) {
          const std::string reply = *answer + "\r\n";
          (void)!write(FFd, reply.data(), reply.size());
        }
      }
    }
  }

  std::string FIgnored;
  std::string FAnswer;
  TWyPseudoTerminal FTerminal;
  TWyKeyboardSim FSim;
  int FFd;
  std::atomic<bool> FStop = false;
  std::thread FThread;
};

TEST_F(CliCommandTest, PushThatTheKeyboardDidNotTakeIsAnError) {
  line.Sim.SetLayer(0, CountingLayer());
  ASSERT_EQ(RunCli({"pull", "COM250", "-o", File("p.kmp"), "--layers", "0"}).Status, 0);

  TOddKeyboard forgetful("KMS ");
  const TCliRun run = RunCli({"push", "COM252", File("p.kmp")});
  EXPECT_EQ(run.Status, 1);
  ExpectOneErrorLine(run, "COM252 did not take the keymap: layer 0 key 0: wrote 01, read 00");
  EXPECT_EQ(run.Out, "");
}

// A keyboard that answers LAYER but stays on layer 0 takes every layer into layer 0: the
// read-back after all the writes finds layer 0 holding the last layer written.
TEST_F(CliCommandTest, PushToAKeyboardThatStaysOnOneLayerIsAnError) {
  line.Sim.SetLayer(2, CountingLayer());
  ASSERT_EQ(RunCli({"pull", "COM250", "-o", File("p.kmp")}).Status, 0);

  TOddKeyboard stuck("LAYER ");
  const TCliRun run = RunCli({"push", "COM252", File("p.kmp")});
  EXPECT_EQ(run.Status, 1);
  ExpectOneErrorLine(run, "COM252 did not take the keymap: layer 0 key 0:");
  EXPECT_EQ(run.Out, "");
}

// The table of keyboards that answer wrongly: pull saves a project only from whole layers
// of the layers asked for, and push reports success only for layers read back as written;
// no key reaches the keyboard that the project does not hold.
TEST_F(CliCommandTest, MisbehavingKeyboardsGetNoWrongKeysAndNoFalseSuccess) {
  const TWyKeyboardSim::TLayer project_layer(TWyKeyboardSim::KEYMAP_SIZE, 0x05);
  {
    line.Sim.SetLayer(1, project_layer);
    ASSERT_EQ(RunCli({"pull", "COM250", "-o", File("project.kmp")}).Status, 0);
  }
  for (const TMisbehavingKeyboard& keyboard : MisbehavingKeyboards) {
    SCOPED_TRACE(keyboard.Name);
    TSimulatedLine odd;
    for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
      odd.Sim.SetLayer(layer, CountingSimLayer());
    }
    odd.Sim.SetMisbehaviour(keyboard.Misbehaviour);
    std::filesystem::remove(File("pulled.kmp"));
    const TCliRun pull = RunCli({"pull", "COM250", "-o", File("pulled.kmp"), "--layers", "1"});
    EXPECT_EQ(pull.Status == 0, keyboard.LayerTaken) << pull.Err;
    EXPECT_EQ(std::filesystem::exists(File("pulled.kmp")), keyboard.LayerTaken);
    if (keyboard.LayerTaken) {
      EXPECT_EQ(ProjectKeymap(File("pulled.kmp"))[1], Row(CountingSimLayer()));
    }
    for (const std::string& received : odd.Sim.ReceivedLines()) {
      EXPECT_FALSE(received.starts_with("KMS ")) << received;
    }

    const TCliRun push = RunCli({"push", "COM250", File("project.kmp"), "--layers", "1"});
    EXPECT_EQ(push.Status == 0, keyboard.LayerTaken) << push.Err;
    EXPECT_EQ(push.Out.empty(), !keyboard.LayerTaken) << push.Out;
    for (int layer : {0, 2}) {
      EXPECT_EQ(odd.Sim.Layer(layer), CountingSimLayer());
    }
    const TWyKeyboardSim::TLayer layer1 = odd.Sim.Layer(1);
    EXPECT_TRUE(layer1 == CountingSimLayer() || layer1 == project_layer);
    if (keyboard.Misbehaviour == TWyKeyboardSim::mbRefusesLayer) {
      ExpectOneErrorLine(pull, "COM250 did not select layer 1");
      ExpectOneErrorLine(push, "COM250 did not select layer 1");
      EXPECT_EQ(layer1, CountingSimLayer());
    }
  }
}

// The ways a keyboard says it did not carry a command out. A CR inside a reply ends a line
// of its own, so "OK\rERR layer" is the refusal a terminal shows.
const char* const ErrorAnswers[] = {"ERROR", "NG",  "err layer", "ERR\tlayer",   "ERR:layer",
                                    "?",     "NAK", "Fail",      "OK\rERR layer"};

// pull and push stop at a LAYER the keyboard refused, whatever its spelling: pull writes no
// file and push no keymap into the layer the keyboard stayed on.
TEST_F(CliCommandTest, PullAndPushStopAtALayerTheKeyboardRefused) {
  line.Sim.SetLayer(1, CountingLayer());
  ASSERT_EQ(RunCli({"pull", "COM250", "-o", File("p.kmp")}).Status, 0);
  for (const char* answer : ErrorAnswers) {
    SCOPED_TRACE(answer);
    TOddKeyboard refusing("LAYER ", answer);
    const TCliRun pull = RunCli({"pull", "COM252", "-o", File("pulled.kmp"), "--layers", "1"});
    EXPECT_EQ(pull.Status, 1);
    ExpectOneErrorLine(pull, "COM252 did not select layer 1: ");
    EXPECT_FALSE(std::filesystem::exists(File("pulled.kmp")));

    const TCliRun push = RunCli({"push", "COM252", File("p.kmp"), "--layers", "1"});
    EXPECT_EQ(push.Status, 1);
    ExpectOneErrorLine(push, "COM252 did not select layer 1: ");
    EXPECT_EQ(push.Out, "");
  }
}

// The EEPROM commands and "KMS" answered with an error are no success.
TEST_F(CliCommandTest, EepromCommandsAndKmsTheKeyboardRefusedAreErrors) {
  ASSERT_EQ(RunCli({"pull", "COM250", "-o", File("p.kmp")}).Status, 0);
  struct TCase {
    std::vector<std::string> args;
    const char* command;
    const char* error;
  };
  const TCase cases[] = {
      {{"eeprom", "save", "COM252"}, "SAVE", "COM252 did not carry out SAVE: it answered \""},
      {{"eeprom", "load", "COM252"}, "LOAD", "COM252 did not carry out LOAD: it answered \""},
      {{"eeprom", "clear", "COM252"}, "CLRE2P", "COM252 did not carry out CLRE2P: it answered \""},
      {{"push", "COM252", File("p.kmp"), "--save-eeprom"},
       "SAVE",
       "COM252 did not carry out SAVE: it answered \""},
      {{"push", "COM252", File("p.kmp")}, "KMS ", "the reply of COM252 to KMS was refused"},
  };
  for (const TCase& c : cases) {
    for (const char* answer : ErrorAnswers) {
      SCOPED_TRACE(std::string(c.command) + " " + answer);
      TOddKeyboard refusing(c.command, answer);
      const TCliRun run = RunCli(c.args);
      EXPECT_EQ(run.Status, 1);
      ExpectOneErrorLine(run, c.error);
      EXPECT_EQ(run.Out.find("EEPROM"), std::string::npos) << run.Out;
    }
  }
}

// A port named with a line feed or an escape sequence is echoed escaped: the error stays one
// line and the terminal is left alone.
TEST_F(CliCommandTest, PortArgumentIsEchoedEscaped) {
  struct TCase {
    std::vector<std::string> args;
    const char* shown;
  };
  const TCase cases[] = {
      {{"info", "/dev/no\nsuch\x1b[2J"}, "/dev/no\\x0asuch\\x1b[2J"},
      {{"doctor", "/dev/no\rsuch"}, "/dev/no\\x0dsuch"},
      {{"eeprom", "save", "COM1\n\x1b]0;x\a"}, "COM1\\x0a\\x1b]0;x\\x07"},
      {{"udev-rule", "/dev/\x1b[31mred"}, "/dev/\\x1b[31mred"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.shown);
    const TCliRun run = RunCliProgram(c.args);
    EXPECT_NE(run.Status, 0);
    const std::string all = run.Out + run.Err;
    EXPECT_NE(all.find(c.shown), std::string::npos) << all;
    EXPECT_EQ(all.find_first_of("\x1b\r\a"), std::string::npos) << all;
    EXPECT_LE(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << run.Out;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  }
}

TEST_F(CliCommandTest, InfoShowsControlCharactersOfTheKeyboardEscaped) {
  line.Sim.SetMisbehaviour(TWyKeyboardSim::mbEscapesInVersion);
  const TCliRun run = RunCli({"info", "COM250"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("version: orvane-sim\\x1b[2J\\x1b[31m 1.0\\x07\\x0d\\x00 red\n"),
            std::string::npos)
      << run.Out;
}

}  // namespace
