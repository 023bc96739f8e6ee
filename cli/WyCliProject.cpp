#include "cli/WyCliProject.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/WyCliError.h"
#include "cli/WyCliKeyboard.h"
#include "cli/WyCliOutput.h"
#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "keys/WyLayoutError.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyPath.h"
#include "runtime/WyTranslate.h"
#include "session/WyKeyboardFiles.h"
#include "session/WyKeymapHeader.h"
#include "session/WyLayerChange.h"
#include "session/WyProjectFile.h"

namespace {

namespace fs = std::filesystem;

std::size_t VisibleCount(const TWyKeyList& keys) {
  return static_cast<std::size_t>(
      std::count_if(keys.begin(), keys.end(), [](const auto& key) { return key->Visible; }));
}

}  // namespace

void NewProject(const TWyNewProjectArguments& args, std::ostream& out, std::ostream& err) {
  CheckOutput(args.Output);
  std::unique_ptr<TWyKeyboardProject> keyboard;
  try {
    keyboard = ReadKeyboardFiles(args.Keyboard);
  } catch (const Exception& e) {
    throw ECliError(e.Detail());
  }
  for (const std::string& warning : keyboard->Warnings)
    err << "orvane-cli: " << WyFormat(WyTr("orvane-cli", "warning: %1"), {warning}) << "\n";
  if (IsStandardOutput(args.Output)) {
    WriteOutput(args.Output, NewProjectText(keyboard->Keymap, keyboard->Painter, keyboard->Dict),
                out);
    return;
  }
  try {
    TIniFile ini(args.Output, "");
    WriteProject(ini, keyboard->Keymap, keyboard->Painter, keyboard->Dict);
    ini.UpdateFile();
  } catch (const Exception& e) {
    throw ECliError(
        WyFormat(WyTr("orvane-cli", "cannot write %1: %2"), {args.Output, e.Message()}));
  }
  const TWyKeyList& keys = keyboard->Painter.Objects;
  const int32_t layers = keyboard->Keymap.NUM_OF_LAYER;
  const std::string format = layers == 1
                                 ? WyTr("orvane-cli", "%1: %2 keys (%3 shown) from %4, %5 layer")
                                 : WyTr("orvane-cli", "%1: %2 keys (%3 shown) from %4, %5 layers");
  out << WyFormat(format,
                  {args.Output, std::to_string(keys.size()), std::to_string(VisibleCount(keys)),
                   keyboard->LayoutSource, std::to_string(layers)})
      << "\n";
}

void ExportLayout(const std::string& file, const std::string& output, int32_t layer,
                  std::ostream& out) {
  CheckOutput(output);
  TWyCliKeyboard keyboard;
  TWyKeyboardSession& session = keyboard.Session();
  if (!fs::is_regular_file(Utf8Path(file)))
    throw ECliError(WyFormat(WyTr("orvane-cli", "%1: no such file"), {file}));
  try {
    session.LoadProject(file);
  } catch (const std::exception& e) {
    throw ECliError(
        WyFormat(WyTr("orvane-cli", "%1 is no Orvane project file: %2"), {file, e.what()}));
  }
  ChosenLayers({layer}, session.Keymap().NUM_OF_LAYER, file);
  session.ShowLayer(layer);
  const TWyKeyPainter& painter = session.KeyPainter();
  std::string json;
  try {
    json = KeyLayoutJson(painter, session.Keymap().MATRIX_COLS);
  } catch (const ELayoutError& e) {
    throw ECliError(file + ": " + e.Message());
  }
  WriteOutput(output, json, out);
  if (IsStandardOutput(output))
    return;
  out << WyFormat(WyTr("orvane-cli", "%1: %2 keys, layer %3 labels"),
                  {output, std::to_string(VisibleCount(painter.Objects)), std::to_string(layer)})
      << "\n";
}

void ChangeProjectLayers(TCliContext& c) {
  const std::string output = c.Args.Output.empty() ? c.Args.File : c.Args.Output;
  CheckOutput(output);
  TWyLayerChange change;
  try {
    change = LayerChangeOf(c.Args.LayerOperation, c.Args.Layers);
  } catch (const Exception& e) {
    throw ECliError(e.Message(), ECliError::Usage);
  }
  TWyCliKeyboard keyboard;
  TWyKeyboardSession& session = keyboard.Session();
  LoadProjectFile(session, c.Args.File);
  if (!c.Args.Keyboard.Firmware.empty()) {
    TWyKeymap firmware;
    try {
      ImportFirmwareHeaders(firmware, c.Args.Keyboard.Firmware);
    } catch (const Exception& e) {
      throw ECliError(e.Detail().empty() ? e.Message() : e.Detail());
    }
    session.SetDefaultRows(firmware.Keymap);
  }
  try {
    session.ChangeLayers(change);
  } catch (const Exception& e) {
    throw ECliError(c.Args.File + ": " + e.Message());
  }
  if (IsStandardOutput(output)) {
    WriteOutput(output,
                NewProjectText(session.Keymap(), session.KeyPainter(), session.KeycodeDictText()),
                c.Out);
    return;
  }
  // Saved over an existing project, the sections Orvane does not write stay in the file.
  try {
    session.SaveProject(output);
  } catch (const Exception& e) {
    throw ECliError(WyFormat(WyTr("orvane-cli", "cannot write %1: %2"), {output, e.Message()}));
  }
  std::string text = LayerChangeText(change);
  text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  c.Out << output << ": " << text << "\n";
}

void Export(TCliContext& c) {
  CheckOutput(c.Args.Output);
  TWyCliKeyboard keyboard;
  LoadProjectFile(keyboard.Session(), c.Args.File);
  WriteOutput(c.Args.Output, KeymapHeaderText(keyboard.Session().Keymap()), c.Out);
  if (IsStandardOutput(c.Args.Output)) {
    return;
  }
  c.Out << WyFormat(WyTr("orvane-cli", "%1: %2 layers written"),
                    {c.Args.Output, std::to_string(keyboard.Session().Keymap().NUM_OF_LAYER)})
        << "\n";
}
