// The commands on project files (export, render) and the command line's usage errors.

#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/tests/CliTestSupport.h"
#include "keymap/WyKeymap.h"
#include "runtime/WyResourceStream.h"

namespace {

std::string ReadFile(const std::string& file) {
  std::ifstream stream(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

class CliFileTest : public TCliTest {
 protected:
  // A project file of the embedded keymap, pulled from the simulated keyboard.
  void SetUp() override {
    TCliTest::SetUp();
    TSimulatedLine line;
    ASSERT_EQ(RunCli({"pull", "COM250", "-o", Project, "--layers", "0"}).Status, 0);
  }

  const std::string Project = File("embedded.kmp");
};

TEST_F(CliFileTest, ExportWritesAHeaderTheImportReadsBack) {
  const TCliRun run = RunCli({"export", Project, "-o", File("keymap.h")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, File("keymap.h") + ": 3 layers written\n");

  TWyKeymap embedded;
  embedded.LoadSource("");
  TWyKeymap exported;
  exported.LoadSourceText(TResourceStream("RC_config_h").Text(),
                          TResourceStream("RC_keycode_h").Text(), ReadFile(File("keymap.h")));
  EXPECT_EQ(exported.Keymap, embedded.Keymap);
}

TEST_F(CliFileTest, RenderWritesEachFormat) {
  struct TCase {
    std::vector<std::string> Extra;
    std::string File;
    std::string Start;
    std::string Out;
  };
  const TCase cases[] = {
      {{}, "keys.png", "\x89PNG", "layer 0 drawn"},
      {{"--layer", "2"}, "keys.svg", "<?xml", "layer 2 drawn"},
      {{}, "keys.pdf", "%PDF-", "layers 0,1,2 drawn"},
      {{"--stacked"}, "sheet.png", "\x89PNG", "layers 0,1,2 drawn on one sheet"},
      {{"--stacked", "--layers", "2,0"}, "sheet.svg", "<?xml", "layers 2,0 drawn on one sheet"},
      {{"--stacked", "--layers", "1"}, "sheet.pdf", "%PDF-", "layer 1 drawn on one sheet"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"render", Project, "-o", File(c.File)};
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    const TCliRun run = RunCli(args);
    EXPECT_EQ(run.Status, 0) << c.File << ": " << run.Err;
    EXPECT_NE(run.Out.find(c.Out), std::string::npos) << run.Out;
    EXPECT_TRUE(ReadFile(File(c.File)).starts_with(c.Start)) << c.File;
  }
}

TEST_F(CliFileTest, BadFilesAreErrorsNamingTheFile) {
  {
    std::ofstream garbage(File("garbage.kmp"));
    garbage << "[keymap]\nNUM_OF_LAYER=x\n";
  }
  struct TCase {
    std::vector<std::string> Args;
    std::string Message;
  };
  const TCase cases[] = {
      {{"export", File("missing.kmp"), "-o", File("k.h")}, "missing.kmp: no such file"},
      {{"export", File("garbage.kmp"), "-o", File("k.h")}, "garbage.kmp"},
      {{"export", Project, "-o", File("no-dir/k.h")}, "cannot write " + File("no-dir/k.h")},
      {{"render", Project, "-o", File("keys.bmp")}, "must end in .png, .svg or .pdf"},
      {{"render", Project, "-o", File("keys.png"), "--layer", "7"}, "layer 7 does not exist"},
      {{"render", Project, "-o", File("s.png"), "--stacked", "--layers", "3"},
       "layer 3 does not exist"},
      {{"push", "COM250", File("missing.kmp")}, "missing.kmp: no such file"},
  };
  for (const TCase& c : cases) {
    const TCliRun run = RunCli(c.Args);
    EXPECT_EQ(run.Status, 1) << c.Message;
    ExpectOneErrorLine(run, c.Message);
  }
}

TEST_F(CliFileTest, UsageErrorsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"pull", "COM250"},
      {"led", "COM250", "12345"},
      {"led", "COM250", "GG0000"},
      {"eeprom", "erase", "COM250"},
      {"info", "printer"},
      {"render", Project, "-o", File("x.png"), "--layer", "-1"},
      {"render", Project, "-o", File("x.png"), "--layers", "0,1"},
      {"render", Project, "-o", File("x.png"), "--stacked", "--layer", "1"},
  };
  for (const auto& args : cases) {
    const TCliRun run = RunCli(args);
    EXPECT_EQ(run.Status, 2) << (args.empty() ? "" : args[0]) << ": " << run.Err;
    ExpectOneErrorLine(run, "orvane-cli: ");
  }
}

TEST_F(CliFileTest, HelpNamesEveryCommandAndItsOptions) {
  const TCliRun run = RunCli({"--help"});
  EXPECT_EQ(run.Status, 0);
  for (const char* command :
       {"ports", "doctor", "info", "pull", "push", "led", "eeprom", "export", "render"}) {
    EXPECT_NE(run.Out.find(std::string("  ") + command), std::string::npos) << command;
  }
  const TCliRun push = RunCli({"push", "--help"});
  EXPECT_EQ(push.Status, 0);
  EXPECT_NE(push.Out.find("--save-eeprom"), std::string::npos) << push.Out;
  EXPECT_NE(push.Out.find("--layers"), std::string::npos);
}

TEST_F(CliFileTest, PortsAndDoctorWithoutAKeyboard) {
  const TCliRun ports = RunCli({"ports", "--json"});
  EXPECT_EQ(ports.Status, 0) << ports.Err;
  EXPECT_TRUE(nlohmann::json::parse(ports.Out).is_array());

  const TCliRun doctor = RunCli({"doctor", "COM251"});
  EXPECT_EQ(doctor.Status, 1);
  EXPECT_NE(doctor.Out.find("COM251: "), std::string::npos) << doctor.Out;
  ExpectOneErrorLine(doctor, "cannot be opened");

  TSimulatedLine line;
  const TCliRun healthy = RunCli({"doctor", "COM250"});
  EXPECT_EQ(healthy.Status, 0) << healthy.Err;
  EXPECT_NE(healthy.Out.find("can be opened"), std::string::npos) << healthy.Out;
}

}  // namespace
