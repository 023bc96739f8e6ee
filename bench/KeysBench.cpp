// Start-up data load of the key painter and the layer text round trip of 96 keys.
#include <benchmark/benchmark.h>

#include "keys/WyKeyPainter.h"
#include "runtime/WyResourceStream.h"

namespace {

// Decode the embedded dictionary, build the catalog and the key layout, as at start-up.
void BM_KeysStartupLoad(benchmark::State& state) {
  for (auto _ : state) {
    TStringList dict;
    dict.SetText(TResourceStream("RC_keycode_dict_txt").Text());
    TWyKeyPainter painter;
    painter.LoadKeyCode(dict);
    painter.LoadKeyPos(TResourceStream("RC_keypos_csv"));
    benchmark::DoNotOptimize(painter.Objects.data());
  }
}
BENCHMARK(BM_KeysStartupLoad);

// GetKms + SetKms over the embedded layout of 96 keys.
void BM_LayerTextRoundTrip(benchmark::State& state) {
  TWyKeyPainter painter;
  painter.LoadKeyPos(TResourceStream("RC_keypos_csv"));
  for (std::size_t i = 0; i < painter.Objects.size(); ++i)
    painter.Objects[i]->Code = static_cast<uint8_t>(i * 7);
  for (auto _ : state) {
    const std::string text = painter.GetKms();
    painter.SetKms(text);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_LayerTextRoundTrip);

}  // namespace

BENCHMARK_MAIN();
