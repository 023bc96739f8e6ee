// orvane-cli layers: each operation on a project file gives the rows it should, saved in
// place or to -o as the window saves (the sections Orvane does not write stay), and its
// errors leave the file as it was.

#include <filesystem>
#include <fstream>

#include "cli/tests/CliTestSupport.h"
#include "keymap/WyKeymap.h"
#include "runtime/WyIniFile.h"

namespace {

std::string ReadFile(const std::string& file) {
  std::ifstream stream(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

TWyKeymapTable RowsOf(const std::string& file) {
  TWyKeymap keymap;
  keymap.LoadFromFile(file);
  return keymap.Keymap;
}

class CliLayersTest : public TCliTest {
 protected:
  void SetUp() override {
    TCliTest::SetUp();
    ASSERT_EQ(RunCliProgram({"new", "-o", Project}).Status, 0);
    // Each layer's keys hold a code of the layer's own, unlike the built-in keymap.h's rows.
    {
      TIniFile ini(Project);
      for (int layer = 0; layer < 3; ++layer) {
        for (int key = 0; key < 96; ++key) {
          ini.WriteInteger("keymap", std::to_string(layer) + "-" + std::to_string(key),
                           0x10 * (layer + 1) + key % 8);
        }
      }
      ini.UpdateFile();
    }
    std::ofstream(Project, std::ios::app) << "[Mine]\nnote=kept\n";
    Original = RowsOf(Project);
    ASSERT_EQ(Original.size(), 3u);
    ASSERT_EQ(Original[2][9], 0x31);
    Defaults.LoadSource("");
  }

  const std::string Project = File("keys.kmp");
  TWyKeymapTable Original;
  TWyKeymap Defaults;  // the built-in firmware headers
};

// Each operation in turn on the same file: the rows after each, and what it says.
TEST_F(CliLayersTest, EachOperationGivesItsRowsInPlace) {
  const std::vector<uint8_t> none(Original[0].size(), 0);
  const auto& [r0, r1, r2] = std::tie(Original[0], Original[1], Original[2]);
  const auto& [d1, d2] = std::tie(Defaults.Keymap[1], Defaults.Keymap[2]);
  struct TCase {
    std::vector<std::string> Operation;
    TWyKeymapTable Rows;
    std::string Says;
  };
  const TCase cases[] = {
      {{"swap", "1", "2"}, {r0, r2, r1}, "swap layers 1 and 2"},
      {{"move", "2", "0"}, {r1, r0, r2}, "move layer 2 to 0"},
      {{"copy", "0", "2"}, {r1, r0, r1}, "copy layer 0 onto layer 2"},
      {{"clear", "1"}, {r1, none, r1}, "clear layer 1"},
      {{"reset", "1"}, {r1, d1, r1}, "reset layer 1 to the firmware's default"},
      {{"reset", "2"}, {r1, d1, d2}, "reset layer 2 to the firmware's default"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Says);
    std::vector<std::string> args = {"layers", Project};
    args.insert(args.end(), c.Operation.begin(), c.Operation.end());
    const TCliRun run = RunCliProgram(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, Project + ": " + c.Says + "\n");
    EXPECT_EQ(RowsOf(Project), c.Rows);
  }
  EXPECT_NE(ReadFile(Project).find("[Mine]\nnote=kept"), std::string::npos);
}

TEST_F(CliLayersTest, OutputLeavesTheFileAndStandardOutputHoldsTheProject) {
  const std::string before = ReadFile(Project);
  TCliRun run = RunCliProgram({"layers", Project, "swap", "0", "2", "-o", File("out.kmp")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadFile(Project), before);
  EXPECT_EQ(RowsOf(File("out.kmp")), (TWyKeymapTable{Original[2], Original[1], Original[0]}));

  run = RunCliProgram({"layers", Project, "clear", "0", "-o", "-"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("[keymap]"), std::string::npos);
  EXPECT_EQ(ReadFile(Project), before);
}

TEST_F(CliLayersTest, ErrorsNameTheProblemAndChangeNothing) {
  const std::string before = ReadFile(Project);
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    std::string Says;
  };
  const TCase cases[] = {
      {{"swap", "0", "3"}, 1, "layer 3 does not exist: the keymap has 3 layers"},
      {{"clear", "0", "1"}, 2, "clear takes one layer, not 2"},
      {{"move", "1"}, 2, "move takes two layers, not 1"},
      {{"rotate", "0", "1"}, 2, "rotate"},
      {{"swap", "0", "-1"}, 2, "is no layer number"},
      {{"reset", "0", "--firmware", File("missing")}, 1, "missing"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"layers", Project};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TCliRun run = RunCliProgram(args);
    EXPECT_EQ(run.Status, c.Status) << c.Says << ": " << run.Err;
    ExpectOneErrorLine(run, c.Says);
    EXPECT_EQ(ReadFile(Project), before) << c.Says;
  }
  const TCliRun missing = RunCliProgram({"layers", File("none.kmp"), "clear", "0"});
  EXPECT_EQ(missing.Status, 1);
  ExpectOneErrorLine(missing, "none.kmp: no such file");
}

// A reset with --firmware takes the default rows of that folder's keymap.h.
TEST_F(CliLayersTest, ResetTakesTheDefaultOfTheNamedFirmware) {
  const std::string firmware = File("fw");
  std::filesystem::create_directories(firmware);
  ASSERT_EQ(RunCliProgram({"layers", Project, "clear", "1"}).Status, 0);
  // A folder without headers stands for the built-in ones.
  const TCliRun run = RunCliProgram({"layers", Project, "reset", "1", "--firmware", firmware});
  ASSERT_EQ(run.Status, 0) << run.Err;
  TWyKeymapTable expected = Original;
  expected[1] = Defaults.Keymap[1];
  EXPECT_EQ(RowsOf(Project), expected);
}

}  // namespace
