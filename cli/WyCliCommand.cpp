#include "cli/WyCliCommand.h"

#include <filesystem>

#include "cli/WyCliError.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyPath.h"
#include "runtime/WyTranslate.h"

void LoadProjectFile(TWyKeyboardSession& session, const std::string& file) {
  if (!std::filesystem::is_regular_file(Utf8Path(file))) {
    throw ECliError(WyFormat(WyTr("orvane-cli", "%1: no such file"), {file}));
  }
  try {
    session.LoadProject(file);
  } catch (const Exception& e) {
    // The detail is the plain-English line that says which entry is wrong and why.
    throw ECliError(WyFormat(WyTr("orvane-cli", "%1 is no Orvane project file: %2"),
                             {file, e.Detail().empty() ? e.Message() : e.Detail()}));
  } catch (const std::exception& e) {
    throw ECliError(
        WyFormat(WyTr("orvane-cli", "%1 is no Orvane project file: %2"), {file, e.what()}));
  }
}

std::vector<int32_t> ChosenLayers(const std::vector<int32_t>& listed, int32_t count,
                                  const std::string& owner) {
  std::vector<int32_t> layers = listed;
  if (layers.empty()) {
    for (int32_t layer = 0; layer < count; ++layer) {
      layers.push_back(layer);
    }
  }
  for (int32_t layer : layers) {
    if (layer < 0 || layer >= count) {
      throw ECliError(WyFormat(WyTr("orvane-cli", "layer %1 does not exist: %2 has %3 layers"),
                               {std::to_string(layer), owner, std::to_string(count)}));
    }
  }
  return layers;
}

std::string LayerListText(const std::vector<int32_t>& layers) {
  std::string text =
      layers.size() == 1 ? WyTr("orvane-cli", "layer ") : WyTr("orvane-cli", "layers ");
  for (std::size_t i = 0; i < layers.size(); ++i) {
    text += (i == 0 ? "" : ",") + std::to_string(layers[i]);
  }
  return text;
}
