// Runs under umockdev-wrapper: a fake USB keyboard whose tty can be announced and taken
// away with uevents, and that other processes can hold open.

#include <poll.h>
#include <umockdev.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "serial/WyComm.h"
#include "serial/WyPortDoctor.h"
#include "serial/WyPortMonitor.h"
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

class PortHotplugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FTestbed = umockdev_testbed_new();
    GError* error = nullptr;
    ASSERT_TRUE(umockdev_testbed_add_from_string(FTestbed, Keyboard, &error))
        << (error ? error->message : "");
  }
  void TearDown() override { g_object_unref(FTestbed); }

  void Announce(const char* device, const char* action) {
    umockdev_testbed_uevent(FTestbed, device, action);
  }

  UMockdevTestbed* FTestbed = nullptr;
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
// keyboard, with the keyboard's own USB ids.
TEST_F(PortHotplugTest, ModemManagerHoldingTheKeyboardGetsAUdevRule) {
  THoldingProcess modem_manager("/dev/ttyACM0", "ModemManager");
  const std::string text =
      "/dev/ttyACM0 is busy: ModemManager (pid " + std::to_string(modem_manager.Pid()) +
      ") has it open; to make ModemManager leave this device alone, put the line "
      "ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"c0de\", ENV{ID_MM_DEVICE_IGNORE}=\"1\" "
      "into /etc/udev/rules.d/99-orvane.rules, run \"sudo udevadm control --reload\" and "
      "replug the keyboard";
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
}

}  // namespace
