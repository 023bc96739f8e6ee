// What Orvane knows without a keyboard: the start-up data load, a project save plus load of
// that state, saves of the largest projects a load accepts, and the layer text of 96 keys.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "keys/WyKeycodeDict.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyResourceStream.h"

namespace {

// The window's state without the window: store, key layout with catalog, dictionary text.
struct TModel {
  TWyKeymap Keymap;
  TWyKeyPainter KeyPainter;
  TStringList keycode_dict_text;

  void LoadEmbeddedData() {
    Keymap.LoadSource("");
    keycode_dict_text.SetText(TResourceStream("RC_keycode_dict_txt").Text());
    KeyPainter.LoadKeyPos(TResourceStream("RC_keypos_csv"));
    KeyPainter.LoadKeyCode(keycode_dict_text);
  }
};

// Header import, dictionary decoding, catalog and key layout, as at start-up.
void BM_StartupDataLoad(benchmark::State& state) {
  for (auto _ : state) {
    TModel model;
    model.LoadEmbeddedData();
    benchmark::DoNotOptimize(model.KeyPainter.Objects.data());
  }
}
BENCHMARK(BM_StartupDataLoad)->Unit(benchmark::kMicrosecond);

// Save the embedded state into a new project file and load it back, as the two buttons do.
void BM_ProjectSaveAndLoad(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = dir + "/project.kmp";
  TModel source;
  source.LoadEmbeddedData();
  TModel target;
  for (auto _ : state) {
    std::filesystem::remove(path);
    TIniFile out(path);
    source.Keymap.SaveToIni(out);
    source.KeyPainter.KeyposSaveToIni(out);
    DictSaveToIni(out, source.keycode_dict_text);
    out.UpdateFile();

    TIniFile in(path);
    target.Keymap.LoadFromIni(in);
    target.KeyPainter.KeyposLoadFromIni(in);
    DictLoadFromIni(in, target.keycode_dict_text);
    benchmark::DoNotOptimize(target.Keymap.Keymap.data());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProjectSaveAndLoad)->Unit(benchmark::kMicrosecond);

// Saves `model` into a new project file in a temporary folder, as the save button does.
void BenchProjectSave(benchmark::State& state, const TModel& model) {
  std::string dir = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = dir + "/project.kmp";
  for (auto _ : state) {
    std::filesystem::remove(path);
    TIniFile out(path);
    model.Keymap.SaveToIni(out);
    model.KeyPainter.KeyposSaveToIni(out);
    DictSaveToIni(out, model.keycode_dict_text);
    out.UpdateFile();
  }
  std::filesystem::remove_all(dir);
}

// The embedded state after a keyboard reported 256 layers: 256 x 96 cells.
void BM_ProjectSave256Layers(benchmark::State& state) {
  TModel model;
  model.LoadEmbeddedData();
  model.Keymap.NUM_OF_LAYER = KEYMAP_MAX_LAYERS;
  model.Keymap.ResizeKeymap(KEYMAP_MAX_LAYERS, model.Keymap.KEYMAP_SIZE);
  BenchProjectSave(state, model);
}
BENCHMARK(BM_ProjectSave256Layers)->Unit(benchmark::kMillisecond);

// One layer of 65536 keys, the most a key layout may hold.
void BM_ProjectSave65536Keys(benchmark::State& state) {
  TModel model;
  model.Keymap.NUM_OF_LAYER = 1;
  model.Keymap.KEYMAP_SIZE = MaxKeyposCount;
  model.Keymap.ResizeKeymap(1, MaxKeyposCount);
  for (int i = 0; i < MaxKeyposCount; ++i)
    model.KeyPainter.Objects.push_back(std::make_unique<TWyKey>());
  BenchProjectSave(state, model);
}
BENCHMARK(BM_ProjectSave65536Keys)->Unit(benchmark::kMillisecond);

// GetKms + SetKms over the embedded layout of 96 keys.
void BM_LayerTextRoundTrip(benchmark::State& state) {
  TWyKeyPainter painter;
  painter.LoadKeyPos(TResourceStream("RC_keypos_csv"));
  for (std::size_t i = 0; i < painter.Objects.size(); ++i) {
    painter.Objects[i]->Code = static_cast<uint8_t>(i * 7);
  }
  for (auto _ : state) {
    const std::string text = painter.GetKms();
    painter.SetKms(text);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_LayerTextRoundTrip);

}  // namespace

BENCHMARK_MAIN();
