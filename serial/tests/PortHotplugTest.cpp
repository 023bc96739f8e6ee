// Runs under umockdev-wrapper: a fake USB keyboard whose tty can be announced and taken
// away with uevents, and that other processes can hold open.

#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <umockdev.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "serial/WyComm.h"
#include "serial/WyPortDoctor.h"
#include "serial/WyPortMonitor.h"
#include "serial/WyUdevRule.h"
#include "serial/tests/AsNobody.h"
#include "serial/tests/HoldingProcess.h"

namespace {

constexpr const char* Keyboard = R"(P: /devices/usb1/1-2
N: bus/usb/001/003
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: idVendor=1209
A: idProduct=c0de
A: manufacturer=Maker Works
A: product=Split Keyboard

P: /devices/usb1/1-2/1-2:1.0/tty/ttyACM0
N: ttyACM0
E: DEVNAME=/dev/ttyACM0
E: SUBSYSTEM=tty
)";

constexpr const char* KeyboardTty = "/sys/devices/usb1/1-2/1-2:1.0/tty/ttyACM0";
constexpr const char* KeyboardUsb = "/sys/devices/usb1/1-2";

constexpr const char* CoveringRule =
    "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"c0de\", "
    "TAG+=\"uaccess\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"\n";
constexpr const char* OtherKeyboardRule =
    "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"0a17\", "
    "TAG+=\"uaccess\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"\n";

class PortHotplugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FTestbed = umockdev_testbed_new();
    GError* error = nullptr;
    ASSERT_TRUE(umockdev_testbed_add_from_string(FTestbed, Keyboard, &error))
        << (error ? error->message : "");
    // The doctor looks for the package's udev rule in a folder of the test's own, which
    // starts empty, whatever this machine has installed.
    std::filesystem::create_directories(FRules);
    SetUdevRuleFolders({FRules.string()});
  }
  void TearDown() override {
    SetUdevRuleFolders({});
    std::filesystem::remove_all(FRules);
    g_object_unref(FTestbed);
  }

  void Announce(const char* device, const char* action) {
    umockdev_testbed_uevent(FTestbed, device, action);
  }

  // Installs the package's rule file with `text` into the test's rule folder.
  std::string InstallRule(const char* text) {
    const std::filesystem::path file = FRules / "60-orvane.rules";
    std::ofstream(file) << "# Orvane's keyboards\n" << text;
    return file.string();
  }

  UMockdevTestbed* FTestbed = nullptr;
  const std::filesystem::path FRules =
      std::filesystem::temp_directory_path() / ("orvane-rules-" + std::to_string(getpid()));
};

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 2000) == 1;
}

TEST_F(PortHotplugTest, MonitorReportsTtyDevicesAddedAndRemoved) {
  TWyPortMonitor monitor;
  ASSERT_GE(monitor.Fd(), 0);
  EXPECT_FALSE(monitor.TakeChanges());  // nothing pending: returns at once

  Announce(KeyboardTty, "change");
  ASSERT_TRUE(Readable(monitor.Fd()));
  EXPECT_FALSE(monitor.TakeChanges());
  Announce(KeyboardUsb, "add");  // not a tty: filtered out
  Announce(KeyboardTty, "add");
  ASSERT_TRUE(Readable(monitor.Fd()));
  EXPECT_TRUE(monitor.TakeChanges());
  EXPECT_FALSE(monitor.TakeChanges());
  Announce(KeyboardTty, "remove");
  ASSERT_TRUE(Readable(monitor.Fd()));
  EXPECT_TRUE(monitor.TakeChanges());
}

