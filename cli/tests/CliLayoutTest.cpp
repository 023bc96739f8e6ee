// orvane-cli new and layout, run as the user runs them: a firmware folder and a key
// layout file of the user's own, written by hand, small.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/WyIniFile.h"
#include "session/WyProjectFile.h"

namespace {

namespace fs = std::filesystem;

// Status stays -1 until the program has ended and its exit status is known.
struct TProgramRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

std::string ReadFile(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

// The temporary stream closes at the end of the statement, so the file is complete before the next
// command starts. A file of the same name is replaced.
void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Two rows of three columns, one half ("no" is 0 in this header), two layers.
constexpr const char* SmallConfig =
    "#define no 0\n#define SPLIT_KEYBOARD no\n#define MATRIX_ROWS 2\n#define MATRIX_COLS 3\n"
    "#define NUM_OF_LAYER 2\n#define NUMPIXELS 0\n";

class CliLayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Dir / "fw");
    WriteFile(Dir / "fw" / "config.h", SmallConfig);
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Gives the full path for the test's own reads. The commands get bare names, as they run inside
  // Dir, and so their messages can be compared word for word.
  std::string File(const std::string& name) const { return (Dir / name).string(); }

  // Runs orvane-cli in the test's folder.
  TProgramRun Run(const std::string& args) const {
    // The shell splits `args`, so a name with a blank would need its own quotes. stderr.txt lands
    // in Dir because the cd comes first, and each run overwrites it.
    const std::string command =
        "cd '" + Dir.string() + "' && " + ORVANE_CLI_PATH + " " + args + " 2>stderr.txt";
    FILE* pipe = popen(command.c_str(), "r");
    TProgramRun run;
    std::array<char, 4096> buffer;
    // Reads until the program closes its stdout; a full pipe that nobody drained would stall it.
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
      run.Out.append(buffer.data(), n);
    // pclose waits for the program to end, so stderr.txt is complete when it is read next.
    run.Status = WEXITSTATUS(pclose(pipe));
    run.Err = ReadFile(Dir / "stderr.txt");
    return run;
  }

  // The project's key position values, Count first.
  std::vector<std::string> Keypos(const std::string& project) const {
    const TIniFile ini(File(project));
    // A project without a Count gives one empty string and no cells, as the loop's limit then
    // falls back to 0.
    std::vector<std::string> values = {ini.ReadString("KeyPos", "Count", "")};
    for (int i = 0; i < ini.ReadInteger("KeyPos", "Count", 0); ++i)
      values.push_back(ini.ReadString("KeyPos", std::to_string(i), ""));
    return values;
  }

  // The process id and the test's name keep tests that run at the same time out of each other's
  // folders.
  const fs::path Dir =
      fs::temp_directory_path() / ("orvane-layout-" + std::to_string(getpid()) + "-" +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(CliLayoutTest, NewReadsEachLayoutFormIntoAProjectThatLoads) {
  const struct {
    const char* Name;
    const char* Text;
    const char* Options;
  } layouts[] = {
      {"keys.csv", "1,0,0\n1,1,0,1.5\n", ""},
      {"kle.json", R"([{"name":"mine"},["0,0",{"w":1.5},"0,1"]])", ""},
      {"raw.txt", R"(["0,0",{w:1.5},"0,1"])", ""},
      // The raw-data box's text: one row that is JSON, and a comma after the last row.
      {"row.txt", R"(["0,0",{"w":1.5},"0,1"])", ""},
      {"rows.txt", "[\"0,0\",{\"w\":1.5},\"0,1\"],\n", ""},
      {"via.json", R"({"name":"mine","layouts":{"keymap":[["0,0",{"w":1.5},"0,1"]]}})", ""},
      {"info.json",
       R"({"layouts":{"LAYOUT":{"layout":[{"matrix":[0,0],"x":0,"y":0},
           {"matrix":[0,1],"x":1,"y":0,"w":1.5}]}}})",
       ""},
      {"keyboard.json",
       R"({"layout_aliases":{"LAYOUT":"LAYOUT_split_3x6_3"},"layouts":{"LAYOUT_all":{"layout":[]},
           "LAYOUT_split_3x6_3":{"layout":[{"matrix":[0,0],"x":0,"y":0},
           {"matrix":[0,1],"x":1,"y":0,"w":1.5}]}}})",
       " --layout-name LAYOUT"},
      // QMK's own reading: hjson, with comments and commas after the last elements.
      {"commented.json",
       "{\n  // the board\n  \"layouts\": {\"LAYOUT\": {\"layout\": [\n"
       "    {\"matrix\": [0, 0], \"x\": 0, \"y\": 0}, # Esc\n"
       "    {\"matrix\": [0, 1], \"x\": 1, \"y\": 0, \"w\": 1.5}, /* wide */\n  ]}},\n}\n",
       ""},
      // VIA's: its encoder is no key, and the keys start where the first one is.
      {"encoder.json",
       R"({"layouts":{"keymap":[[{"x":2},"0,0",{"w":1.5},"0,1","\n\n\n\n\n\n\n\n\ne0"]]}})", ""},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.Name);
    WriteFile(Dir / layout.Name, layout.Text);
    const TProgramRun run =
        Run(std::string("new -o out.kmp --firmware fw --layout ") + layout.Name + layout.Options);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out,
              "out.kmp: 6 keys (2 shown) from " + std::string(layout.Name) + ", 2 layers\n");
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(Keypos("out.kmp"),
              (std::vector<std::string>{"6", "-1,0,0,1,1", "-1,1,0,1.5,1", "0,0,0,1,1", "0,0,0,1,1",
                                        "0,0,0,1,1", "0,0,0,1,1"}));
    const TWyProject project = ReadProject(TIniFile(File("out.kmp")));
    EXPECT_FALSE(project.Keymap.SPLIT_KEYBOARD);
    EXPECT_EQ(project.Keymap.KEYMAP_SIZE, 6);
    EXPECT_EQ(project.Keymap.Keymap.size(), 2u);
  }
}

