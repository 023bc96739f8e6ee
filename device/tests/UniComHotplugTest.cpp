// Runs under umockdev-wrapper: the channel's view of serial devices coming and going.

#include <poll.h>
#include <umockdev.h>

#include <gtest/gtest.h>

#include "device/WySerialChannel.h"

namespace {

TEST(UniComHotplugTest, DeviceChangeFdWakesWhenAKeyboardIsPluggedIn) {
  UMockdevTestbed* testbed = umockdev_testbed_new();
  TWySerialChannel channel;
  const int fd = channel.DeviceChangeFd();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(channel.DeviceChangeFd(), fd);
  EXPECT_FALSE(channel.TakeDeviceChanges());

  gchar* tty = umockdev_testbed_add_device(testbed, "tty", "ttyACM0", nullptr, nullptr, "DEVNAME",
                                           "/dev/ttyACM0", nullptr);
  ASSERT_NE(tty, nullptr);
  umockdev_testbed_uevent(testbed, tty, "add");
  g_free(tty);
  pollfd readable{fd, POLLIN, 0};
  ASSERT_EQ(poll(&readable, 1, 2000), 1);
  EXPECT_TRUE(channel.TakeDeviceChanges());
  EXPECT_FALSE(channel.TakeDeviceChanges());
  g_object_unref(testbed);
}

}  // namespace
