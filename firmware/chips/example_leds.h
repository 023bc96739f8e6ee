/*
 * example_leds.h - the LEDs of the example firmware, the same on every chip: their colours
 * are kept, as a real board would hand them on to its LED driver. Included once, by the
 * example firmware's own source, after WyOrvane.h.
 */
#ifndef EXAMPLE_LEDS_H
#define EXAMPLE_LEDS_H

#include <stdint.h>

/* The LEDs' colours, red, green and blue. */
static uint8_t leds[WY_ORVANE_NUM_OF_LEDS][3];

static void set_led(void* context, uint16_t led, uint8_t red, uint8_t green, uint8_t blue) {
  (void)context;
  leds[led][0] = red;
  leds[led][1] = green;
  leds[led][2] = blue;
}

static void set_all_leds(void* context, uint8_t red, uint8_t green, uint8_t blue) {
  for (uint16_t led = 0; led < WY_ORVANE_NUM_OF_LEDS; ++led)
    set_led(context, led, red, green, blue);
}

#endif /* EXAMPLE_LEDS_H */
