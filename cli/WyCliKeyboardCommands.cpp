#include "cli/WyCliKeyboardCommands.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/WyCliCheckReport.h"
#include "cli/WyCliError.h"
#include "cli/WyCliKeyboard.h"
#include "cli/WyCliOutput.h"
#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "runtime/WyControlEscape.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyPath.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"
#include "session/WyKeyboardTransfer.h"
#include "session/WyKmsLine.h"
#include "session/WyProjectFile.h"

namespace {

using TJson = nlohmann::ordered_json;

// On a terminal, one line that says which layer is under way and how many steps that
// makes: "writing layer 2 (3/3)" for the third of three, `format` with the layer and the step. Each
// step rewrites the line.
void Progress(TCliContext& c, const std::string& format, const std::vector<int32_t>& layers,
              std::size_t step) {
  if (c.ErrIsTerminal) {
    c.Err << "\r\x1b[K"
          << WyFormat(format, {std::to_string(layers[step]), std::to_string(step + 1),
                               std::to_string(layers.size())})
          << std::flush;
  }
}

void EndProgress(TCliContext& c) {
  if (c.ErrIsTerminal) {
    c.Err << "\n" << std::flush;
  }
}

// The project pull and check start from: the one named, the one of the keyboard's files, or
// the built-in keyboard's.
void StartProject(TCliContext& c, TWyKeyboardSession& session) {
  if (!c.Args.Project.empty()) {
    LoadProjectFile(session, c.Args.Project);
    return;
  }
  const TWyKeyboardFiles& files = c.Args.Keyboard;
  if (files.Firmware.empty() && files.Layout.empty()) {
    return;
  }
  try {
    for (const std::string& warning : session.OpenKeyboard(files)) {
      c.Err << "orvane-cli: " << WyFormat(WyTr("orvane-cli", "warning: %1"), {warning}) << "\n";
    }
  } catch (const Exception& e) {
    throw ECliError(e.Detail().empty() ? e.Message() : e.Detail());
  }
}

// The KMS lines of `layers` as the project holds them, made before the keyboard is asked
// anything (its KMS? replies go into the session's rows). Raises ECliError when the
// keyboard's firmware cannot read a KMS line of that length.
std::vector<TWyKmsLine> KmsLines(TWyKeyboardSession& session, const std::vector<int32_t>& layers) {
  std::vector<TWyKmsLine> lines;
  for (int32_t layer : layers) {
    session.ShowLayer(layer);
    lines.push_back(session.View().ViewKmsLine());
    if (!lines.back().TooLong.empty()) {
      throw ECliError(lines.back().TooLong);
    }
  }
  return lines;
}

// Opens the keyboard on `port` and returns its layer count. A keyboard of another size is
// named by its first KMS? reply, before anything else is asked or written.
int32_t OpenSizedKeyboard(TWyCliKeyboard& keyboard, const std::string& port) {
  keyboard.Open(port);
  keyboard.Ask("KMS?");
  return keyboard.AskLayerCount();
}

// Reads `layers` from the keyboard into the session's rows, as the window reads a layer it
// selects; returns each layer's text as the keyboard sent it.
std::vector<std::string> ReadLayers(TCliContext& c, TWyCliKeyboard& keyboard,
                                    const std::vector<int32_t>& layers) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    Progress(c, WyTr("orvane-cli", "reading layer %1 (%2/%3)"), layers, i);
    keyboard.SelectLayer(layers[i]);
    keyboard.Session().ShowCurrentLayer();
    texts.push_back(keyboard.Ask("KMS?", layers[i]));
  }
  EndProgress(c);
  return texts;
}

// Writes `lines[i]` into layer `layers[i]`. Every layer is written before any is read
// back: a keyboard that stays on one layer then shows the last layer written where an
// earlier one belongs.
void WriteLayers(TCliContext& c, TWyCliKeyboard& keyboard, const std::vector<int32_t>& layers,
                 const std::vector<TWyKmsLine>& lines) {
  for (std::size_t i = 0; i < layers.size(); ++i) {
    Progress(c, WyTr("orvane-cli", "writing layer %1 (%2/%3)"), layers, i);
    keyboard.SelectLayer(layers[i]);
    keyboard.Ask(lines[i].Line, layers[i]);
  }
  EndProgress(c);
}

