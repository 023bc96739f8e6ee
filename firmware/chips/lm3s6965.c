/*
 * lm3s6965.c - Orvane's command loop on a Cortex-M3 (TI Stellaris LM3S6965), talking to the
 * host on UART0 (115200 bit/s, 8N1, pins PA0 and PA1).
 *
 * A board that talks to the host over its USB port instead feeds the same loop from its USB
 * CDC driver's reads and writes through the driver; the rest stays as it is.
 *
 * The chip has no EEPROM: a copy of the keymap in RAM stands in for it, filled with the
 * built-in keymap at start-up.
 */
#include <stdint.h>
#include <string.h>

#include "keymap.h"

/* The example board has the six LEDs on each half that config.h describes, although it
 * switches them off (USE_LED no): Orvane reads the six either way, and the board shows the
 * LED commands at work. A board without LEDs leaves NUMPIXELS undefined. */
#ifndef NUMPIXELS
#define NUMPIXELS 6
#endif

#include "WyOrvane.h"
#include "example_leds.h"

#define REG(address) (*(volatile uint32_t*)(address))

#define SYSCTL_RCGC1 REG(0x400FE104) /* clock gates: bit 0 UART0 */
#define SYSCTL_RCGC2 REG(0x400FE108) /* clock gates: bit 0 GPIO port A */
#define GPIOA_AFSEL REG(0x40004420)
#define GPIOA_DEN REG(0x4000451C)

#define UART0_BASE 0x4000C000
#define UART_DR REG(UART0_BASE + 0x000)
#define UART_FR REG(UART0_BASE + 0x018)
#define UART_IBRD REG(UART0_BASE + 0x024)
#define UART_FBRD REG(UART0_BASE + 0x028)
#define UART_LCRH REG(UART0_BASE + 0x02C)
#define UART_CTL REG(UART0_BASE + 0x030)
#define UART_IM REG(UART0_BASE + 0x038)
#define UART_ICR REG(UART0_BASE + 0x044)
#define FR_RXFE (1u << 4)
#define FR_TXFF (1u << 5)
#define LCRH_FEN (1u << 4)
#define LCRH_WLEN8 (3u << 5)
#define CTL_UARTEN (1u << 0)
#define CTL_TXE (1u << 8)
#define CTL_RXE (1u << 9)
#define IM_RXIM (1u << 4)
#define IM_RTIM (1u << 6)

#define NVIC_ISER0 REG(0xE000E100)
#define NVIC_ICPR0 REG(0xE000E280)
#define UART0_IRQ 5

static void uart_init(void) {
  SYSCTL_RCGC1 |= 1u << 0;
  SYSCTL_RCGC2 |= 1u << 0;
  GPIOA_AFSEL |= 0x3u;
  GPIOA_DEN |= 0x3u;
  /* 115200 bit/s from the 12 MHz clock the chip starts with: 12e6 / (16 * 115200) = 6.51 */
  UART_IBRD = 6;
  UART_FBRD = 33;
  UART_LCRH = LCRH_WLEN8 | LCRH_FEN;
  UART_CTL = CTL_UARTEN | CTL_TXE | CTL_RXE;
  /* A received byte raises the UART's interrupt, which only wakes the core from its sleep:
   * interrupts stay masked, the main loop reads the UART itself. */
  UART_IM = IM_RXIM | IM_RTIM;
  NVIC_ISER0 = 1u << UART0_IRQ;
}

static void uart_write(void* context, const char* bytes, size_t count) {
  (void)context;
  for (size_t i = 0; i < count; ++i) {
    while (UART_FR & FR_TXFF) {
    }
    UART_DR = (uint8_t)bytes[i];
  }
}

static uint8_t eeprom[NUM_OF_LAYER][KEYMAP_SIZE];

static void eeprom_save(void* context) {
  (void)context;
  memcpy(eeprom, keymap, sizeof eeprom);
}

static void eeprom_load(void* context) {
  (void)context;
  memcpy(keymap, eeprom, sizeof keymap);
}

static void eeprom_clear(void* context) {
  (void)context;
  memset(eeprom, KC_NONE, sizeof eeprom);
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
    .version = "Orvane example firmware 1.0 (LM3S6965)",
};
static TWyOrvane orvane;

int main(void) {
  __asm volatile("cpsid i");
  eeprom_save(NULL);
  uart_init();
  WyOrvaneInit(&orvane, &keyboard, &hooks);
  for (;;) {
    while (!(UART_FR & FR_RXFE))
      WyOrvaneReceive(&orvane, (uint8_t)UART_DR);
    /* Sleep until the next byte. The interrupt is cleared before the last look at the UART,
     * so a byte that comes in between raises it again and the sleep ends at once. */
    UART_ICR = IM_RXIM | IM_RTIM;
    NVIC_ICPR0 = 1u << UART0_IRQ;
    if (UART_FR & FR_RXFE)
      __asm volatile("wfi");
  }
}