// ModemManager probes new serial devices; the finding says how to keep it away from this
// keyboard: the machine's own rule line for its USB ids, or a replug where the package's
// rule already covers it.
TEST_F(PortHotplugTest, ModemManagerHoldingTheKeyboardPointsToTheUdevRule) {
  THoldingProcess modem_manager("/dev/ttyACM0", "ModemManager");
  const std::string held = "/dev/ttyACM0 is busy: ModemManager (pid " +
                           std::to_string(modem_manager.Pid()) + ") has it open; ";
  const std::string text =
      held +
      "to make ModemManager leave this device alone, run \"orvane-cli udev-rule /dev/ttyACM0 | "
      "sudo tee /etc/udev/rules.d/61-orvane-local.rules\", then \"sudo udevadm control "
      "--reload\" and replug the keyboard";
  const TWyPortDiagnosis diagnosis = DiagnosePort("COM200");
  EXPECT_EQ(diagnosis.Kind, TWyPortDiagnosis::pdBusy);
  EXPECT_EQ(diagnosis.Node, "/dev/ttyACM0");
  EXPECT_EQ(diagnosis.Text, text);

  TWyComm port;
  port.SetPort("COM200");
  try {
    port.Open();
    FAIL() << "opened the port ModemManager holds";
  } catch (const EWyCommOpenError& e) {
    EXPECT_EQ(e.Reason(), text);
  }

  InstallRule(OtherKeyboardRule);
  EXPECT_EQ(DiagnosePort("COM200").Text, text);
  const std::string rule = InstallRule(CoveringRule);
  EXPECT_EQ(DiagnosePort("COM200").Text,
            held + "the udev rule " + rule +
                " tells ModemManager to leave this keyboard alone: replug it");
}

// A USB keyboard the user may not open: the package's udev rule comes first (install it,
// replug a keyboard it covers, or add a line for one it does not cover), the group second.
TEST_F(PortHotplugTest, NoPermissionPointsToThePackageRuleFirst) {
  const group* dialout = getgrnam("dialout");
  if (!dialout)
    GTEST_SKIP() << "this machine has no dialout group";
  const std::string root = umockdev_testbed_get_root_dir(FTestbed);
  // The testbed's node stands for /dev/ttyACM0; root:dialout 0660 as udev makes it.
  const std::string node = root + "/dev/ttyACM0";
  ASSERT_EQ(chown(node.c_str(), 0, dialout->gr_gid), 0) << node;
  ASSERT_EQ(chmod(node.c_str(), 0660), 0);
  // An ordinary user reads the fake device tree and the rule folder as the real ones.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_directory() && !entry.is_symlink())
      chmod(entry.path().c_str(), 0755);
    if (entry.is_socket())  // umockdev's ioctl sockets
      chmod(entry.path().c_str(), 0777);
  }
  chmod(root.c_str(), 0755);
  chmod(FRules.c_str(), 0755);

  const std::string denied =
      "cannot open /dev/ttyACM0: permission denied (crw-rw---- root:dialout); ";
  const std::string group =
      "; or else you are not in group dialout: run \"sudo usermod -aG dialout $USER\", then log "
      "out and in";
  const std::string rule = (FRules / "60-orvane.rules").string();
  const struct {
    const char* Name;
    const char* Rule;  // nullptr: not installed
    std::string Advice;
  } cases[] = {
      {"no package", nullptr,
       "install Orvane's package: its udev rule gives the user at the computer access to the "
       "keyboard; then replug it"},
      {"covered", CoveringRule,
       "the udev rule " + rule +
           " covers this keyboard, but not yet its node: replug the keyboard (the rule gives "
           "access to the user at the computer, not to remote logins)"},
      {"not covered", OtherKeyboardRule,
       "the udev rule " + rule +
           " does not cover this keyboard (USB id 1209:c0de): run \"orvane-cli udev-rule "
           "/dev/ttyACM0 | sudo tee /etc/udev/rules.d/61-orvane-local.rules\" and replug the "
           "keyboard"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove(rule);
    if (c.Rule)
      chmod(InstallRule(c.Rule).c_str(), 0644);
    const std::string answer = AsNobody([] {
      const TWyPortDiagnosis diagnosis = DiagnosePort("COM200");
      return std::to_string(diagnosis.Kind) + "|" + diagnosis.Text;
    });
    if (answer.starts_with("SKIP: "))
      GTEST_SKIP() << answer.substr(6);
    EXPECT_EQ(answer,
              std::to_string(TWyPortDiagnosis::pdNoPermission) + "|" + denied + c.Advice + group);
  }
}

}  // namespace
