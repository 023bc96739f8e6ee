// Orvane's own program against the example firmware on emulated keyboard chips: the
// ATmega32U4 under simavr (orvane-simavr) and the LM3S6965 under QEMU, each started on a
// pseudo-terminal of its own. Every orvane-cli command gives the chip's answers exactly as it
// gives the simulated keyboard's (orvane-sim, driven the same way beside it).

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tools/tests/ProgramRun.h"
#include "tools/tests/ReadUntil.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A keyboard program (an emulator, or orvane-sim) that names its pseudo-terminal in its
// output; stopped by its process id when the test ends.
class TKeyboardProgram {
 public:
  explicit TKeyboardProgram(const std::vector<std::string>& args) {
    int out[2];
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    FPid = SpawnProgram(args, out[1], out[1]);
    close(out[1]);
    FOut = out[0];
    FTerminal = TerminalOfOutput();
    // What it writes later (an emulator's warnings while the test floods it) is read and
    // dropped, so that a full pipe never stops the program.
    FDrain = std::thread([fd = FOut] {
      char buffer[4096];
      while (read(fd, buffer, sizeof buffer) > 0) {
      }
    });
  }
  ~TKeyboardProgram() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
    FDrain.join();  // ends at the end of the output, when the program has gone
    close(FOut);
  }
  TKeyboardProgram(const TKeyboardProgram&) = delete;
  TKeyboardProgram& operator=(const TKeyboardProgram&) = delete;

  // "/dev/pts/N"; "" when the program named none.
  const std::string& Terminal() const { return FTerminal; }

 private:
  // The first "/dev/pts/N" of its output: orvane-sim and orvane-simavr print the path alone,
  // QEMU "char device redirected to /dev/pts/N (label serial0)".
  std::string TerminalOfOutput() const {
    static const std::regex kTerminal("/dev/pts/[0-9]+");
    std::string lines;  // the whole lines of its output so far
    std::smatch match;
    const std::string text = ReadUntil(FOut, 10s, [&](const std::string& output) {
      lines = output.substr(0, output.rfind('\n') + 1);
      return std::regex_search(lines, match, kTerminal);
    });
    if (!match.empty())
      return match.str();
    ADD_FAILURE() << "no pseudo-terminal named in: " << text;
    return "";
  }

  pid_t FPid = -1;
  int FOut = -1;
  std::string FTerminal;
  std::thread FDrain;
};

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (std::size_t at = 0; !what.empty() && (at = text.find(what, at)) != std::string::npos;
       at += with.size())
    text.replace(at, what.size(), with);
}

struct TChip {
  std::string Name;
  std::vector<std::string> Emulator;
  std::string Version;  // its answer to VER
};

void PrintTo(const TChip& chip, std::ostream* out) {
  *out << chip.Name;
}

const TChip kATmega32U4{"ATmega32U4",
                        {ORVANE_SIMAVR_PATH, ORVANE_ATMEGA32U4_FIRMWARE},
                        "Orvane example firmware 1.0 (ATmega32U4)"};
const TChip kLM3S6965{"LM3S6965",
                      {ORVANE_QEMU_ARM_PATH, "-M", "lm3s6965evb", "-nographic", "-monitor", "none",
                       "-serial", "pty", "-kernel", ORVANE_LM3S6965_FIRMWARE},
                      "Orvane example firmware 1.0 (LM3S6965)"};

