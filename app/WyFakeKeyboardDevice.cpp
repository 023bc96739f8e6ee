/*
 * Simulates a USB keyboard with a serial port in a umockdev testbed. The constructor plugs it in,
 * Unplug and PlugIn then take it away and bring it back, and KeyboardFd gives access to the
 * keyboard's end of the port.
 */
#include "app/WyFakeKeyboardDevice.h"

#include <umockdev.h>
#include <unistd.h>

#include <string>

#include "runtime/WyExceptions.h"

namespace {

constexpr const char* UsbParent = "/devices/usb1/1-2";
constexpr const char* TtyDevice = "/devices/usb1/1-2/1-2:1.0/tty/ttyACM0";
constexpr const char* DeviceNode = "/dev/ttyACM0";

// The serial port's path lies below the USB device's, so a program that walks up from ttyACM0
// finds the vendor, product and names there. The paths and the node have to match the constants
// above.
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
  FImpl->Testbed = umockdev_testbed_new();
  PlugIn();
}

TFakeKeyboardDevice::~TFakeKeyboardDevice() {
  g_object_unref(FImpl->Testbed);
}

void TFakeKeyboardDevice::PlugIn() {
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(FImpl->Testbed, DeviceDescription, &error)) {
    // The text is copied before g_clear_error frees it.
    const std::string message = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    throw Exception("umockdev: cannot add the keyboard: " + message);
  }
}

void TFakeKeyboardDevice::Unplug() {
  // The port goes before the USB device it hangs on.
  umockdev_testbed_remove_device(FImpl->Testbed, TtyDevice);
  umockdev_testbed_remove_device(FImpl->Testbed, UsbParent);
}

int TFakeKeyboardDevice::KeyboardFd() const {
  const int fd = umockdev_testbed_get_dev_fd(FImpl->Testbed, DeviceNode);
  if (fd < 0) {
    throw Exception(std::string("umockdev: no descriptor for ") + DeviceNode);
  }
  // The caller gets a descriptor of its own to close; the testbed's stays open.
  const int copy = dup(fd);
  if (copy < 0) {
    throw Exception(std::string("umockdev: cannot duplicate the descriptor of ") + DeviceNode);
  }
  return copy;
}
