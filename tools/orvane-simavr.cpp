// orvane-simavr: runs an AVR firmware image in simavr with one of its USARTs on a new
// pseudo-terminal, which Orvane opens like a keyboard's serial port. Prints the terminal's
// path, then runs the chip until it is killed or the firmware stops.

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/WyPseudoTerminal.h"

extern "C" {
#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_io.h>
#include <sim_time.h>
}

namespace {

// The terminal is read once a byte's time at 115200 bit/s (ten bits) while bytes come, as a
// serial line would deliver them, and once a millisecond of the chip's time while none do.
constexpr uint32_t kByteMicroseconds = 87;
constexpr uint32_t kIdleMicroseconds = 1000;

// The chip's USART and the master end of the terminal.
struct TBridge {
  avr_t* Avr = nullptr;
  int Master = -1;
  avr_irq_t* Input = nullptr;
  bool InputFull = false;  // the USART's receive queue is full: hold the bytes back
};

void ByteSent(avr_irq_t*, uint32_t value, void* param) {
  const auto* bridge = static_cast<TBridge*>(param);
  const uint8_t byte = static_cast<uint8_t>(value);
  // A byte the terminal cannot take (nobody holds it open) is lost, as on a real line.
  [[maybe_unused]] const ssize_t written = write(bridge->Master, &byte, 1);
}

// XOFF is raised with 1 when the USART's receive queue fills up, and with 0 when it is empty
// again; XON with 1 when it has room.
void XoffChanged(avr_irq_t*, uint32_t value, void* param) {
  static_cast<TBridge*>(param)->InputFull = value != 0;
}
void XonRaised(avr_irq_t*, uint32_t value, void* param) {
  if (value != 0)
    static_cast<TBridge*>(param)->InputFull = false;
}

// Hands the next byte waiting on the terminal to the USART, unless its receive queue is full.
avr_cycle_count_t PollTerminal(avr_t* avr, avr_cycle_count_t when, void* param) {
  auto* bridge = static_cast<TBridge*>(param);
  uint8_t byte = 0;
  if (!bridge->InputFull && read(bridge->Master, &byte, 1) == 1) {
    avr_raise_irq(bridge->Input, byte);
    return when + avr_usec_to_cycles(avr, kByteMicroseconds);
  }
  return when + avr_usec_to_cycles(avr, kIdleMicroseconds);
}

// simavr's warnings and errors go to stderr; its progress notes nowhere, as stdout carries
// the terminal's path.
void Log(avr_t*, const int level, const char* format, va_list args) {
  if (level <= LOG_WARNING)
    std::vfprintf(stderr, format, args);
}

// Connects the USART named `uart` ('0', '1', ...) to the terminal and stops simavr printing
// what the chip sends.
void ConnectUart(TBridge& bridge, char uart) {
  uint32_t flags = 0;
  avr_ioctl(bridge.Avr, AVR_IOCTL_UART_GET_FLAGS(uart), &flags);
  flags &= ~AVR_UART_FLAG_STDIO;
  avr_ioctl(bridge.Avr, AVR_IOCTL_UART_SET_FLAGS(uart), &flags);
  const uint32_t irqs = AVR_IOCTL_UART_GETIRQ(uart);
  bridge.Input = avr_io_getirq(bridge.Avr, irqs, UART_IRQ_INPUT);
  avr_irq_register_notify(avr_io_getirq(bridge.Avr, irqs, UART_IRQ_OUTPUT), ByteSent, &bridge);
  avr_irq_register_notify(avr_io_getirq(bridge.Avr, irqs, UART_IRQ_OUT_XOFF), XoffChanged, &bridge);
  avr_irq_register_notify(avr_io_getirq(bridge.Avr, irqs, UART_IRQ_OUT_XON), XonRaised, &bridge);
  avr_cycle_timer_register_usec(bridge.Avr, kIdleMicroseconds, PollTerminal, &bridge);
}

}  // namespace

int main(int argc, char* argv[]) {
  CLI::App app(
      "orvane-simavr: runs an AVR firmware image in simavr with one of its USARTs on a new "
      "pseudo-terminal. It prints the terminal's path, then runs the chip until it is stopped "
      "(Ctrl+C or kill) or the firmware ends.",
      "orvane-simavr");
  std::string firmware_file;
  std::string mcu = "atmega32u4";
  uint32_t frequency = 16000000;
  char uart = '1';
  app.add_option("FIRMWARE", firmware_file, "the firmware image (ELF)")->required();
  app.add_option("--mcu", mcu, "the chip, unless the image names it")->capture_default_str();
  app.add_option("--frequency", frequency, "its clock in Hz, unless the image names it")
      ->capture_default_str();
  app.add_option("--uart", uart, "the USART on the terminal")->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
      return app.exit(e);
    std::cerr << "orvane-simavr: " << e.what() << " (see orvane-simavr --help)" << std::endl;
    return 2;
  }

  avr_global_logger_set(Log);
  elf_firmware_t firmware{};
  if (elf_read_firmware(firmware_file.c_str(), &firmware) != 0) {
    std::cerr << "orvane-simavr: cannot read " << firmware_file << std::endl;
    return 1;
  }
  if (firmware.mmcu[0] == '\0')
    mcu.copy(firmware.mmcu, sizeof firmware.mmcu - 1);
  if (firmware.frequency == 0)
    firmware.frequency = frequency;
  TBridge bridge;
  bridge.Avr = avr_make_mcu_by_name(firmware.mmcu);
  if (bridge.Avr == nullptr) {
    std::cerr << "orvane-simavr: simavr has no chip " << firmware.mmcu << std::endl;
    return 1;
  }
  avr_init(bridge.Avr);
  avr_load_firmware(bridge.Avr, &firmware);

  TWyPseudoTerminal terminal;
  bridge.Master = terminal.Master();
  fcntl(bridge.Master, F_SETFL, fcntl(bridge.Master, F_GETFL) | O_NONBLOCK);
  ConnectUart(bridge, uart);
  std::cout << terminal.SlavePath() << std::endl;

  for (;;) {
    const int state = avr_run(bridge.Avr);
    if (state == cpu_Done || state == cpu_Crashed) {
      std::cerr << "orvane-simavr: the firmware " << (state == cpu_Done ? "ended" : "crashed")
                << std::endl;
      return state == cpu_Done ? 0 : 1;
    }
  }
}