class ChipTest : public testing::TestWithParam<TChip> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Chip.Terminal().empty());
    ASSERT_FALSE(Sim.Terminal().empty());
    fs::create_directories(Dir / "chip");
    fs::create_directories(Dir / "sim");
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Runs orvane-cli with `args` against the chip and the simulated keyboard at once, PORT
  // standing for each one's terminal and DIR for a scratch folder of each one's own, and
  // expects the same exit status and output of both (the version line aside). Returns the
  // chip's run, PORT and DIR put back.
  TProgramRun RunOnBoth(const std::vector<std::string>& args) {
    // At the same time: a check takes seconds on either keyboard.
    std::future<TProgramRun> on_sim =
        std::async(std::launch::async, [&] { return RunCli(args, Sim.Terminal(), Dir / "sim"); });
    const TProgramRun chip = RunCli(args, Chip.Terminal(), Dir / "chip");
    const TProgramRun sim = on_sim.get();
    EXPECT_EQ(sim.Status, 0) << sim.Err;
    EXPECT_EQ(chip.Status, sim.Status) << chip.Err;
    EXPECT_EQ(Generic(chip.Out, Chip.Terminal(), "chip"), Generic(sim.Out, Sim.Terminal(), "sim"));
    EXPECT_EQ(Generic(chip.Err, Chip.Terminal(), "chip"), Generic(sim.Err, Sim.Terminal(), "sim"));
    return chip;
  }
  // Writes DIR/`name`: the project `pulled` (a pull's file) with key k of layer l set to
  // code k + l + `offset`.
  void WriteProject(const std::string& name, const std::string& pulled, int offset) const {
    std::istringstream in(FileText(Dir / "sim" / pulled));
    std::ofstream out(Dir / name, std::ios::binary);
    static const std::regex kKey("([0-9]+)-([0-9]+)=[0-9]+");
    std::smatch key;
    for (std::string line; std::getline(in, line);) {
      if (std::regex_match(line, key, kKey)) {
        const int code = (std::stoi(key[1]) + std::stoi(key[2]) + offset) % 256;
        line = key[1].str() + "-" + key[2].str() + "=" + std::to_string(code);
      }
      out << line << '\n';
    }
  }
  // Both keyboards' copies of the file that a command wrote into DIR are the same.
  void ExpectSameFile(const std::string& name) {
    const std::string chip = FileText(Dir / "chip" / name);
    EXPECT_FALSE(chip.empty()) << name;
    EXPECT_EQ(chip, FileText(Dir / "sim" / name)) << name;
  }

  const fs::path Dir = fs::temp_directory_path() /
                       ("orvane-chip-" + std::to_string(getpid()) + "-" + GetParam().Name);
  TKeyboardProgram Chip{GetParam().Emulator};
  TKeyboardProgram Sim{{ORVANE_SIM_PATH}};

 private:
  static TProgramRun RunCli(std::vector<std::string> args, const std::string& port,
                            const fs::path& dir) {
    for (std::string& arg : args) {
      ReplaceAll(arg, "PORT", port);
      ReplaceAll(arg, "DIR", dir.string());
    }
    args.insert(args.begin(), ORVANE_CLI_PATH);
    return RunProgram(args);
  }
  // `text` with the keyboard's terminal and scratch folder named alike for both keyboards,
  // and its version text left out.
  std::string Generic(std::string text, const std::string& port, const std::string& dir) const {
    ReplaceAll(text, port, "PORT");
    ReplaceAll(text, (Dir / dir).string(), "DIR");
    return std::regex_replace(text, std::regex("(^|\n)version: [^\n]*"), "$1version: …");
  }
};

TEST_P(ChipTest, InfoShowsTheFirmwareAndTheKeyboardOfConfigH) {
  const TProgramRun info = RunOnBoth({"info", "PORT"});
  EXPECT_NE(info.Out.find("version: " + GetParam().Version + "\n"), std::string::npos) << info.Out;
  EXPECT_NE(info.Out.find("layers:  3\n"), std::string::npos) << info.Out;
}

TEST_P(ChipTest, PullPushLedAndEepromGiveTheSimulatedKeyboardsResults) {
  RunOnBoth({"pull", "PORT", "-o", "DIR/default.kmp"});
  ExpectSameFile("default.kmp");
  WriteProject("counting.kmp", "default.kmp", 1);
  WriteProject("other.kmp", "default.kmp", 100);
  const std::string counting = (Dir / "counting.kmp").string();

  const TProgramRun push = RunOnBoth({"push", "PORT", counting, "--layers", "1"});
  EXPECT_NE(push.Out.find("layer 1 written and verified"), std::string::npos) << push.Out;
  RunOnBoth({"pull", "PORT", "-o", "DIR/pushed.kmp"});
  ExpectSameFile("pushed.kmp");
  EXPECT_NE(FileText(Dir / "chip" / "pushed.kmp"), FileText(Dir / "chip" / "default.kmp"));

  RunOnBoth({"led", "PORT", "ff8000"});
  RunOnBoth({"led", "PORT", "0000FF", "--led", "2"});
  const TProgramRun info = RunOnBoth({"info", "PORT"});
  EXPECT_NE(info.Out.find("led:     FF8000\n"), std::string::npos) << info.Out;

  // The pushed keymap saved, every layer overwritten, the saved keymap loaded back; then the
  // EEPROM cleared and loaded: no key is left.
  RunOnBoth({"eeprom", "save", "PORT"});
  RunOnBoth({"push", "PORT", (Dir / "other.kmp").string()});
  RunOnBoth({"eeprom", "load", "PORT"});
  RunOnBoth({"pull", "PORT", "-o", "DIR/loaded.kmp"});
  EXPECT_EQ(FileText(Dir / "chip" / "loaded.kmp"), FileText(Dir / "chip" / "pushed.kmp"));
  RunOnBoth({"eeprom", "clear", "PORT"});
  RunOnBoth({"eeprom", "load", "PORT"});
  RunOnBoth({"pull", "PORT", "-o", "DIR/cleared.kmp", "--layers", "0"});
  ExpectSameFile("cleared.kmp");
}

