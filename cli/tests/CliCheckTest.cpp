// orvane-cli check, the program, against simulated keyboards that break one rule each: the
// rule fails with its reason, the others are not misjudged, and the keyboard is left as it
// was. And the rules' runner alone, on a line whose timing the test sets.

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/WyCliCheck.h"
#include "cli/tests/CliTestSupport.h"
#include "keymap/WyKeymap.h"
#include "session/WyKeyboardFiles.h"
#include "tools/WyKeyboardSim.h"
#include "tools/WyPseudoTerminal.h"

namespace {

using Lines = std::vector<std::string>;
using TJson = nlohmann::json;
using TSim = TWyKeyboardSim;

// A simulated keyboard on a pseudo-terminal of its own, which the program opens by its node.
struct TCheckedKeyboard {
  explicit TCheckedKeyboard(TSim::TMisbehaviour misbehaviour, bool silent = false) {
    Sim.SetMisbehaviour(misbehaviour);
    Sim.SetSilent(silent);
    Sim.Start();
  }
  std::vector<TSim::TLayer> Layers() const {
    std::vector<TSim::TLayer> layers;
    for (int layer = 0; layer < Sim.LayerCount(); ++layer) {
      layers.push_back(Sim.Layer(layer));
    }
    return layers;
  }

  TWyPseudoTerminal Terminal;
  const std::string Node = Terminal.SlavePath();
  TSim Sim{Terminal.ReleaseMaster()};
};

// The rule names, in the order the check tries them.
const Lines Rules = {"nothing is sent unasked",
                     "VER is answered by one line",
                     "NOL? gives the number of layers",
                     "LAYER n selects every layer",
                     "LAYER past the last layer is refused",
                     "KMS? gives a whole layer on every layer",
                     "KMS is read back by KMS?",
                     "layers are kept apart",
                     "KMS of the wrong length is refused",
                     "a line too long is answered once and changes nothing",
                     "LED? gives a colour",
                     "LED lines are not answered",
                     "DBG1 is answered by one line",
                     "SAVE and LOAD keep the keymap",
                     "CLRE2P is answered by one line"};

// One line of the table: the rule, padded to the longest, and its outcome.
std::string TableLine(const std::string& rule, const std::string& outcome) {
  std::size_t width = 0;
  for (const std::string& name : Rules) {
    width = std::max(width, name.size());
  }
  return rule + std::string(width + 2 - rule.size(), ' ') + outcome + "\n";
}

// rule -> "result: why" of a --json report.
std::map<std::string, std::string> Outcomes(const std::string& json) {
  std::map<std::string, std::string> outcomes;
  const TJson report = TJson::parse(json);
  for (const TJson& rule : report.at("rules")) {
    outcomes[rule.at("rule")] =
        rule.at("result").get<std::string>() + ": " + rule.at("why").get<std::string>();
  }
  return outcomes;
}

// Each keyboard breaks one rule (a chatterer or one that answers twice disturbs them all);
// the outcomes listed are parts of "broken: <why>" or "not tried: <why>", and every rule not
// listed must not be broken.
TEST(CliCheck, EachRuleFailsWithItsReasonOnAKeyboardThatBreaksIt) {
  const struct TCase {
    const char* Name;
    TSim::TMisbehaviour Misbehaviour;
    bool Silent;
    bool Eeprom;
    std::map<std::string, std::string> Outcomes;  // rule -> part of its outcome
    bool OthersMayBreak;
  } cases[] = {
      {"answers well", TSim::mbNone, false, false, {}, false},
      {"answers well, EEPROM too", TSim::mbNone, false, true, {}, false},
      {"answers late", TSim::mbAnswersLate, false, false, {}, false},
      {"escape sequences in VER", TSim::mbEscapesInVersion, false, false, {}, false},
      {"chatters",
       TSim::mbChatters,
       false,
       false,
       {{Rules[0], "broken: while nothing was asked, the keyboard sent 'tick'"}},
       true},
      {"silent",
       TSim::mbNone,
       true,
       false,
       {{Rules[1], "broken: no answer to VER within 3 s: is this the keyboard's port?"},
        {Rules[2], "not tried: the keyboard did not answer VER"},
        {Rules[14], "not tried: the keyboard did not answer VER"}},
       false},
      {"answers twice",
       TSim::mbAnswersTwice,
       false,
       false,
       {{Rules[1], "broken: VER was answered by 2 lines: 'orvane-sim 1.0', 'orvane-sim 1.0'"},
        {Rules[2], "broken: NOL? was answered by 2 lines: '3', '3'"},
        {Rules[12], "broken: DBG1 was answered by 2 lines"}},
       true},
      {"wrong NOL?",
       TSim::mbWrongLayerCount,
       false,
       false,
       {{Rules[2], "broken: NOL? answered 4; NUM_OF_LAYER is 3"}},
       false},
      {"refuses LAYER",
       TSim::mbRefusesLayer,
       false,
       false,
       {{Rules[3], "broken: LAYER 0 was refused: 'ERR layer'"},
        {Rules[6], "not tried: KMS? gave no whole layer"}},
       true},
      {"takes a layer past the end",
       TSim::mbTakesPastEnd,
       false,
       false,
       {{Rules[4],
         "broken: LAYER 3 was answered 'OK', not with an error, though the last layer is 2"}},
       false},
      {"short KMS?",
       TSim::mbShortLayer,
       false,
       false,
       {{Rules[5], "broken: layer 0: KMS? gave 50 keys; the layer has 96"}},
       false},
      {"ignores KMS",
       TSim::mbIgnoresKms,
       false,
       false,
       {{Rules[6],
         "broken: layer 0 read back other keys than written: key 0: wanted 01, read "
         "00, key 1: wanted B2, read B1, key 2: wanted 01, read 00 and 93 more keys"},
        {Rules[7], "not tried: KMS is not read back by KMS?"}},
       false},
      {"one layer for all",
       TSim::mbOneLayer,
       false,
       false,
       {{Rules[7], "broken: layer 1 shows the keys written to layer 0"}},
       false},
      {"takes a short KMS",
       TSim::mbTakesShortKms,
       false,
       false,
       {{Rules[8],
         "broken: a KMS of 95 keys was answered 'OK' and stored: key 0: wanted 00, "
         "read 01"}},
       false},
      {"carries out a line too long",
       TSim::mbIgnoresLineLimit,
       false,
       false,
       {{Rules[9],
         "broken: a line of 256 characters (COMMAND_LINE_MAX 256) was carried out: "
         "it selected layer 1"}},
       false},
      {"no colour",
       TSim::mbNoLedColour,
       false,
       false,
       {{Rules[10], "broken: LED? was answered 'OK', which does not start with a colour RRGGBB"},
        {Rules[11], "not tried: LED? gave no colour to send back"}},
       false},
      {"answers LED lines",
       TSim::mbAnswersLed,
       false,
       false,
       {{Rules[11], "broken: LED1 0 000000 was answered 'OK'"}},
       false},
      // The EEPROM is not cleared when what was saved cannot be saved back.
      {"forgets SAVE",
       TSim::mbForgetsSave,
       false,
       true,
       {{Rules[13],
         "broken: after SAVE and LOAD layer 0 holds other keys than were saved: key "
         "0: wanted 01, read 00"},
        {Rules[14], "not tried: SAVE and LOAD do not keep the keymap"}},
       false},
  };
  // Every keyboard at once: each check takes seconds, mostly waiting. The terminals are all
  // made first, so that no program inherits another's while it is being set up.
  std::vector<std::unique_ptr<TCheckedKeyboard>> keyboards;
  for (const TCase& c : cases) {
    keyboards.push_back(std::make_unique<TCheckedKeyboard>(c.Misbehaviour, c.Silent));
  }
  std::vector<std::future<TCliRun>> runs;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Lines args = {"check", keyboards[i]->Node, "--json"};
    if (cases[i].Eeprom) {
      args.push_back("--eeprom");
    }
    runs.push_back(std::async(std::launch::async, [args] { return RunCliProgram(args); }));
  }
  const std::string not_eeprom = "not tried: it changes the keyboard's EEPROM (--eeprom tries it)";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.Name);
    const TCliRun run = runs[i].get();
    const bool broken = std::any_of(c.Outcomes.begin(), c.Outcomes.end(), [](const auto& rule) {
      return rule.second.starts_with("broken: ");
    });
    EXPECT_EQ(run.Status, broken ? 1 : 0) << run.Err;
    EXPECT_EQ(run.Err.empty(), !broken) << run.Err;
    const std::map<std::string, std::string> outcomes = Outcomes(run.Out);
    ASSERT_EQ(outcomes.size(), Rules.size()) << run.Out;
    for (const std::string& rule : Rules) {
      const std::string& outcome = outcomes.at(rule);
      if (c.Outcomes.contains(rule)) {
        EXPECT_EQ(outcome.rfind(c.Outcomes.at(rule), 0), 0u) << rule << ": " << outcome;
      } else if (!c.OthersMayBreak) {
        EXPECT_FALSE(outcome.starts_with("broken")) << rule << ": " << outcome;
      }
    }
    if (!c.Eeprom && !c.Silent) {
      EXPECT_EQ(outcomes.at(Rules[13]), not_eeprom);
      EXPECT_EQ(outcomes.at(Rules[14]), not_eeprom);
    }
    // Whatever the keyboard did, it keeps its keys.
    for (int layer = 0; layer < keyboards[i]->Sim.LayerCount(); ++layer) {
      EXPECT_EQ(keyboards[i]->Sim.Layer(layer), TSim::DefaultLayer(layer)) << "layer " << layer;
    }
  }
}

