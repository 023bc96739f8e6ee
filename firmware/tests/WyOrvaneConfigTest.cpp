// The keyboard of a firmware's config.h, as a maker declares it: the built-in config.h has
// no LEDs (NUMPIXELS stands in a block that is switched off).
#include "config.h"
#include "firmware/WyOrvane.h"

#include <gtest/gtest.h>

namespace {

char command_line[COMMAND_LINE_MAX];
const TWyOrvaneKeyboard keyboard = WY_ORVANE_CONFIG_KEYBOARD(command_line);

TEST(WyOrvaneConfigTest, TakesTheKeyboardOfConfigH) {
  EXPECT_EQ(keyboard.keymap_size, 96u);
  EXPECT_EQ(keyboard.num_of_layer, 3u);
  EXPECT_EQ(keyboard.num_of_leds, 0u);
  EXPECT_EQ(keyboard.line, command_line);
  EXPECT_EQ(keyboard.line_max, 256u);
}

}  // namespace
