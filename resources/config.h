/*
 * config.h - build configuration of the split keyboard firmware
 *
 * Geometry of one half of the key matrix, layers, LEDs and timing.
 */
#ifndef CONFIG_H
#define CONFIG_H

#define no  0
#define yes 1

/* keyboard geometry (one half when split) */
#define SPLIT_KEYBOARD yes
#define MATRIX_ROWS 6
#define MATRIX_COLS 8
#define NUM_OF_LAYER 3

#if SPLIT_KEYBOARD
#define KEYMAP_SIZE (MATRIX_ROWS * MATRIX_COLS * 2)
#else
#define KEYMAP_SIZE (MATRIX_ROWS * MATRIX_COLS)
#endif

/* matrix pins, row outputs and column inputs */
#define ROW_PINS { 2, 3, 4, 5, 6, 7 }
#define COL_PINS { 8, 9, 10, 11, 12, 13, 14, 15 }

/* key scan */
#define DEBOUNCE_MS 5
#define SCAN_INTERVAL_US 1000

/* link between the two halves */
#define SPLIT_SERIAL_PIN 1
#define SPLIT_SERIAL_BAUD 115200
#define MASTER_LEFT yes

/* host serial port for the configurator */
#define HOST_SERIAL_BAUD 115200
#define COMMAND_LINE_MAX 256

/* keymap storage in EEPROM */
#define EEPROM_KEYMAP_ADDR 0x0000
#define EEPROM_LED_ADDR 0x0400

/* RGB LEDs */
#define USE_LED no

#if USE_LED
#define LED_PIN 16
#define NUMPIXELS 6
#define LED_BRIGHTNESS 64
#endif

#endif /* CONFIG_H */