// The table a maker reads, and what the check sends: LED lines give the LEDs the colour
// LED? reports.
TEST(CliCheck, PrintsOneLinePerRuleAndGivesTheLedsTheColourTheyHave) {
  TCheckedKeyboard keyboard(TSim::mbNone);
  keyboard.Sim.Answer("LED FF8000");
  const TCliRun run = RunCliProgram({"check", keyboard.Node});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  std::string expected;
  for (std::size_t i = 0; i < Rules.size(); ++i) {
    expected += TableLine(
        Rules[i],
        i < 13 ? "ok" : "not tried: it changes the keyboard's EEPROM (--eeprom tries it)");
  }
  EXPECT_EQ(run.Out, expected);

  const Lines received = keyboard.Sim.ReceivedLines();
  ASSERT_GE(received.size(), 8u);
  EXPECT_EQ(Lines(received.begin(), received.begin() + 7),
            (Lines{"VER", "NOL?", "LAYER 0", "LAYER 1", "LAYER 2", "LAYER 3", "LAYER 0"}));
  EXPECT_NE(std::find(received.begin(), received.end(), "LED1 0 FF8000"), received.end());
  EXPECT_NE(std::find(received.begin(), received.end(), "LED FF8000"), received.end());
  EXPECT_EQ(std::count_if(received.begin(), received.end(),
                          [](const std::string& line) {
                            return line == "SAVE" || line == "LOAD" || line == "CLRE2P";
                          }),
            0);
  EXPECT_EQ(keyboard.Sim.LedColor(0), 0xFF8000u);
}