// Reads each layer written back and raises ECliError naming the keys the keyboard did not
// take.
void VerifyLayers(TCliContext& c, TWyCliKeyboard& keyboard, const std::vector<int32_t>& layers,
                  const std::vector<TWyKmsLine>& lines) {
  for (std::size_t i = 0; i < layers.size(); ++i) {
    Progress(c, WyTr("orvane-cli", "verifying layer %1 (%2/%3)"), layers, i);
    keyboard.SelectLayer(layers[i]);
    const std::string reply = keyboard.Ask("KMS?", layers[i]);
    if (reply != lines[i].LayerText) {
      throw ECliError(
          WyFormat(WyTr("orvane-cli", "%1 did not take the keymap: %2"),
                   {c.Args.Port, KeyDifferences(lines[i].LayerText, reply, layers[i])}));
    }
  }
  EndProgress(c);
}

// What push did: "layers 0,1,2 written and verified", or with --changed which layers the
// keyboard held already.
std::string PushResultText(const std::vector<int32_t>& layers,
                           const std::vector<int32_t>& changed) {
  std::vector<int32_t> held;
  for (int32_t layer : layers) {
    if (std::find(changed.begin(), changed.end(), layer) == changed.end()) {
      held.push_back(layer);
    }
  }
  if (changed.empty()) {
    return WyFormat(WyTr("orvane-cli", "%1 held already, nothing written"), {LayerListText(held)});
  }
  const std::string written =
      WyFormat(WyTr("orvane-cli", "%1 written and verified"), {LayerListText(changed)});
  return held.empty()
             ? written
             : WyFormat(WyTr("orvane-cli", "%1; %2 held already"), {written, LayerListText(held)});
}

// The LEDs as the window lists them: NUMPIXELS on each half, LED 1 first.
int32_t LedCount(TWyKeyboardSession& session) {
  return 2 * session.Keymap().NUMPIXELS;
}

}  // namespace

void Info(TCliContext& c) {
  TWyCliKeyboard keyboard;
  // info describes the keyboard, not a project: whatever layer count it reports is taken.
  TWyKeymap& keymap = keyboard.Session().Keymap();
  keymap.ResizeKeymap(KEYMAP_MAX_LAYERS, keymap.KEYMAP_SIZE);
  keyboard.Open(c.Args.Port);
  const std::string version = keyboard.Ask("VER");
  const int32_t layers = keyboard.AskLayerCount();
  const std::string led = keyboard.Ask("LED?");
  if (c.Args.Json) {
    c.Out << TJson{{"port", CliPortName(c.Args.Port)},
                   {"version", version},
                   {"layers", layers},
                   {"led", led}}
                 .dump(2)
          << "\n";
    return;
  }
  c.Out << "port:    " << EscapeControls(CliPortName(c.Args.Port)) << "\n"
        << "version: " << EscapeControls(version) << "\n"
        << "layers:  " << layers << "\n"
        << "led:     " << EscapeControls(led) << "\n";
}

void Pull(TCliContext& c) {
  CheckOutput(c.Args.Output);
  TWyCliKeyboard keyboard;
  TWyKeyboardSession& session = keyboard.Session();
  StartProject(c, session);
  const int32_t project_layers = session.Keymap().NUM_OF_LAYER;
  keyboard.Open(c.Args.Port);
  const int32_t count = keyboard.AskLayerCount();
  const std::vector<int32_t> layers =
      ChosenLayers(c.Args.Layers, count, WyTr("orvane-cli", "the keyboard"));
  ReadLayers(c, keyboard, layers);
  // Only the layers read are replaced: a keyboard with fewer layers leaves the others.
  session.Keymap().NUM_OF_LAYER = project_layers;
  if (IsStandardOutput(c.Args.Output)) {
    WriteOutput(c.Args.Output,
                NewProjectText(session.Keymap(), session.KeyPainter(), session.KeycodeDictText()),
                c.Out);
    return;
  }
  // Saved over an existing project, the sections Orvane does not write stay in the file.
  try {
    session.SaveProject(c.Args.Output);
  } catch (const Exception& e) {
    throw ECliError(
        WyFormat(WyTr("orvane-cli", "cannot write %1: %2"), {c.Args.Output, e.Message()}));
  }
  c.Out << WyFormat(WyTr("orvane-cli", "%1: %2 read from %3"),
                    {c.Args.Output, LayerListText(layers), EscapeControls(c.Args.Port)})
        << "\n";
}

