// orvane-cli against a fake USB keyboard that udev lists as /dev/ttyACM0 (COM200), with the
// simulated keyboard behind it. Runs under umockdev-wrapper.

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/tests/CliTestSupport.h"
#include "tools/WyFakeKeyboardDevice.h"
#include "tools/WyKeyboardSim.h"

namespace {

class CliDeviceTest : public TCliTest {
 protected:
  void SetUp() override {
    TCliTest::SetUp();
    sim.Start();
  }

  TFakeKeyboardDevice device;
  TWyKeyboardSim sim{device.KeyboardFd()};
};

TEST_F(CliDeviceTest, PortsListTheKeyboardAsTheWindowDoes) {
  TCliRun run = RunCli({"ports"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "Orvane Labs Split Keyboard /dev/ttyACM0 (COM200)\n");

  run = RunCli({"ports", "--json"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(nlohmann::json::parse(run.Out),
            nlohmann::json::parse(R"([{"port": "COM200", "node": "/dev/ttyACM0",
                                       "name": "Orvane Labs Split Keyboard"}])"));
}

TEST_F(CliDeviceTest, CommandsReachTheKeyboardByNodeOrComName) {
  TCliRun run = RunCli({"doctor"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "COM200: /dev/ttyACM0 can be opened\n");

  run = RunCli({"info", "/dev/ttyACM0", "--json"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(nlohmann::json::parse(run.Out)["port"], "COM200");
  EXPECT_EQ(RunCli({"eeprom", "save", "COM200"}).Status, 0);
  EXPECT_EQ(sim.ReceivedLines(), (std::vector<std::string>{"VER", "NOL?", "LED?", "SAVE"}));
}

TEST_F(CliDeviceTest, UnpluggedKeyboardIsAnErrorNamingThePort) {
  device.Unplug();
  const TCliRun run = RunCli({"info", "COM200"});
  EXPECT_EQ(run.Status, 1);
  ExpectOneErrorLine(run, "cannot open COM200: /dev/ttyACM0");
}

// The program's output and exit status; it sees the fake keyboard as this test does.
std::pair<int, std::string> RunProgram(const std::string& args) {
  FILE* pipe = popen((std::string(ORVANE_CLI_PATH) + " " + args + " 2>&1").c_str(), "r");
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, n);
  }
  return {WEXITSTATUS(pclose(pipe)), out};
}

// The keyboard's own rule line, as the package's rule file has it for the ids it lists.
TEST_F(CliDeviceTest, UdevRuleIsTheKeyboardsLineOfThePackageRule) {
  std::ifstream rules(ORVANE_UDEV_RULE_FILE);
  std::string packaged;
  for (std::string line; std::getline(rules, line);) {
    if (line.find("ATTRS{idProduct}==\"0a17\"") != std::string::npos) {
      packaged = line;
    }
  }
  ASSERT_FALSE(packaged.empty()) << "the package's rule does not list the fake keyboard";
  EXPECT_EQ(RunProgram("udev-rule COM200"), std::make_pair(0, packaged + "\n"));
  EXPECT_EQ(RunProgram("udev-rule /dev/ttyACM0"), std::make_pair(0, packaged + "\n"));
  EXPECT_EQ(RunProgram("udev-rule"), std::make_pair(0, packaged + "\n"));
  EXPECT_EQ(RunProgram("udev-rule COM201"),
            std::make_pair(1, std::string("orvane-cli: /dev/ttyACM1 does not exist: is the "
                                          "keyboard plugged in?\n")));
}

}  // namespace
