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
  TWyKeyboardSim::TLayer layer{};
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
  EXPECT_EQ(err.str(), "\rreading layer 0/2\rreading layer 1/2\rreading layer 2/2\n");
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
  const Lines sent = line.Sim.ReceivedLines();
  ASSERT_EQ(sent.size() - before, 5u);
  EXPECT_EQ(sent[before + 1], "LAYER 1");
  EXPECT_EQ(sent[before + 2], "KMS " + TWyKeyboardSim::LayerText(CountingLayer()));
  EXPECT_EQ(sent[before + 3], "KMS?");
  EXPECT_EQ(sent[before + 4], "SAVE");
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
  EXPECT_EQ(line.Sim.Layer(0), TWyKeyboardSim::TLayer{});
}

TEST_F(CliCommandTest, KeyboardThatDoesNotAnswerIsATimeOutNotAHang) {
  line.Sim.SetSilent(true);
  const TCliRun run = RunCli({"info", "COM250"});
  EXPECT_EQ(run.Status, 1);
  ExpectOneErrorLine(run, "no reply from COM250 to VER within 3 s");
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

// A keyboard that answers every command but forgets the keymaps it is sent.
class TForgetfulKeyboard {
 public:
  TForgetfulKeyboard() : FSim(-1), FFd(FTerminal.Master()) {
    SetComPortDeviceNode("COM252", FTerminal.SlavePath());
    FThread = std::thread([this] { Run(); });
  }
  ~TForgetfulKeyboard() {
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
            received.starts_with("KMS ") ? std::optional<std::string>("OK") : FSim.Answer(received);
        if (answer) {
          const std::string reply = *answer + "\r\n";
          (void)!write(FFd, reply.data(), reply.size());
        }
      }
    }
  }

  TWyPseudoTerminal FTerminal;
  TWyKeyboardSim FSim;
  int FFd;
  std::atomic<bool> FStop = false;
  std::thread FThread;
};

TEST_F(CliCommandTest, PushThatTheKeyboardDidNotTakeIsAnError) {
  line.Sim.SetLayer(0, CountingLayer());
  ASSERT_EQ(RunCli({"pull", "COM250", "-o", File("p.kmp"), "--layers", "0"}).Status, 0);

  TForgetfulKeyboard forgetful;
  const TCliRun run = RunCli({"push", "COM252", File("p.kmp")});
  EXPECT_EQ(run.Status, 1);
  ExpectOneErrorLine(run, "COM252 did not take the keymap: layer 0 key 0: wrote 01, read 00");
  EXPECT_EQ(run.Out, "");
}

}  // namespace