// With --eeprom the EEPROM is saved back as LOAD showed it, then the layers as KMS? showed
// them: a keyboard whose layers differ from its EEPROM keeps both.
TEST(CliCheck, EepromIsRestoredAndTheLayersToo) {
  TCheckedKeyboard keyboard(TSim::mbNone);
  TSim::TLayer counting(TSim::KEYMAP_SIZE);
  for (std::size_t i = 0; i < counting.size(); ++i) {
    counting[i] = static_cast<uint8_t>(i + 1);
  }
  keyboard.Sim.SetLayer(1, counting);
  const TCliRun run = RunCliProgram({"check", keyboard.Node, "--eeprom"});
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find(TableLine(Rules[13], "ok") + TableLine(Rules[14], "ok")),
            std::string::npos)
      << run.Out;
  const Lines received = keyboard.Sim.ReceivedLines();
  EXPECT_NE(std::find(received.begin(), received.end(), "CLRE2P"), received.end());

  EXPECT_EQ(keyboard.Sim.Layer(1), counting) << "the layers as they were";
  EXPECT_EQ(keyboard.Sim.Answer("LOAD"), "OK");
  EXPECT_EQ(keyboard.Layers(),
            (std::vector<TSim::TLayer>{TSim::DefaultLayer(0), TSim::DefaultLayer(1),
                                       TSim::DefaultLayer(2)}))
      << "the EEPROM as it was";
}

