// orvane-cli diff on project files and on a keyboard's port, and push --changed, which
// writes only the layers the keyboard does not hold already: all through the program, the
// keyboard being the simulated one on a pseudo-terminal.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/tests/CliTestSupport.h"
#include "keymap/WyKeymap.h"
#include "session/WyKeyboardFiles.h"
#include "tools/WyKeyboardSim.h"
#include "tools/WyPseudoTerminal.h"

namespace {

using Lines = std::vector<std::string>;

// A keyboard of 32 layers of 60 keys on a pseudo-terminal, its firmware folder and a
// project of it that holds what the keyboard holds.
class CliDiffTest : public TCliTest {
 protected:
  void SetUp() override {
    TCliTest::SetUp();
    const TWyKeymap keymap = WriteMakersFirmware(
        Firmware, {.Rows = 5, .Cols = 12, .Layers = 32, .Pixels = 2, .LineMax = 256});
    Sim = std::make_unique<TWyKeyboardSim>(Terminal.ReleaseMaster(), TWySimKeyboard::Of(keymap));
    Sim->Start();
    ASSERT_EQ(RunCliProgram({"new", "-o", Project, "--firmware", Firmware}).Status, 0);
  }

  std::size_t KmsWrites() const {
    const Lines received = Sim->ReceivedLines();
    return static_cast<std::size_t>(
        std::count_if(received.begin(), received.end(),
                      [](const std::string& line) { return line.starts_with("KMS "); }));
  }

  const std::string Firmware = File("fw");
  const std::string Project = File("kb.kmp");
  TWyPseudoTerminal Terminal;
  const std::string Node = Terminal.SlavePath();
  std::unique_ptr<TWyKeyboardSim> Sim;
};

TEST_F(CliDiffTest, ProjectFilesTheSameAndDifferent) {
  const std::string other = File("other.kmp");
  ASSERT_EQ(RunCliProgram({"layers", Project, "clear", "3", "-o", other}).Status, 0);
  TCliRun run = RunCliProgram({"diff", Project, Project});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, Project + " and " + Project + ": the same 32 layers\n");

  TWyKeymap keymap;
  keymap.LoadFromFile(Project);
  const auto& row = keymap.Keymap[3];
  const auto differing = static_cast<std::size_t>(
      std::count_if(row.begin(), row.end(), [](uint8_t code) { return code != 0; }));
  ASSERT_GT(differing, 1u);
  const auto first = static_cast<int>(
      std::find_if(row.begin(), row.end(), [](uint8_t code) { return code != 0; }) - row.begin());

  run = RunCliProgram({"diff", Project, other});
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_EQ(run.Out.rfind("layer 3: " + std::to_string(differing) + " keys differ\n  key " +
                              std::to_string(first) + " (" + std::to_string(first / 12) + "," +
                              std::to_string(first % 12) + "): ",
                          0),
            0u)
      << run.Out;
  EXPECT_NE(run.Out.find(" | 00 KC_NONE\n"), std::string::npos) << run.Out;

  run = RunCliProgram({"diff", Project, other, "--json"});
  EXPECT_EQ(run.Status, 1) << run.Err;
  const nlohmann::json json = nlohmann::json::parse(run.Out);
  EXPECT_EQ(json["same"], false);
  ASSERT_EQ(json["layers"].size(), 1u);
  EXPECT_EQ(json["layers"][0]["layer"], 3);
  EXPECT_EQ(json["layers"][0]["keys"].size(), differing);
  EXPECT_EQ(json["layers"][0]["keys"][0]["key"], first);
  EXPECT_EQ(json["layers"][0]["keys"][0]["b"]["name"], "KC_NONE");
}

TEST_F(CliDiffTest, AProjectAgainstTheKeyboardOnAPort) {
  TCliRun run = RunCliProgram({"diff", Project, Node});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, Project + " and " + Node + ": the same 32 layers\n");
  EXPECT_EQ(KmsWrites(), 0u) << "diff only reads";

  ASSERT_EQ(RunCliProgram({"layers", Project, "copy", "0", "30"}).Status, 0);
  run = RunCliProgram({"diff", Node, Project, "--json"});
  EXPECT_EQ(run.Status, 1) << run.Err;
  const nlohmann::json json = nlohmann::json::parse(run.Out);
  EXPECT_EQ(json["a"], Node);
  ASSERT_EQ(json["layers"].size(), 1u);
  EXPECT_EQ(json["layers"][0]["layer"], 30);
  EXPECT_EQ(json["layers"][0]["keys"][0]["a"]["code"], "00");
}

// A 32-layer keyboard with one layer changed takes one write, verified.
TEST_F(CliDiffTest, PushChangedWritesOnlyTheLayerThatDiffers) {
  ASSERT_EQ(RunCliProgram({"layers", Project, "copy", "0", "17"}).Status, 0);
  TCliRun run = RunCliProgram({"push", Node, Project, "--changed"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(KmsWrites(), 1u);
  EXPECT_EQ(Sim->Layer(17), Sim->Layer(0));
  EXPECT_NE(run.Out.find(": layer 17 written and verified; layers 0,"), std::string::npos)
      << run.Out;

  run = RunCliProgram({"push", Node, Project, "--changed"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(KmsWrites(), 1u) << "nothing more to write";
  EXPECT_NE(run.Out.find("held already, nothing written"), std::string::npos) << run.Out;
  EXPECT_EQ(RunCliProgram({"diff", Project, Node}).Status, 0);
}

// A keyboard that does not take what it is sent, or that stays on one layer, is never
// reported as written: the layers it was sent are verified.
TEST_F(CliDiffTest, PushChangedToAMisbehavingKeyboardIsAnError) {
  ASSERT_EQ(RunCliProgram({"layers", Project, "copy", "0", "17"}).Status, 0);
  for (const auto misbehaviour : {TWyKeyboardSim::mbIgnoresKms, TWyKeyboardSim::mbOneLayer}) {
    Sim->SetMisbehaviour(misbehaviour);
    const TCliRun run = RunCliProgram({"push", Node, Project, "--changed"});
    EXPECT_EQ(run.Status, 1) << static_cast<int>(misbehaviour) << ": " << run.Out;
    EXPECT_EQ(run.Out.find("verified"), std::string::npos) << run.Out;
    ExpectOneErrorLine(run, "did not take the keymap");
  }
}

TEST_F(CliDiffTest, WhatCannotBeComparedExitsWithTwo) {
  ASSERT_EQ(RunCliProgram({"new", "-o", File("builtin.kmp")}).Status, 0);
  const struct {
    Lines Args;
    std::string Says;
  } cases[] = {
      {{"diff", Project, File("missing.kmp")}, "missing.kmp: no such project file"},
      {{"diff", "keyboard", Project}, "keyboard: no such project file, and no port"},
      {{"diff", Project, File("builtin.kmp")}, "has 60 keys a layer, "},
      {{"diff", File("builtin.kmp"), Node}, "the project's 96"},
      {{"diff", Project, "/dev/null"}, "/dev/null"},
  };
  for (const auto& c : cases) {
    const TCliRun run = RunCliProgram(c.Args);
    EXPECT_EQ(run.Status, 2) << c.Says << ": " << run.Err;
    ExpectOneErrorLine(run, c.Says);
  }
}

}  // namespace
