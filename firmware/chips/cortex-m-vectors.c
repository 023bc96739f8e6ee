/*
 * cortex-m-vectors.c - the vector table and reset code of a bare Cortex-M firmware: the
 * reset handler fills the initialized data from flash, clears the rest and runs main().
 * The firmware keeps its interrupts masked, so only the core's own exceptions have
 * handlers; every fault stops the core in a loop.
 */
#include <stdint.h>
#include <string.h>

extern uint32_t _data_load[], _data_start[], _data_end[], _bss_start[], _bss_end[];
extern uint32_t _stack_top[];
int main(void);

void reset_handler(void) {
  memcpy(_data_start, _data_load, (size_t)((char*)_data_end - (char*)_data_start));
  memset(_bss_start, 0, (size_t)((char*)_bss_end - (char*)_bss_start));
  main();
  for (;;) {
  }
}

static void fault_handler(void) {
  for (;;) {
  }
}

/* The stack's top, then the core's exceptions. */
__attribute__((section(".vectors"), used)) static const struct {
  uint32_t* stack_top;
  void (*exceptions[15])(void);
} vectors = {
    _stack_top,
    {
        reset_handler, /* reset */
        fault_handler, /* NMI */
        fault_handler, /* hard fault */
        fault_handler, /* memory management fault */
        fault_handler, /* bus fault */
        fault_handler, /* usage fault */
        0,             /* reserved */
        0,             /* reserved */
        0,             /* reserved */
        0,             /* reserved */
        fault_handler, /* SVCall */
        fault_handler, /* debug monitor */
        0,             /* reserved */
        fault_handler, /* PendSV */
        fault_handler, /* SysTick */
    },
};
