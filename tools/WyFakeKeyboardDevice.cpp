#include "tools/WyFakeKeyboardDevice.h"

#include <fcntl.h>
#include <umockdev.h>
#include <unistd.h>

#include <string>

#include "runtime/WyExceptions.h"

namespace {

constexpr const char* DeviceNode = "/dev/ttyACM0";

constexpr const char* DeviceDescription =
    "P: /devices/usb1/1-2\n"
    "N: bus/usb/001/003\n"
    "E: SUBSYSTEM=usb\n"
    "E: DEVTYPE=usb_device\n"
    "E: BUSNUM=001\n"
    "E: DEVNUM=003\n"
    "A: idVendor=1209\n"
    "A: idProduct=0a17\n"
    "A: manufacturer=Orvane Labs\n"
    "A: product=Split Keyboard\n"
    "\n"
    "P: /devices/usb1/1-2/1-2:1.0/tty/ttyACM0\n"
    "N: ttyACM0\n"
    "E: DEVNAME=/dev/ttyACM0\n"
    "E: SUBSYSTEM=tty\n";

}  // namespace

struct TFakeKeyboardDevice::TImpl {
  UMockdevTestbed* Testbed = nullptr;
};

TFakeKeyboardDevice::TFakeKeyboardDevice() : FImpl(std::make_unique<TImpl>()) {
  PlugIn();
}

TFakeKeyboardDevice::~TFakeKeyboardDevice() {
  DropTestbed();
}

// A new testbed each time, so the keyboard comes back on a fresh line.
void TFakeKeyboardDevice::PlugIn() {
  DropTestbed();
  FImpl->Testbed = umockdev_testbed_new();
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(FImpl->Testbed, DeviceDescription, &error)) {
    const std::string message = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    throw Exception("umockdev: cannot add the keyboard: " + message);
  }
}

// The testbed keeps its end of the line open; that end is replaced by /dev/null, so the
// program's end hangs up at once as with a real unplugged keyboard. The testbed itself
// stays until PlugIn, as it still answers the program's ioctls on the node.
void TFakeKeyboardDevice::Unplug() {
  const int fd = umockdev_testbed_get_dev_fd(FImpl->Testbed, DeviceNode);
  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (fd >= 0 && null_fd >= 0) {
    dup2(null_fd, fd);
  }
  if (null_fd >= 0) {
    close(null_fd);
  }
}

void TFakeKeyboardDevice::DropTestbed() {
  if (FImpl->Testbed != nullptr) {
    g_object_unref(FImpl->Testbed);
    FImpl->Testbed = nullptr;
  }
}

int TFakeKeyboardDevice::KeyboardFd() const {
  const int fd = umockdev_testbed_get_dev_fd(FImpl->Testbed, DeviceNode);
  if (fd < 0) {
    throw Exception(std::string("umockdev: no descriptor for ") + DeviceNode);
  }
  const int copy = dup(fd);
  if (copy < 0) {
    throw Exception(std::string("umockdev: cannot duplicate the descriptor of ") + DeviceNode);
  }
  return copy;
}