// A terminal opened raw, for lines that Orvane never sends.
class TRawLine {
 public:
  explicit TRawLine(const std::string& path)
      : FFd(open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    EXPECT_GE(FFd, 0) << path;
    termios settings{};
    tcgetattr(FFd, &settings);
    cfmakeraw(&settings);
    tcsetattr(FFd, TCSANOW, &settings);
  }
  ~TRawLine() { close(FFd); }
  TRawLine(const TRawLine&) = delete;
  TRawLine& operator=(const TRawLine&) = delete;

  // Sends `bytes` and returns what comes back up to the first line feed, or within
  // `patience` when none comes: "" for a line that is not answered.
  std::string Ask(const std::string& bytes, std::chrono::milliseconds patience) {
    EXPECT_EQ(write(FFd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    return ReadUntil(FFd, patience, [](const std::string& answer) {
      return answer.find('\n') != std::string::npos;
    });
  }

 private:
  int FFd;
};

// Lines Orvane never sends get the simulated keyboard's answers too, each its own line: a
// layer text of the wrong length, a layer that is not there, a malformed LED line (no
// answer), a line far past the line buffer, bytes that are not text, a CR before the end,
// two CRs before the end.
TEST_P(ChipTest, LinesOrvaneNeverSendsGetTheSimulatedKeyboardsAnswers) {
  TRawLine chip(Chip.Terminal());
  TRawLine sim(Sim.Terminal());
  // QEMU takes up to a second to see the terminal opened.
  ASSERT_EQ(chip.Ask("VER\n", 5s), GetParam().Version + "\r\n");
  struct TLine {
    std::string Bytes;
    bool Answered;
  };
  const std::vector<TLine> lines = {
      {"KMS 0102\n", true},
      {"LAYER 3\n", true},
      {"LAYER -1\n", true},
      {"LED 12345\n", false},
      {"LED1 99 FF0000\n", false},
      {std::string(1000, 'A') + "\n", true},
      {std::string("\x00\xff\x80\x1b[2J\n", 9), true},
      {"NOL?\r\n", true},
      {"VER\r\r\n", true},
      {"KMS?\n", true},
  };
  for (const TLine& line : lines) {
    const std::string expected = sim.Ask(line.Bytes, 500ms);
    EXPECT_EQ(!expected.empty(), line.Answered) << line.Bytes.substr(0, 20);
    EXPECT_EQ(chip.Ask(line.Bytes, 500ms), expected) << line.Bytes.substr(0, 20);
  }
}

// Every rule that Orvane relies on holds on the chip, as on the simulated keyboard, the EEPROM
// rules too.
TEST_P(ChipTest, CheckFindsEveryRuleHolding) {
  const TProgramRun check = RunOnBoth({"check", "PORT", "--eeprom"});
  EXPECT_EQ(check.Status, 0) << check.Out;
  std::istringstream rules(check.Out);
  for (std::string rule; std::getline(rules, rule);)
    EXPECT_TRUE(rule.ends_with(" ok")) << rule;
}

INSTANTIATE_TEST_SUITE_P(Emulated, ChipTest, testing::Values(kATmega32U4, kLM3S6965),
                         [](const testing::TestParamInfo<TChip>& chip) { return chip.param.Name; });

}  // namespace