// VIA keeps the first of two keys on one row,col; the project is written, and the warning
// names the key left out.
TEST_F(CliLayoutTest, SecondKeyOfAViaCellIsLeftOutWithAWarning) {
  WriteFile(Dir / "via.json", R"({"layouts":{"keymap":[["0,0","0,1"],["0,1"]]}})");
  const TProgramRun run = Run("new -o out.kmp --firmware fw --layout via.json");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err,
            "orvane-cli: warning: via.json: 1 key left out, as an earlier key has the same "
            "row,col: layouts.keymap[1][0] (row,col 0,1, as layouts.keymap[0][1])\n");
  EXPECT_EQ(Keypos("out.kmp"),
            (std::vector<std::string>{"6", "-1,0,0,1,1", "-1,1,0,1,1", "0,0,0,1,1", "0,0,0,1,1",
                                      "0,0,0,1,1", "0,0,0,1,1"}));
}

TEST_F(CliLayoutTest, WithoutLayoutTheFolderListBuiltInListOrAGrid) {
  // The built-in headers give the built-in state, exactly as Orvane saves it.
  ASSERT_EQ(Run("new -o builtin.kmp").Status, 0);
  EXPECT_EQ(ReadFile(Dir / "builtin.kmp"), ReadFile(ORVANE_EXAMPLE_PROJECT));

  // The folder has no keypos.csv yet, so the keys form a plain grid with x as the column and y as
  // the row. Cell 5 is row 1, column 2 and becomes -1,2,1,1,1.
  ASSERT_EQ(Run("new -o grid.kmp --firmware fw").Status, 0);
  EXPECT_EQ(Keypos("grid.kmp"),
            (std::vector<std::string>{"6", "-1,0,0,1,1", "-1,1,0,1,1", "-1,2,0,1,1", "-1,0,1,1,1",
                                      "-1,1,1,1,1", "-1,2,1,1,1"}));

  // Written only after the grid run, which would otherwise have found it. The first line leaves
  // out the height, which becomes 1; the second has three values after its size, and they are
  // kept. The leading 1 of a shown key is stored as -1.
  WriteFile(Dir / "fw" / "keypos.csv", "1,0,0,2\n1,0,1,1,1,-15,0,1\n");
  const TProgramRun run = Run("new -o list.kmp --firmware fw");
  EXPECT_EQ(run.Out, "list.kmp: 6 keys (2 shown) from fw/keypos.csv, 2 layers\n");
  EXPECT_EQ(Keypos("list.kmp"),
            (std::vector<std::string>{"6", "-1,0,0,2,1", "-1,0,1,1,1,-15,0,1", "0,0,0,1,1",
                                      "0,0,0,1,1", "0,0,0,1,1", "0,0,0,1,1"}));
}

