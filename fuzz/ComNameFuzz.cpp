// The port-name helpers: the COM name and number taken from a display name agree, and a
// device node with an alias is what that alias opens.

#include "fuzz/FuzzCheck.h"
#include "serial/WyComPortList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = FuzzText(data, size);
  const std::string name = ExtractComPortName(text);
  const std::string number = ExtractComPortNumber(text);
  FuzzCheck(name.empty() == number.empty(), "name and number found together");
  if (!name.empty())
    FuzzCheck(name == "COM" + number, "the name is COM and the number");
  const std::string alias = ComPortAlias(text);
  if (!alias.empty())
    FuzzCheck(ComPortDeviceNode(alias) == text, "an alias opens its device node");
  const std::string node = ComPortDeviceNode(text);
  if (!node.empty())
    FuzzCheck(ComPortAlias(node) == text, "a device node's alias is the name that opens it");
  return 0;
}
