// The keymap store: the start-up import of the embedded firmware headers, and a save plus
// load of the store's project file sections.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "keymap/WyKeymap.h"

namespace {

void BM_LoadSource(benchmark::State& state) {
  for (auto _ : state) {
    TWyKeymap keymap;
    keymap.LoadSource("");
    benchmark::DoNotOptimize(keymap.Keymap.data());
  }
}
BENCHMARK(BM_LoadSource);

void BM_SaveAndLoadFile(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "keymap-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = dir + "/store.kmp";
  TWyKeymap source;
  source.LoadSource("");
  for (auto _ : state) {
    std::filesystem::remove(path);
    source.SaveToFile(path);
    TWyKeymap loaded;
    loaded.LoadFromFile(path);
    benchmark::DoNotOptimize(loaded.Keymap.data());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveAndLoadFile);

}  // namespace

BENCHMARK_MAIN();
