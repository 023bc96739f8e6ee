#pragma once
// A fake USB keyboard with a /dev/ttyACM0 node, made with umockdev: udev lists it as
// "Orvane Labs Split Keyboard /dev/ttyACM0 (COM200)" and opening /dev/ttyACM0 gives the
// slave end of a pseudo-terminal whose master end KeyboardFd returns. The program must run
// under umockdev-wrapper for the node to appear.

#include <memory>
#include <string>

class TFakeKeyboardDevice {
 public:
  // Raises Exception when umockdev cannot make the device.
  TFakeKeyboardDevice();
  ~TFakeKeyboardDevice();
  TFakeKeyboardDevice(const TFakeKeyboardDevice&) = delete;
  TFakeKeyboardDevice& operator=(const TFakeKeyboardDevice&) = delete;

  // A new descriptor of the keyboard's end of the line; the caller owns it.
  int KeyboardFd() const;
  // Hangs up the line as an unplugged keyboard does, and udev forgets the device with a
  // "remove" event.
  void Unplug();
  // Adds the device anew (after Unplug) with an "add" event: a fresh line, as when the
  // keyboard is back.
  void PlugIn();
  // The USB device names its maker and product so from now on, any bytes included.
  void SetUsbStrings(const std::string& manufacturer, const std::string& product);

 private:
  std::string NodePath() const;
  void DropTestbed();

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
