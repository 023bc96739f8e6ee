#include "cli/WyCliPictures.h"

#include "cli/WyCliError.h"
#include "cli/WyCliKeyboard.h"
#include "cli/WyCliOutput.h"
#include "keys/WyKeyPainter.h"
#include "render/WyLayerPicture.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyTranslate.h"

namespace {

// The layers a stacked sheet shows: the listed ones, else the first four.
std::vector<int32_t> StackedLayers(const TCliContext& c, int32_t count) {
  if (!c.Args.Layers.empty())
    return ChosenLayers(c.Args.Layers, count, c.Args.File);
  std::vector<int32_t> layers;
  for (int32_t layer = 0; layer < count && layer < static_cast<int32_t>(MaxStackedLayers); ++layer)
    layers.push_back(layer);
  return layers;
}

void RenderStacked(TCliContext& c, TWyKeyboardSession& session) {
  const std::vector<int32_t> layers = StackedLayers(c, session.Keymap().NUM_OF_LAYER);
  try {
    TWyOffscreenGui gui;
    WriteStackedPicture(session.KeyPainter(), session.Keymap(), layers, c.Args.Output);
  } catch (const Exception& e) {
    throw ECliError(e.Message());
  }
  c.Out << WyFormat(WyTr("orvane-cli", "%1: %2 drawn on one sheet"),
                    {c.Args.Output, LayerListText(layers)})
        << "\n";
}

}  // namespace

void Render(TCliContext& c, bool layer_given) {
  CheckOutput(c.Args.Output);
  TWyCliKeyboard keyboard;
  TWyKeyboardSession& session = keyboard.Session();
  LoadProjectFile(session, c.Args.File);
  if (c.Args.Stacked) {
    RenderStacked(c, session);
    return;
  }
  std::vector<int32_t> layers = {c.Args.Layer};
  try {
    if (PictureFormatOf(c.Args.Output) == TWyPictureFormat::pfPdf && !layer_given) {
      layers = ChosenLayers({}, session.Keymap().NUM_OF_LAYER, c.Args.File);
    }
    TWyOffscreenGui gui;
    WriteLayerPicture(session.KeyPainter(), session.Keymap(), layers, c.Args.Output);
  } catch (const Exception& e) {
    throw ECliError(e.Message());
  }
  c.Out << WyFormat(WyTr("orvane-cli", "%1: %2 drawn"), {c.Args.Output, LayerListText(layers)})
        << "\n";
}
