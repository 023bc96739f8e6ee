#include "cli/WyCliPictures.h"

#include "cli/WyCliError.h"
#include "cli/WyCliKeyboard.h"
#include "cli/WyCliOutput.h"
#include "render/WyLayerPicture.h"
#include "runtime/WyExceptions.h"

void Render(TCliContext& c, bool layer_given) {
  CheckOutput(c.Args.Output);
  TWyCliKeyboard keyboard;
  TWyKeyboardSession& session = keyboard.Session();
  LoadProjectFile(session, c.Args.File);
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
  c.Out << c.Args.Output << ": " << LayerListText(layers) << " drawn\n";
}
