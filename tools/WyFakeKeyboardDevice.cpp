#include "tools/WyFakeKeyboardDevice.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <umockdev.h>
#include <unistd.h>

#include <string>

#include "runtime/WyExceptions.h"

namespace {

constexpr const char* DeviceNode = "/dev/ttyACM0";
constexpr const char* UsbPath = "/sys/devices/usb1/1-2";
constexpr const char* TtyPath = "/sys/devices/usb1/1-2/1-2:1.0/tty/ttyACM0";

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
  int ReplugMaster = -1;  // the keyboard's end of the line after a replug
};

TFakeKeyboardDevice::TFakeKeyboardDevice() : FImpl(std::make_unique<TImpl>()) {
  FImpl->Testbed = umockdev_testbed_new();
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(FImpl->Testbed, DeviceDescription, &error)) {
    const std::string message = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    throw Exception("umockdev: cannot add the keyboard: " + message);
  }
}

TFakeKeyboardDevice::~TFakeKeyboardDevice() {
  DropTestbed();
}

void TFakeKeyboardDevice::SetUsbStrings(const std::string& manufacturer,
                                        const std::string& product) {
  umockdev_testbed_set_attribute(FImpl->Testbed, UsbPath, "manufacturer", manufacturer.c_str());
  umockdev_testbed_set_attribute(FImpl->Testbed, UsbPath, "product", product.c_str());
}

// The keyboard comes back on a fresh line, and udev announces it as a real one does. The
// testbed makes a device node only once per name, so the fresh line is a pseudo-terminal
// of our own behind the same node.
void TFakeKeyboardDevice::PlugIn() {
  int slave = -1;
  if (FImpl->ReplugMaster >= 0) {
    close(FImpl->ReplugMaster);
  }
  if (openpty(&FImpl->ReplugMaster, &slave, nullptr, nullptr, nullptr) != 0) {
    throw Exception("umockdev: cannot make a line for the keyboard");
  }
  // Raw from the start, as the testbed's own lines are: no echo of the keyboard's replies.
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  const std::string slave_name = ttyname(slave);
  close(slave);
  const std::string node = NodePath();
  unlink(node.c_str());
  if (symlink(slave_name.c_str(), node.c_str()) != 0) {
    throw Exception("umockdev: cannot point " + node + " at the keyboard's line");
  }
  std::string description = DeviceDescription;
  description.erase(description.find("N: ttyACM0\n"), std::string("N: ttyACM0\n").size());
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(FImpl->Testbed, description.c_str(), &error)) {
    const std::string message = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    throw Exception("umockdev: cannot add the keyboard again: " + message);
  }
  umockdev_testbed_uevent(FImpl->Testbed, TtyPath, "add");
}

std::string TFakeKeyboardDevice::NodePath() const {
  return std::string(umockdev_testbed_get_root_dir(FImpl->Testbed)) + DeviceNode;
}

// The testbed keeps its end of the line open; that end is replaced by /dev/null, so the
// program's end hangs up at once as with a real unplugged keyboard. Then udev forgets the
// device and announces its removal.
void TFakeKeyboardDevice::Unplug() {
  const int fd = umockdev_testbed_get_dev_fd(FImpl->Testbed, DeviceNode);
  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (fd >= 0 && null_fd >= 0) {
    dup2(null_fd, fd);
  }
  if (null_fd >= 0) {
    close(null_fd);
  }
  umockdev_testbed_uevent(FImpl->Testbed, TtyPath, "remove");
  if (FImpl->ReplugMaster >= 0) {
    close(FImpl->ReplugMaster);
    FImpl->ReplugMaster = -1;
  }
  umockdev_testbed_remove_device(FImpl->Testbed, TtyPath);
  umockdev_testbed_remove_device(FImpl->Testbed, UsbPath);
  // The testbed leaves the node behind; a real one goes with the device.
  unlink(NodePath().c_str());
}

void TFakeKeyboardDevice::DropTestbed() {
  if (FImpl->ReplugMaster >= 0) {
    close(FImpl->ReplugMaster);
  }
  if (FImpl->Testbed != nullptr) {
    g_object_unref(FImpl->Testbed);
    FImpl->Testbed = nullptr;
  }
}

int TFakeKeyboardDevice::KeyboardFd() const {
  const int fd = FImpl->ReplugMaster >= 0 ? FImpl->ReplugMaster
                                          : umockdev_testbed_get_dev_fd(FImpl->Testbed, DeviceNode);
  if (fd < 0) {
    throw Exception(std::string("umockdev: no descriptor for ") + DeviceNode);
  }
  const int copy = dup(fd);
  if (copy < 0) {
    throw Exception(std::string("umockdev: cannot duplicate the descriptor of ") + DeviceNode);
  }
  return copy;
}
