#include <gtest/gtest.h>

#include "serial/WyComPortList.h"

namespace {

TEST(ComPortNameTest, ExtractsNameAndNumberFromTheEnding) {
  struct TCase {
    const char* Text;
    const char* Name;
    const char* Number;
  };
  const TCase cases[] = {
      {"Vendor Device (COM12)", "COM12", "12"},
      {" Device /dev/ttyACM0 (COM200)", "COM200", "200"},
      {"(COM3)", "COM3", "3"},
      {"Vendor (COM3)\n", "COM3", "3"},  // "$" also matches before a final line break
      {"Vendor (COM3)(COM4)", "COM4", "4"},
      {"Vendor (COM3) ", "", ""},
      {"Vendor (com3)", "", ""},
      {"Vendor (COM)", "", ""},
      {"Vendor (COM3)\n\n", "", ""},
      {"Vendor Device", "", ""},
      {"", "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ExtractComPortName(c.Text), c.Name);
    EXPECT_EQ(ExtractComPortNumber(c.Text), c.Number);
  }
}

TEST(ComPortNameTest, DeviceNodesMapToComAliasesBothWays) {
  const std::pair<const char*, const char*> pairs[] = {
      {"/dev/ttyS0", "COM1"},      {"/dev/ttyS98", "COM99"},    {"/dev/ttyUSB0", "COM100"},
      {"/dev/ttyUSB3", "COM103"},  {"/dev/ttyUSB99", "COM199"}, {"/dev/ttyACM0", "COM200"},
      {"/dev/ttyACM99", "COM299"}, {"/dev/ttyAMA0", "COM300"},  {"/dev/ttyAMA99", "COM399"},
  };
  for (auto [node, alias] : pairs) {
    EXPECT_EQ(ComPortAlias(node), alias);
    EXPECT_EQ(ComPortDeviceNode(alias), node);
  }
}

TEST(ComPortNameTest, NodesAndNamesOutsideTheTableHaveNoCounterpart) {
  for (const char* node : {"/dev/ttyS99", "/dev/ttyUSB100", "/dev/ttyACM", "/dev/ttyACM01",
                           "/dev/ttyACM-1", "/dev/ttyXYZ0", "/dev/pts/3", "ttyACM0", ""}) {
    EXPECT_EQ(ComPortAlias(node), "") << node;
  }
  for (const char* name : {"COM0", "COM400", "COM01", "COM", "COM1x", "com1", "LPT1", ""}) {
    EXPECT_EQ(ComPortDeviceNode(name), "") << name;
  }
}

TEST(ComPortNameTest, OverrideTakesPrecedenceUntilRemoved) {
  SetComPortDeviceNode("COM200", "/dev/pts/9");
  SetComPortDeviceNode("TEST", "/dev/pts/8");
  EXPECT_EQ(ComPortDeviceNode("COM200"), "/dev/pts/9");
  EXPECT_EQ(ComPortDeviceNode("TEST"), "/dev/pts/8");
  SetComPortDeviceNode("COM200", "");
  SetComPortDeviceNode("TEST", "");
  EXPECT_EQ(ComPortDeviceNode("COM200"), "/dev/ttyACM0");
  EXPECT_EQ(ComPortDeviceNode("TEST"), "");
}

}  // namespace
