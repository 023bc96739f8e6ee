/*
 * WyOrvane.h - the keyboard's half of Orvane's line protocol, for a maker's firmware.
 *
 * Portable C99: no dynamic memory, no printf, nothing beyond <stdint.h>, <stddef.h> and
 * <string.h>. The firmware feeds it the bytes it receives from the host, one at a time or in
 * chunks (a UART interrupt, a USB CDC read, anything), and gives it a few hooks: write bytes to
 * the host, the keymap, the LEDs, the EEPROM and the version text. It answers the way Orvane
 * relies on:
 *
 * - every command Orvane waits for is answered by exactly one line, ended by CR LF:
 *   "VER" the version text; "KMS?" the selected layer, two upper-case hex digits per key;
 *   "KMS " and a layer text stores it into the selected layer when it has exactly two hex
 *   digits per key ("OK"), else "ERR kms" and nothing is stored; "LAYER n" selects layer n
 *   when it exists ("OK"), else "ERR layer"; "NOL?" the number of layers in decimal; "LED?"
 *   the colour of the first LED as RRGGBB; "SAVE", "LOAD", "CLRE2P" run the EEPROM hooks
 *   ("OK"; "ERR no eeprom" without them); "DBG1" the selected layer and the first LED's
 *   colour ("layer=0 led0=000000"); anything else "ERR unknown command";
 * - "LED RRGGBB" (every LED) and "LED1 i RRGGBB" (LED i, from 0) are carried out and never
 *   answered; a malformed one is dropped;
 * - a line that does not fit the line buffer (with the string's end) is read to its line
 *   feed, answered "ERR line too long" and changes nothing; an empty line is ignored; a CR
 *   before the line feed is ignored; bytes that are not text never break the loop.
 *
 * Use with the firmware's config.h (KEYMAP_SIZE, NUM_OF_LAYER, COMMAND_LINE_MAX, and
 * NUMPIXELS when the keyboard has LEDs), included before this header:
 *
 *   static uint8_t keymap[NUM_OF_LAYER][KEYMAP_SIZE];
 *   static char command_line[COMMAND_LINE_MAX];
 *   static const TWyOrvaneKeyboard keyboard = WY_ORVANE_CONFIG_KEYBOARD(command_line);
 *   static const TWyOrvaneHooks hooks = {.write = uart_write, .keymap = &keymap[0][0], ...};
 *   static TWyOrvane orvane;
 *
 *   WyOrvaneInit(&orvane, &keyboard, &hooks);   once, at start-up
 *   WyOrvaneReceive(&orvane, byte);             for every byte received
 *
 * Hooks run inside WyOrvaneReceive. It is not reentrant: call it from one place (the main
 * loop, fed from a ring buffer the interrupt fills, is the usual one).
 */
#ifndef WY_ORVANE_H
#define WY_ORVANE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What the firmware gives: its write to the host, its keymap, its LEDs, EEPROM and version. */
typedef struct TWyOrvaneHooks {
  /* Handed to every hook as it is. */
  void* context;
  /* Required: sends `count` bytes to the host. */
  void (*write)(void* context, const char* bytes, size_t count);
  /* The keymap: either the firmware's table keymap[NUM_OF_LAYER][KEYMAP_SIZE] in RAM (its
   * first byte), or NULL and the two calls below (a keymap in flash or behind a driver). */
  uint8_t* keymap;
  uint8_t (*get_key)(void* context, uint16_t layer, size_t key);
  void (*set_key)(void* context, uint16_t layer, size_t key, uint8_t code);
  /* Optional (NULL: LED lines change nothing): one LED, from 0, and every LED. */
  void (*set_led)(void* context, uint16_t led, uint8_t red, uint8_t green, uint8_t blue);
  void (*set_all_leds)(void* context, uint8_t red, uint8_t green, uint8_t blue);
  /* Optional (NULL: answered "ERR no eeprom"): keep the keymap in EEPROM, read it back into
   * the keymap, erase it. */
  void (*eeprom_save)(void* context);
  void (*eeprom_load)(void* context);
  void (*eeprom_clear)(void* context);
  /* The answer to "VER": one line of text, without a line end ("unnamed keyboard" when NULL
   * or empty). */
  const char* version;
} TWyOrvaneHooks;

/* The keyboard's size and the buffer that holds one command line. */
typedef struct TWyOrvaneKeyboard {
  size_t keymap_size;    /* KEYMAP_SIZE: keys per layer */
  uint16_t num_of_layer; /* NUM_OF_LAYER */
  uint16_t num_of_leds;  /* LEDs of the whole keyboard, both halves of a split one */
  char* line;            /* the line buffer: a line and its string end */
  size_t line_max;       /* its size, COMMAND_LINE_MAX; at least 2 */
} TWyOrvaneKeyboard;

/* The state of the command loop. Its fields are the module's own; read them, never write. */
typedef struct TWyOrvane {
  TWyOrvaneKeyboard keyboard;
  const TWyOrvaneHooks* hooks;
  size_t length;    /* characters of the line so far */
  uint8_t overflow; /* the line did not fit: it is dropped at its line feed */
  uint8_t cr;       /* a CR was received last: dropped if a line feed follows */
  uint16_t layer;   /* the selected layer */
  uint8_t led0[3];  /* the first LED's colour, red, green, blue */
} TWyOrvane;

/* Starts the command loop: layer 0 selected, the first LED off. `hooks` must stay where it is
 * while the loop runs (a static const); `keyboard` is copied. Returns 0, or -1 when the
 * keyboard or the hooks cannot work (no layer, a line buffer under 2 bytes, no write hook, no
 * keymap); the loop then ignores every byte. */
int WyOrvaneInit(TWyOrvane* orvane, const TWyOrvaneKeyboard* keyboard, const TWyOrvaneHooks* hooks);

/* One byte received from the host. A line feed ends a line, which is answered at once
 * through the hooks. */
void WyOrvaneReceive(TWyOrvane* orvane, uint8_t byte);

/* `count` bytes received from the host, in order (a USB CDC read, say). */
void WyOrvaneReceiveBytes(TWyOrvane* orvane, const uint8_t* bytes, size_t count);

/* The LEDs of the keyboard that config.h describes: NUMPIXELS on each half of a split one,
 * none when NUMPIXELS is not defined. */
#if defined(NUMPIXELS) && defined(SPLIT_KEYBOARD)
#define WY_ORVANE_NUM_OF_LEDS ((SPLIT_KEYBOARD) ? 2 * (NUMPIXELS) : (NUMPIXELS))
#elif defined(NUMPIXELS)
#define WY_ORVANE_NUM_OF_LEDS (NUMPIXELS)
#else
#define WY_ORVANE_NUM_OF_LEDS 0
#endif

/* The initializer of a TWyOrvaneKeyboard from config.h, with `line_buffer` a char array of
 * COMMAND_LINE_MAX bytes. */
#define WY_ORVANE_CONFIG_KEYBOARD(line_buffer)                                          \
  {                                                                                     \
    (size_t)(KEYMAP_SIZE), (uint16_t)(NUM_OF_LAYER), (uint16_t)(WY_ORVANE_NUM_OF_LEDS), \
        (line_buffer), sizeof(line_buffer)                                              \
  }

#ifdef __cplusplus
}
#endif

#endif /* WY_ORVANE_H */