// A keyboard unplugged halfway ends the check with the link's reason, not with rules that
// seem broken.
TEST(CliCheck, KeyboardUnpluggedHalfwayIsAnErrorOfTheLink) {
  TCheckedKeyboard keyboard(TSim::mbNone);
  std::future<TCliRun> run = std::async(std::launch::async, [&] {
    return RunCliProgram({"check", keyboard.Node});
  });
  ASSERT_TRUE(keyboard.Sim.WaitReceived(5));
  keyboard.Sim.HangUp();
  const TCliRun done = run.get();
  EXPECT_EQ(done.Status, 1);
  ExpectOneErrorLine(done, "orvane-cli: the keyboard on " + keyboard.Node + " went away");
  EXPECT_EQ(done.Out, "");
}

TEST(CliCheck, JsonReportNamesThePortTheKeyboardAndEveryRule) {
  TCheckedKeyboard keyboard(TSim::mbWrongLayerCount);
  const TCliRun run = RunCliProgram({"check", keyboard.Node, "--json"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "orvane-cli: " + keyboard.Node + ": 1 of 15 rules do not hold\n");
  const TJson report = TJson::parse(run.Out);
  EXPECT_EQ(report.at("port"), keyboard.Node);
  EXPECT_EQ(report.at("keyboard"), (TJson{{"layers", 3}, {"keys", 96}, {"command_line_max", 256}}));
  EXPECT_EQ(report.at("holds"), false);
  ASSERT_EQ(report.at("rules").size(), Rules.size());
  EXPECT_EQ(report.at("rules")[0], (TJson{{"rule", Rules[0]}, {"result", "ok"}, {"why", ""}}));
  EXPECT_EQ(report.at("rules")[2], (TJson{{"rule", Rules[2]},
                                          {"result", "broken"},
                                          {"why", "NOL? answered 4; NUM_OF_LAYER is 3"}}));
  EXPECT_EQ(report.at("rules")[14].at("result"), "not tried");
}

// A keyboard of the maker's own: 60 keys, 2 layers, a line buffer of 130. The built-in
// keyboard is not it; its firmware folder and its project are.
class CliCheckFilesTest : public TCliTest {};

TEST_F(CliCheckFilesTest, CheckTakesTheKeyboardFromItsFirmwareOrProject) {
  const std::string firmware = File("mine");
  const TWyKeymap keymap = WriteMakersFirmware(
      firmware, {.Rows = 5, .Cols = 12, .Layers = 2, .Pixels = 2, .LineMax = 130});
  ASSERT_EQ(RunCliProgram({"new", "-o", File("mine.kmp"), "--firmware", firmware}).Status, 0);
  TWyPseudoTerminal terminal;
  const std::string node = terminal.SlavePath();
  TSim sim(terminal.ReleaseMaster(), TWySimKeyboard::Of(keymap));
  sim.Start();

  for (const Lines& keyboard :
       {Lines{"--firmware", firmware}, Lines{"--project", File("mine.kmp")}}) {
    Lines args = {"check", node, "--json"};
    args.insert(args.end(), keyboard.begin(), keyboard.end());
    const TCliRun run = RunCliProgram(args);
    EXPECT_EQ(run.Status, 0) << keyboard[0] << ": " << run.Out << run.Err;
    EXPECT_EQ(TJson::parse(run.Out).at("keyboard"),
              (TJson{{"layers", 2}, {"keys", 60}, {"command_line_max", 130}}));
  }

  const TCliRun builtin = RunCliProgram({"check", node, "--json"});
  EXPECT_EQ(builtin.Status, 1);
  const std::map<std::string, std::string> outcomes = Outcomes(builtin.Out);
  EXPECT_EQ(outcomes.at(Rules[2]), "broken: NOL? answered 2; NUM_OF_LAYER is 3");
  EXPECT_EQ(outcomes.at(Rules[3]), "broken: LAYER 2 was refused: 'ERR layer'");
  EXPECT_EQ(outcomes.at(Rules[5]), "broken: layer 0: KMS? gave 60 keys; the layer has 96");

  const TCliRun both =
      RunCliProgram({"check", node, "--firmware", firmware, "--project", File("mine.kmp")});
  EXPECT_EQ(both.Status, 2);
  ExpectOneErrorLine(both, "excludes");
}

// ---- The runner alone ----------------------------------------------------------------------

// A line to the command set of a sim without a thread, where the test decides which answers
// come and which come late: a late line arrives while the check next waits for one.
class TScriptedLine : public TWyCheckLine {
 public:
  // Answers to one line; the first ones come at once, `Late` with the next wait.
  struct TAnswers {
    Lines Now;
    Lines Late;
  };
  std::function<TAnswers(const std::string& line, const std::optional<std::string>& answer)>
      Script = [](const std::string&, const std::optional<std::string>& answer) {
        return TAnswers{answer ? Lines{*answer} : Lines{}, {}};
      };

  explicit TScriptedLine(TWySimKeyboard keyboard = TWySimKeyboard::BuiltIn())
      : Sim(-1, std::move(keyboard)) {}

  void Send(const std::string& line) override {
    const TAnswers answers = Script(line, Sim.Answer(line));
    FWaiting.insert(FWaiting.end(), answers.Now.begin(), answers.Now.end());
    FLate.insert(FLate.end(), answers.Late.begin(), answers.Late.end());
  }
  std::optional<std::string> Receive(std::chrono::milliseconds) override {
    if (FWaiting.empty()) {
      FWaiting.swap(FLate);
      return std::nullopt;
    }
    const std::string line = FWaiting.front();
    FWaiting.pop_front();
    return line;
  }

  TSim Sim;

 private:
  std::deque<std::string> FWaiting;
  std::deque<std::string> FLate;
};

// A second answer that comes late is blamed on the rule of its command, and the next rule is
// judged on its own answers.
TEST(FirmwareCheck, ALateSecondAnswerIsBlamedOnItsRuleAlone) {
  TScriptedLine line;
  line.Script = [](const std::string& sent, const std::optional<std::string>& answer) {
    if (sent == "NOL?") {
      return TScriptedLine::TAnswers{{*answer}, {*answer}};
    }
    return TScriptedLine::TAnswers{answer ? Lines{*answer} : Lines{}, {}};
  };
  const std::vector<TWyRuleResult> results =
      TWyFirmwareCheck(line, {3, 96, 256, false}, std::chrono::seconds(3)).Run();
  ASSERT_EQ(results.size(), Rules.size());
  for (std::size_t i = 0; i < 13; ++i) {
    EXPECT_EQ(results[i].Rule, Rules[i]);
    EXPECT_EQ(results[i].Outcome, i == 2 ? TWyRuleResult::roBroken : TWyRuleResult::roHolds)
        << results[i].Rule << ": " << results[i].Why;
  }
  EXPECT_EQ(results[2].Why, "after the answer to NOL? came 1 more line: '3'");
}

// A keyboard whose one key holds each of the 256 codes on one of its 256 layers leaves no
// layer text that differs from them all: the rules that write one are not tried, and the
// check still comes to its end.
TEST(FirmwareCheck, RulesNeedingAnUnusedLayerAreNotTriedWhereEveryCodeIsUsed) {
  TWySimKeyboard keyboard;
  keyboard.KEYMAP_SIZE = 1;
  for (int code = 0; code < 256; ++code) {
    keyboard.Keymap.push_back({static_cast<uint8_t>(code)});
  }
  TScriptedLine line(keyboard);
  const std::vector<TWyRuleResult> results =
      TWyFirmwareCheck(line, {256, 1, 0, false}, std::chrono::seconds(3)).Run();
  ASSERT_EQ(results.size(), Rules.size());
  const std::string why =
      "key 0 holds every code in one layer or another, so no layer differs from them all";
  for (const std::size_t rule : {6, 8}) {
    EXPECT_EQ(results[rule].Outcome, TWyRuleResult::roNotTried) << results[rule].Rule;
    EXPECT_EQ(results[rule].Why, why) << results[rule].Rule;
  }
}

}  // namespace
