// Device protocol: one sequenced command from queueing to its reply taken, through the
// Linux channel and a pseudo-terminal to the simulated keyboard, stepped without the poll
// timer's 100 ms pause; and the sequencer's own step cost on a channel that answers at once.

#include <benchmark/benchmark.h>

#include <chrono>

#include "device/WyCommandSequencer.h"
#include "device/WySerialChannel.h"
#include "device/tests/FakeUniCom.h"
#include "serial/WyComPortList.h"
#include "tools/WyKeyboardSim.h"
#include "tools/WyPseudoTerminal.h"

namespace {

using namespace std::chrono_literals;

void BM_CommandRoundTrip(benchmark::State& state) {
  TWyPseudoTerminal terminal;
  TWyKeyboardSim keyboard(terminal.ReleaseMaster());
  keyboard.Start();
  SetComPortDeviceNode("COM252", terminal.SlavePath());
  TWySerialChannel channel;
  channel.Baudrate = 115200;
  channel.SetPort("COM252");
  channel.Open();
  TWyCommandSequencer sequencer;
  sequencer.Comm = &channel;

  for (auto _ : state) {
    sequencer.Commands.push_back("KMS?");
    while (!sequencer.Step()) {
    }
  }
  channel.Close();
  SetComPortDeviceNode("COM252", "");
}
BENCHMARK(BM_CommandRoundTrip)->Unit(benchmark::kMicrosecond);

// A channel whose queue always holds the reply: what one send step plus one take step cost.
void BM_SequencerStep(benchmark::State& state) {
  auto echo = std::make_shared<TFakeChannelState>(10, 10ms);
  echo->OnSend = [queue = &echo->RxQueue](const std::string&) { queue->PushItem("OK"); };
  TFakeUniCom channel(echo);
  channel.Open();
  TWyCommandSequencer sequencer;
  sequencer.Comm = &channel;
  for (auto _ : state) {
    sequencer.Commands.push_back("LAYER 2");
    sequencer.Update();
    benchmark::DoNotOptimize(sequencer.Step());
  }
}
BENCHMARK(BM_SequencerStep);

}  // namespace

BENCHMARK_MAIN();
