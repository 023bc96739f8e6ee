// orvane-cli against the simulated keyboard: the keyboard exchange of pull (NOL?, then LAYER
// and KMS? for every layer) and of push (KMS? and NOL?, LAYER and KMS for every layer, then
// LAYER and KMS? for every layer to verify), through the CLI's keyboard session, beside the
// very same lines sent as bare round trips (write, poll, read) on the same kind of
// pseudo-terminal. On both sides the port is opened before the timing starts. The CLI's
// pacing is the difference between the two.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/WyCliKeyboard.h"
#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "tools/WyKeyboardSim.h"
#include "tools/WyPseudoTerminal.h"

namespace {

int32_t Layers(const benchmark::State& state) {
  return static_cast<int32_t>(state.range(0));
}

// The built-in keyboard with `layers` layers; those beyond its own have every key 00.
void GrowToLayers(TWyKeymap& keymap, int32_t layers) {
  keymap.ResizeKeymap(layers, keymap.KEYMAP_SIZE);
  keymap.NUM_OF_LAYER = layers;
}

TWySimKeyboard BuiltInWithLayers(int32_t layers) {
  TWyKeymap keymap;
  keymap.LoadSource("");
  GrowToLayers(keymap, layers);
  return TWySimKeyboard::Of(keymap);
}

// The simulated keyboard, answering on a pseudo-terminal of its own.
class TSimulatedKeyboard {
 public:
  explicit TSimulatedKeyboard(TWySimKeyboard keyboard)
      : FKeyboard(FTerminal.ReleaseMaster(), std::move(keyboard)) {
    FKeyboard.Start();
  }
  const std::string& Port() const { return FTerminal.SlavePath(); }

 private:
  TWyPseudoTerminal FTerminal;
  TWyKeyboardSim FKeyboard;
};

// The CLI's keyboard on a simulated keyboard of the state's layer count; its project has
// as many layers, as the project of that keyboard would.
class TCliOnSimulatedKeyboard {
 public:
  explicit TCliOnSimulatedKeyboard(int32_t layers) : FSimulated(BuiltInWithLayers(layers)) {
    GrowToLayers(FKeyboard.Session().Keymap(), layers);
    FKeyboard.Open(FSimulated.Port());
  }
  TWyCliKeyboard& Keyboard() { return FKeyboard; }

 private:
  TSimulatedKeyboard FSimulated;
  TWyCliKeyboard FKeyboard;
};

void CountRoundTrips(benchmark::State& state, int64_t per_iteration) {
  state.counters["round_trips"] = static_cast<double>(per_iteration);
}

void BM_CliPull(benchmark::State& state) {
  TCliOnSimulatedKeyboard cli(Layers(state));
  TWyCliKeyboard& keyboard = cli.Keyboard();
  for (auto _ : state) {
    const int32_t count = keyboard.AskLayerCount();
    for (int32_t layer = 0; layer < count; ++layer) {
      keyboard.SelectLayer(layer);
      keyboard.Session().ShowCurrentLayer();
      keyboard.Ask("KMS?", layer);
    }
  }
  CountRoundTrips(state, 1 + 2 * Layers(state));
}
BENCHMARK(BM_CliPull)->Arg(3)->Arg(32)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CliPush(benchmark::State& state) {
  TCliOnSimulatedKeyboard cli(Layers(state));
  TWyCliKeyboard& keyboard = cli.Keyboard();
  TWyKeyboardSession& session = keyboard.Session();
  // The layer texts are made before the port opens, as orvane-cli push makes them.
  std::vector<std::string> written;
  for (int32_t layer = 0; layer < Layers(state); ++layer) {
    session.ShowLayer(layer);
    written.push_back(session.KeyPainter().GetKms());
  }
  for (auto _ : state) {
    keyboard.Ask("KMS?");
    const int32_t count = keyboard.AskLayerCount();
    for (int32_t layer = 0; layer < count; ++layer) {
      keyboard.SelectLayer(layer);
      keyboard.Ask("KMS " + written[layer], layer);
    }
    for (int32_t layer = 0; layer < count; ++layer) {
      keyboard.SelectLayer(layer);
      if (keyboard.Ask("KMS?", layer) != written[layer]) {
        state.SkipWithError("the keyboard did not take the keymap");
        return;
      }
    }
  }
  CountRoundTrips(state, 2 + 4 * Layers(state));
}
BENCHMARK(BM_CliPush)->Arg(3)->Arg(32)->UseRealTime()->Unit(benchmark::kMillisecond);

// The lines of one pull, or of one push (KMS? and NOL? first) that writes the keyboard's own
// layers and reads them back.
std::vector<std::string> ExchangeLines(const TWySimKeyboard& keyboard, bool push) {
  const auto layers = static_cast<int32_t>(keyboard.Keymap.size());
  std::vector<std::string> lines;
  if (push) {
    lines.push_back("KMS?");  // push first asks for a layer, to check the keyboard's size
  }
  lines.push_back("NOL?");
  for (int32_t layer = 0; layer < layers; ++layer) {
    lines.push_back("LAYER " + std::to_string(layer));
    lines.push_back(push ? "KMS " + TWyKeyboardSim::LayerText(keyboard.Keymap[layer]) : "KMS?");
  }
  for (int32_t layer = 0; push && layer < layers; ++layer) {
    lines.push_back("LAYER " + std::to_string(layer));
    lines.push_back("KMS?");
  }
  return lines;
}

// Each line written, then its reply read up to the line feed, with nothing in between.
void BareRoundTrips(benchmark::State& state, bool push) {
  const TWySimKeyboard keyboard = BuiltInWithLayers(Layers(state));
  TSimulatedKeyboard simulated(keyboard);
  const int fd = open(simulated.Port().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  const std::vector<std::string> lines = ExchangeLines(keyboard, push);
  std::string reply;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      const std::string bytes = line + "\n";
      [[maybe_unused]] const ssize_t written = write(fd, bytes.data(), bytes.size());
      reply.clear();
      while (reply.empty() || reply.back() != '\n') {
        pollfd in{fd, POLLIN, 0};
        poll(&in, 1, -1);
        char buffer[512];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0) {
          reply.append(buffer, static_cast<std::size_t>(count));
        }
      }
    }
    benchmark::DoNotOptimize(reply);
  }
  close(fd);
  CountRoundTrips(state, static_cast<int64_t>(lines.size()));
}

void BM_BarePull(benchmark::State& state) {
  BareRoundTrips(state, false);
}
BENCHMARK(BM_BarePull)->Arg(3)->Arg(32)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BarePush(benchmark::State& state) {
  BareRoundTrips(state, true);
}
BENCHMARK(BM_BarePush)->Arg(3)->Arg(32)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
