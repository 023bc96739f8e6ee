/*
 * atmega32u4.c - Orvane's command loop on an ATmega32U4, talking to the host on USART1
 * (115200 bit/s, 8N1, 16 MHz clock).
 *
 * A board that talks to the host over its USB port instead feeds the same loop from its USB
 * CDC driver's reads and writes through the driver; the rest stays as it is.
 *
 * The keymap lives in RAM and is kept in the chip's EEPROM: the first start stores the
 * built-in keymap there, every later start reads it back.
 */
#include <avr/eeprom.h>
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>
#include <stdint.h>

#include "keymap.h"

/* The example board has the six LEDs on each half that config.h describes, although it
 * switches them off (USE_LED no): Orvane reads the six either way, and the board shows the
 * LED commands at work. A board without LEDs leaves NUMPIXELS undefined. */
#ifndef NUMPIXELS
#define NUMPIXELS 6
#endif

#include "WyOrvane.h"
#include "example_leds.h"

/* 16 MHz / (8 * (16 + 1)) = 117647 bit/s in double speed (U2X1), 2.1 % off 115200 */
#define BAUD_DIVISOR 16
#define RX_BUFFER_SIZE 64 /* a power of two */
#define EEPROM_SIGNATURE 0xA5

/* Bytes received by the interrupt, taken out by the main loop. */
static volatile uint8_t rx_buffer[RX_BUFFER_SIZE];
static volatile uint8_t rx_head;
static volatile uint8_t rx_tail;

ISR(USART1_RX_vect) {
  const uint8_t byte = UDR1;
  const uint8_t next = (uint8_t)((rx_head + 1) & (RX_BUFFER_SIZE - 1));
  if (next != rx_tail) { /* a full buffer drops the byte, as a UART overrun would */
    rx_buffer[rx_head] = byte;
    rx_head = next;
  }
}

static void uart_init(void) {
  UCSR1A = 1 << U2X1;
  UBRR1 = BAUD_DIVISOR;
  UCSR1C = (1 << UCSZ11) | (1 << UCSZ10);
  UCSR1B = (1 << RXCIE1) | (1 << RXEN1) | (1 << TXEN1);
}

static void uart_write(void* context, const char* bytes, size_t count) {
  (void)context;
  for (size_t i = 0; i < count; ++i) {
    while (!(UCSR1A & (1 << UDRE1))) {
    }
    UDR1 = (uint8_t)bytes[i];
  }
}

/* The keymap's place in EEPROM, and a byte after it that says it was stored. */
#define EEPROM_KEYMAP ((void*)EEPROM_KEYMAP_ADDR)
#define EEPROM_STORED ((uint8_t*)(EEPROM_KEYMAP_ADDR + sizeof keymap))

static void eeprom_save(void* context) {
  (void)context;
  eeprom_update_block(keymap, EEPROM_KEYMAP, sizeof keymap);
  eeprom_update_byte(EEPROM_STORED, EEPROM_SIGNATURE);
}

static void eeprom_load(void* context) {
  (void)context;
  eeprom_read_block(keymap, EEPROM_KEYMAP, sizeof keymap);
}

static void eeprom_clear(void* context) {
  (void)context;
  for (uint16_t i = 0; i < sizeof keymap; ++i)
    eeprom_update_byte((uint8_t*)EEPROM_KEYMAP + i, KC_NONE);
}

static char command_line[COMMAND_LINE_MAX];
static const TWyOrvaneKeyboard keyboard = WY_ORVANE_CONFIG_KEYBOARD(command_line);
static const TWyOrvaneHooks hooks = {
    .write = uart_write,
    .keymap = &keymap[0][0],
    .set_led = set_led,
    .set_all_leds = set_all_leds,
    .eeprom_save = eeprom_save,
    .eeprom_load = eeprom_load,
    .eeprom_clear = eeprom_clear,
    .version = "Orvane example firmware 1.0 (ATmega32U4)",
};
static TWyOrvane orvane;

int main(void) {
  /* The receiver is on first: what the host sends while the EEPROM is written (3.4 ms a
   * byte) waits in the buffer. */
  uart_init();
  sei();
  if (eeprom_read_byte(EEPROM_STORED) == EEPROM_SIGNATURE)
    eeprom_load(NULL);
  else
    eeprom_save(NULL);
  WyOrvaneInit(&orvane, &keyboard, &hooks);
  set_sleep_mode(SLEEP_MODE_IDLE);
  for (;;) {
    /* Sleep until the next byte; interrupts stay off between the check and the sleep, so a
     * byte that arrives in between wakes the sleep at once. */
    cli();
    if (rx_head == rx_tail) {
      sleep_enable();
      sei();
      sleep_cpu();
      sleep_disable();
    }
    sei();
    while (rx_tail != rx_head) {
      const uint8_t byte = rx_buffer[rx_tail];
      rx_tail = (uint8_t)((rx_tail + 1) & (RX_BUFFER_SIZE - 1));
      WyOrvaneReceive(&orvane, byte);
    }
  }
}