TEST_F(CliLayoutTest, ErrorsAreOneLineExitOneAndWriteNoFile) {
  // Row 1 repeats the key 0,1 of row 0. With three columns that is cell 0 * 3 + 1 = 1, the number
  // the message gives.
  WriteFile(Dir / "twice.json", R"([["0,0","0,1"],["0,1"]])");
  WriteFile(Dir / "info.json",
            R"({"layouts":{"LAYOUT_a":{"layout":[]},"LAYOUT_b":{"layout":[]}}})");
  fs::create_directories(Dir / "big");
  WriteFile(Dir / "big" / "config.h", "#define MATRIX_ROWS 99999999999\n");
  const struct {
    const char* Args;
    const char* Error;
  } cases[] = {
      {"--firmware fw --layout twice.json",
       "orvane-cli: twice.json: [1][0]: a second key on row,col 0,1 (cell 1); the first is "
       "[0][1]\n"},
      {"--firmware fw --layout info.json --layout-name LAYOUT_x",
       "orvane-cli: info.json: layouts: no layout named \"LAYOUT_x\"; the file has LAYOUT_a, "
       "LAYOUT_b\n"},
      {"--firmware fw --layout missing.json",
       "orvane-cli: missing.json: No such file or directory\n"},
      {"--firmware nofolder", "orvane-cli: nofolder: no such folder\n"},
      {"--firmware big",
       "orvane-cli: big/config.h: #define MATRIX_ROWS 99999999999: the value does not fit 32 "
       "bits\n"},
  };
  for (const auto& c : cases) {
    const TProgramRun run = Run(std::string("new -o out.kmp ") + c.Args);
    EXPECT_EQ(run.Status, 1) << c.Args;
    EXPECT_EQ(run.Err, c.Error);
    EXPECT_EQ(run.Out, "");
    // Nothing in this test creates out.kmp beforehand, so its absence shows that a failed run
    // leaves no file, not even a partial one.
    EXPECT_FALSE(fs::exists(Dir / "out.kmp")) << c.Args;
  }
}

// A thumb cluster at an angle, an ISO Enter and a hidden cell go out as KLE and come back
// through new --layout as the same keys.
TEST_F(CliLayoutTest, LayoutWritesKleThatNewReadsBackToTheSameKeys) {
  // Six lines for six cells. Cell 1 is the ISO Enter: after its size 1.25 by 2 come the four
  // values of its second rectangle. Cells 3 and 4 carry the angle 20, and cell 2 starts with 0,
  // which hides it and leaves the 5 keys reported below.
  WriteFile(Dir / "fw" / "keypos.csv",
            "1,0,0\n1,1,0,1.25,2,-0.25,0,1.5,1\n0,0,0\n1,3,1,1,1,20,3,1\n1,4,1,1,1.5,20,3,1\n"
            "1,0,1\n");
  ASSERT_EQ(Run("new -o first.kmp --firmware fw").Status, 0);
  const TProgramRun out = Run("layout first.kmp -o layout.json --layer 1");
  ASSERT_EQ(out.Status, 0) << out.Err;
  EXPECT_EQ(out.Out, "layout.json: 5 keys, layer 1 labels\n");
  // The search text is a raw string, so each \n is a backslash and an n, as JSON writes a line
  // break. Nine of them put F5 in the tenth legend place.
  const std::string json = ReadFile(Dir / "layout.json");
  // The built-in keymap.h fills layer 1 from its eighth name on: cell 1 holds KC_F5. The
  // top-left legend is row,col, the centre legend the label.
  EXPECT_NE(json.find(R"("0,1\n\n\n\n\n\n\n\n\nF5")"), std::string::npos) << json;

  // Cell 2 is not in layout.json at all. It matches again because a cell that the layout does not
  // name gets the same values as a hidden one.
  ASSERT_EQ(Run("new -o second.kmp --firmware fw --layout layout.json").Status, 0);
  EXPECT_EQ(Keypos("second.kmp"), Keypos("first.kmp"));

  // Layers count from 0, so 1 is the last of two and 2 is the first number refused.
  EXPECT_EQ(Run("layout first.kmp -o layout.json --layer 2").Err,
            "orvane-cli: layer 2 does not exist: first.kmp has 2 layers\n");
}

}  // namespace
