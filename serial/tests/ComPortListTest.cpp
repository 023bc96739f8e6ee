// Runs under umockdev-wrapper: a fake udev tree with a USB CDC-ACM keyboard and a USB
// serial adapter, each with a pseudo-terminal behind its device node.

#include <umockdev.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>

#include "serial/WyComPortList.h"
#include "serial/WyQueueComm.h"

namespace {

using ::testing::ElementsAre;

constexpr const char* FakeDevices = R"(P: /devices/usb1/1-2
N: bus/usb/001/003
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: manufacturer=Maker Works
A: product=Split Keyboard

P: /devices/usb1/1-2/1-2:1.0/tty/ttyACM0
N: ttyACM0
E: DEVNAME=/dev/ttyACM0
E: SUBSYSTEM=tty

P: /devices/usb1/1-3
N: bus/usb/001/004
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: product=USB-Serial Controller

P: /devices/usb1/1-3/1-3:1.0/ttyUSB3/tty/ttyUSB3
N: ttyUSB3
E: DEVNAME=/dev/ttyUSB3
E: SUBSYSTEM=tty

P: /devices/usb1/1-4
N: bus/usb/001/005
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device

P: /devices/usb1/1-4/1-4:1.0/tty/ttyACM1
N: ttyACM1
E: DEVNAME=/dev/ttyACM1
E: SUBSYSTEM=tty
E: ID_VENDOR_FROM_DATABASE=Hwdb Vendor
E: ID_MODEL_FROM_DATABASE=Hwdb Model

P: /devices/virtual/tty/ttyS7
N: ttyS7
E: DEVNAME=/dev/ttyS7
E: SUBSYSTEM=tty

P: /devices/pnp0/00:05
E: SUBSYSTEM=pnp

P: /devices/pnp0/00:05/tty/ttyS0
N: ttyS0
E: DEVNAME=/dev/ttyS0
E: SUBSYSTEM=tty

P: /devices/platform/serial8250
E: SUBSYSTEM=platform

P: /devices/platform/serial8250/tty/ttyS1
N: ttyS1
E: DEVNAME=/dev/ttyS1
E: SUBSYSTEM=tty

P: /devices/usb1/1-5
N: bus/usb/001/006
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: manufacturer=Other

P: /devices/usb1/1-5/1-5:1.0/tty/ttyGS0
N: ttyGS0
E: DEVNAME=/dev/ttyGS0
E: SUBSYSTEM=tty
)";

class ComPortListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FTestbed = umockdev_testbed_new();
    GError* error = nullptr;
    ASSERT_TRUE(umockdev_testbed_add_from_string(FTestbed, FakeDevices, &error))
        << (error ? error->message : "");
  }
  void TearDown() override { g_object_unref(FTestbed); }

  // The far end of a device node's pseudo-terminal.
  int FarEnd(const char* node) { return umockdev_testbed_get_dev_fd(FTestbed, node); }

  UMockdevTestbed* FTestbed = nullptr;
};

std::string ReadLine(int fd) {
  std::string bytes;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!bytes.ends_with("\n") && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0)
      continue;
    char c;
    if (read(fd, &c, 1) == 1)
      bytes += c;
  }
  return bytes;
}

TEST_F(ComPortListTest, ListsSerialPortsWithAliasInPortOrder) {
  TStringList ports{"stale entry"};
  EnumComPorts(ports);
  // The virtual ttyS7 and the 8250 driver's empty ttyS1 slot are left out, as is ttyGS0,
  // which has no COM name.
  EXPECT_THAT(ports.Lines(),
              ElementsAre("  /dev/ttyS0 (COM1)", " USB-Serial Controller /dev/ttyUSB3 (COM103)",
                          "Maker Works Split Keyboard /dev/ttyACM0 (COM200)",
                          "Hwdb Vendor Hwdb Model /dev/ttyACM1 (COM201)"));
  EXPECT_EQ(ExtractComPortName(ports[2]), "COM200");
}

// A device names its maker and product itself: a title-setting escape, a screen clear, a CR
// and a line feed in them reach the list escaped, and the port is still found.
TEST_F(ComPortListTest, DeviceStringsAreListedEscaped) {
  umockdev_testbed_set_attribute(FTestbed, "/sys/devices/usb1/1-2", "manufacturer",
                                 "Evil\x1b]0;owned\a Corp");
  umockdev_testbed_set_attribute(FTestbed, "/sys/devices/usb1/1-2", "product",
                                 "Key\x1b[2J\rboard\nTwo \xc2\x9b"
                                 "6n");
  TStringList ports;
  EnumComPorts(ports);
  ASSERT_EQ(ports.Count(), 4);
  EXPECT_EQ(ports[2],
            "Evil\\x1b]0;owned\\x07 Corp Key\\x1b[2J\\x0dboard\\x0aTwo \\u009b6n "
            "/dev/ttyACM0 (COM200)");
  EXPECT_EQ(ExtractComPortName(ports[2]), "COM200");
}

TEST_F(ComPortListTest, LinkTalksToTheListedKeyboard) {
  TStringList ports;
  EnumComPorts(ports);
  ASSERT_EQ(ports.Count(), 4);
  int keyboard = FarEnd("/dev/ttyACM0");
  ASSERT_GE(keyboard, 0);

  TWyQueueComm link;
  link.SetNewLine(nlLF);
  link.Baudrate = 115200;
  link.Open(ExtractComPortName(ports[2]));
  link.SendLine("VER");
  EXPECT_EQ(ReadLine(keyboard), "VER\n");
  ASSERT_EQ(write(keyboard, "Orvane keyboard 1.0\r\n", 21), 21);
  std::string reply;
  for (int i = 0; i < 500 && reply.empty(); ++i)
    link.RxQueue.PopItem(reply);
  EXPECT_EQ(reply, "Orvane keyboard 1.0");
  link.Close();
}

}  // namespace