void Push(TCliContext& c) {
  TWyCliKeyboard keyboard;
  TWyKeyboardSession& session = keyboard.Session();
  LoadProjectFile(session, c.Args.File);
  const int32_t file_layers = session.Keymap().NUM_OF_LAYER;
  const std::vector<int32_t> layers = ChosenLayers(c.Args.Layers, file_layers, c.Args.File);
  const std::vector<TWyKmsLine> written = KmsLines(session, layers);
  // A keyboard of another size gets no KMS at all: the session refuses a layer of another
  // length, and more layers than the project's, before anything is written.
  const int32_t count = OpenSizedKeyboard(keyboard, c.Args.Port);
  ChosenLayers(layers, count, WyFormat(WyTr("orvane-cli", "the keyboard on %1"), {c.Args.Port}));
  std::vector<int32_t> changed = layers;
  std::vector<TWyKmsLine> lines = written;
  if (c.Args.Changed) {
    const std::vector<std::string> held = ReadLayers(c, keyboard, layers);
    changed.clear();
    lines.clear();
    for (std::size_t i = 0; i < layers.size(); ++i) {
      if (held[i] != written[i].LayerText) {
        changed.push_back(layers[i]);
        lines.push_back(written[i]);
      }
    }
  }
  WriteLayers(c, keyboard, changed, lines);
  VerifyLayers(c, keyboard, changed, lines);
  c.Out << EscapeControls(c.Args.Port) << ": " << PushResultText(layers, changed) << "\n";
  if (c.Args.SaveEeprom) {
    keyboard.AskDone("SAVE");
    c.Out << WyFormat(WyTr("orvane-cli", "%1: saved to EEPROM"), {EscapeControls(c.Args.Port)})
          << "\n";
  }
}

void Led(TCliContext& c) {
  TWyCliKeyboard keyboard;
  const int32_t leds = LedCount(keyboard.Session());
  if (c.Args.Led > leds) {
    throw ECliError(
        WyFormat(WyTr("orvane-cli", "LED %1 does not exist: the keyboard has LED 1 to LED %2"),
                 {std::to_string(c.Args.Led), std::to_string(leds)}),
        ECliError::Usage);
  }
  keyboard.Open(c.Args.Port);
  const std::string color = UpperCase(c.Args.Color);
  keyboard.Session().SendLedColor(c.Args.Led, StrToInt("$" + color.substr(0, 2)),
                                  StrToInt("$" + color.substr(2, 2)),
                                  StrToInt("$" + color.substr(4, 2)));
  const std::string reported = UpperCase(keyboard.Ask("LED?").substr(0, 6));
  const std::string port = EscapeControls(CliPortName(c.Args.Port));
  if (c.Args.Led == 0) {
    if (reported != color) {
      throw ECliError(WyFormat(
          WyTr("orvane-cli", "%1 did not take the colour: every LED was sent %2, LED? answers %3"),
          {port, color, reported}));
    }
    c.Out << WyFormat(WyTr("orvane-cli", "%1: every LED set to %2"), {port, color}) << "\n";
    return;
  }
  c.Out << WyFormat(WyTr("orvane-cli", "%1: LED %2 set to %3; LED? answers %4"),
                    {port, std::to_string(c.Args.Led), color, reported})
        << "\n";
}

void Eeprom(TCliContext& c) {
  static const std::map<std::string, std::pair<std::string, std::string>> actions = {
      {"save", {"SAVE", WyTr("orvane-cli", "keymap saved to EEPROM")}},
      {"load", {"LOAD", WyTr("orvane-cli", "keymap loaded from EEPROM")}},
      {"clear", {"CLRE2P", WyTr("orvane-cli", "EEPROM cleared")}}};
  const auto& [command, done] = actions.at(c.Args.EepromAction);
  TWyCliKeyboard keyboard;
  keyboard.Open(c.Args.Port);
  keyboard.AskDone(command);
  c.Out << EscapeControls(CliPortName(c.Args.Port)) << ": " << done << "\n";
}

