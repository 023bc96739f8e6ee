// orvane-cli against a fake USB keyboard that udev lists as /dev/ttyACM0 (COM200), with the
// simulated keyboard behind it. Runs under umockdev-wrapper.

#include <umockdev.h>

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

// A USB device whose strings would set the terminal's title, clear the screen and move the
// cursor is listed with them escaped, one line per port.
TEST_F(CliDeviceTest, PortsShowTheDevicesStringsEscaped) {
  device.SetUsbStrings("Evil\x1b]0;owned\a Corp", "Key\x1b[2J\rboard\nTwo");
  const std::string name = "Evil\\x1b]0;owned\\x07 Corp Key\\x1b[2J\\x0dboard\\x0aTwo";
  TCliRun run = RunCliProgram({"ports"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, name + " /dev/ttyACM0 (COM200)\n");

  run = RunCliProgram({"ports", "--json"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.find('\x1b'), std::string::npos) << run.Out;
  EXPECT_EQ(nlohmann::json::parse(run.Out)[0]["name"], name);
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

// A USB serial adapter that names neither its maker nor its product.
TEST(CliDeviceNamelessTest, PortsListsADeviceWithoutANameWithoutLeadingBlanks) {
  UMockdevTestbed* testbed = umockdev_testbed_new();
  ASSERT_TRUE(umockdev_testbed_add_from_string(testbed,
                                               "P: /devices/usb1/1-3\n"
                                               "E: SUBSYSTEM=usb\n"
                                               "E: DEVTYPE=usb_device\n"
                                               "\n"
                                               "P: /devices/usb1/1-3/1-3:1.0/ttyUSB0/tty/ttyUSB0\n"
                                               "N: ttyUSB0\n"
                                               "E: DEVNAME=/dev/ttyUSB0\n"
                                               "E: SUBSYSTEM=tty\n",
                                               nullptr));
  const TCliRun run = RunCliProgram({"ports"});
  g_object_unref(testbed);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "/dev/ttyUSB0 (COM100)\n");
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
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"udev-rule", "COM200"}, {"udev-rule", "/dev/ttyACM0"}, {"udev-rule"}}) {
    const TCliRun run = RunCliProgram(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, packaged + "\n");
  }
  const TCliRun gone = RunCliProgram({"udev-rule", "COM201"});
  EXPECT_EQ(gone.Status, 1);
  EXPECT_EQ(gone.Err, "orvane-cli: /dev/ttyACM1 does not exist: is the keyboard plugged in?\n");
}

}  // namespace