void Check(TCliContext& c) {
  TWyCliKeyboard keyboard;
  TWyKeyboardSession& session = keyboard.Session();
  StartProject(c, session);
  const TWyKeymap& keymap = session.Keymap();
  if (keymap.NUM_OF_LAYER < 1 || keymap.KEYMAP_SIZE < 1) {
    throw ECliError(WyFormat(
        WyTr("orvane-cli", "the keyboard to check against has no keymap: %1 layers of %2 keys"),
        {std::to_string(keymap.NUM_OF_LAYER), std::to_string(keymap.KEYMAP_SIZE)}));
  }
  const TWyCheckTarget target{keymap.NUM_OF_LAYER, keymap.KEYMAP_SIZE, keymap.COMMAND_LINE_MAX,
                              c.Args.Eeprom};
  keyboard.Open(c.Args.Port);
  const std::string port = CliPortName(c.Args.Port);
  const std::vector<TWyRuleResult> results =
      CheckKeyboard(session.Channel(), port, target, TWyCliKeyboard::ReplyTimeout);
  c.Out << (c.Args.Json ? CheckJson(port, target, results) : CheckTable(results));
  if (const std::size_t broken = BrokenRules(results); broken > 0) {
    throw ECliError(WyFormat(WyTr("orvane-cli", "%1: %2 of %3 rules do not hold"),
                             {port, std::to_string(broken), std::to_string(results.size())}));
  }
}

namespace {

// One side of a diff: the session that holds it and what it is called in the output.
struct TDiffSide {
  std::string Name;
  std::unique_ptr<TWyCliKeyboard> Keyboard = std::make_unique<TWyCliKeyboard>();
  TWyKeymapTable Rows;
};

bool IsProjectFile(const std::string& side) {
  return std::filesystem::is_regular_file(Utf8Path(side));
}

// Reads a project file, or every layer of the keyboard on a port into the project `base`
// (the other side's file, or the built-in keyboard when it has none).
TDiffSide ReadDiffSide(TCliContext& c, const std::string& side, const std::string& base) {
  TDiffSide read;
  TWyKeyboardSession& session = read.Keyboard->Session();
  if (IsProjectFile(side)) {
    read.Name = side;
    LoadProjectFile(session, side);
    read.Rows = session.Keymap().Keymap;
    return read;
  }
  const bool named_as_project = Utf8Path(side).extension() == ".kmp";
  try {
    read.Name = CliPortName(side);
  } catch (const ECliError&) {
    read.Name.clear();
  }
  if (named_as_project || read.Name.empty()) {
    throw ECliError(
        named_as_project
            ? WyFormat(WyTr("orvane-cli", "%1: no such project file"), {side})
            : WyFormat(WyTr("orvane-cli",
                            "%1: no such project file, and no port (COMn or a device node)"),
                       {side}));
  }
  if (!base.empty()) {
    LoadProjectFile(session, base);
  }
  const int32_t count = OpenSizedKeyboard(*read.Keyboard, side);
  ReadLayers(c, *read.Keyboard, ChosenLayers({}, count, read.Name));
  read.Rows = session.Keymap().Keymap;
  read.Rows.resize(count);
  return read;
}

// A key whose codes differ, as the output shows it.
struct TKeyDifference {
  int32_t Key = 0;
  std::string Label;  // its matrix position, "row,col", as the KLE export writes it
  uint8_t A = 0;
  uint8_t B = 0;
};

struct TLayerDifference {
  int32_t Layer = 0;
  std::string OnlyIn;  // "a" or "b" for a layer that one side lacks
  std::vector<TKeyDifference> Keys;
};

std::vector<TLayerDifference> LayerDifferences(const TDiffSide& a, const TDiffSide& b,
                                               int32_t matrix_cols) {
  std::vector<TLayerDifference> layers;
  const std::size_t count = std::max(a.Rows.size(), b.Rows.size());
  for (std::size_t layer = 0; layer < count; ++layer) {
    TLayerDifference differs{static_cast<int32_t>(layer), {}, {}};
    if (layer >= a.Rows.size() || layer >= b.Rows.size()) {
      differs.OnlyIn = layer < a.Rows.size() ? "a" : "b";
      layers.push_back(differs);
      continue;
    }
    for (std::size_t key = 0; key < a.Rows[layer].size(); ++key) {
      const uint8_t code_a = a.Rows[layer][key];
      const uint8_t code_b = b.Rows[layer][key];
      if (code_a != code_b) {
        const auto cell = static_cast<int32_t>(key);
        const std::string label = matrix_cols > 0 ? std::to_string(cell / matrix_cols) + "," +
                                                        std::to_string(cell % matrix_cols)
                                                  : std::to_string(cell);
        differs.Keys.push_back({cell, label, code_a, code_b});
      }
    }
    if (!differs.Keys.empty()) {
      layers.push_back(differs);
    }
  }
  return layers;
}

std::string CodeName(const TWyKeyPainter& painter, uint8_t code) {
  const TWyKeycode* keycode = painter.FindKeycode(code);
  return keycode != nullptr ? keycode->KC_XX : "";
}

std::string DiffText(const TDiffSide& a, const TDiffSide& b,
                     const std::vector<TLayerDifference>& layers, const TWyKeyPainter& painter) {
  if (layers.empty()) {
    return WyFormat(
               WyTr("orvane-cli", "%1 and %2: the same %3 layers"),
               {EscapeControls(a.Name), EscapeControls(b.Name), std::to_string(a.Rows.size())}) +
           "\n";
  }
  std::string text;
  const auto code = [&](uint8_t value) {
    const std::string name = CodeName(painter, value);
    return IntToHex(value, 2) + (name.empty() ? "" : " " + name);
  };
  for (const TLayerDifference& layer : layers) {
    const std::string number = std::to_string(layer.Layer);
    if (!layer.OnlyIn.empty()) {
      text += WyFormat(WyTr("orvane-cli", "layer %1: only in %2"),
                       {number, EscapeControls(layer.OnlyIn == "a" ? a.Name : b.Name)}) +
              "\n";
      continue;
    }
    const std::string keys = std::to_string(layer.Keys.size());
    text += WyFormat(layer.Keys.size() == 1 ? WyTr("orvane-cli", "layer %1: %2 key differs")
                                            : WyTr("orvane-cli", "layer %1: %2 keys differ"),
                     {number, keys}) +
            "\n";
    for (const TKeyDifference& key : layer.Keys) {
      text += "  " +
              WyFormat(WyTr("orvane-cli", "key %1 (%2): %3 | %4"),
                       {std::to_string(key.Key), key.Label, code(key.A), code(key.B)}) +
              "\n";
    }
  }
  return text;
}

std::string DiffJson(const TDiffSide& a, const TDiffSide& b,
                     const std::vector<TLayerDifference>& layers, const TWyKeyPainter& painter) {
  TJson differing = TJson::array();
  const auto code = [&](uint8_t value) {
    return TJson{{"code", IntToHex(value, 2)}, {"name", CodeName(painter, value)}};
  };
  for (const TLayerDifference& layer : layers) {
    TJson keys = TJson::array();
    for (const TKeyDifference& key : layer.Keys) {
      keys.push_back(
          {{"key", key.Key}, {"label", key.Label}, {"a", code(key.A)}, {"b", code(key.B)}});
    }
    TJson entry{{"layer", layer.Layer}};
    if (!layer.OnlyIn.empty()) {
      entry["only_in"] = layer.OnlyIn;
    }
    entry["keys"] = std::move(keys);
    differing.push_back(std::move(entry));
  }
  return TJson{{"a", a.Name}, {"b", b.Name}, {"same", layers.empty()}, {"layers", differing}}.dump(
             2) +
         "\n";
}

void CompareSides(TCliContext& c) {
  const std::string& first = c.Args.File;
  const std::string& second = c.Args.Other;
  const TDiffSide a = ReadDiffSide(c, first, IsProjectFile(second) ? second : "");
  const TDiffSide b = ReadDiffSide(c, second, IsProjectFile(first) ? first : "");
  const TWyKeymap& keymap = a.Keyboard->Session().Keymap();
  const TWyKeymap& other = b.Keyboard->Session().Keymap();
  if (keymap.KEYMAP_SIZE != other.KEYMAP_SIZE) {
    throw ECliError(WyFormat(
        WyTr("orvane-cli", "%1 has %2 keys a layer, %3 %4: they are not the same keyboard"),
        {a.Name, std::to_string(keymap.KEYMAP_SIZE), b.Name, std::to_string(other.KEYMAP_SIZE)}));
  }
  const std::vector<TLayerDifference> layers = LayerDifferences(a, b, keymap.MATRIX_COLS);
  const TWyKeyPainter& painter = a.Keyboard->Session().KeyPainter();
  c.Out << (c.Args.Json ? DiffJson(a, b, layers, painter) : DiffText(a, b, layers, painter));
  c.ExitStatus = layers.empty() ? 0 : 1;
}

}  // namespace

void Diff(TCliContext& c) {
  // Exit status 1 says the keymaps differ: anything that keeps them from being compared is 2.
  try {
    CompareSides(c);
  } catch (const std::exception& e) {
    throw ECliError(e.what(), ECliError::NotCompared);
  }
}
