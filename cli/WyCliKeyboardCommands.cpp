#include "cli/WyCliKeyboardCommands.h"

#include <map>
#include <nlohmann/json.hpp>

#include "cli/WyCliCheckReport.h"
#include "cli/WyCliError.h"
#include "cli/WyCliKeyboard.h"
#include "cli/WyCliOutput.h"
#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "runtime/WyControlEscape.h"
#include "runtime/WyExceptions.h"
#include "runtime/WySysUtils.h"
#include "session/WyKmsLine.h"
#include "session/WyProjectFile.h"
#include "translations/WyTranslation.h"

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

// The first keys of `layer` where the keyboard's `reply` differs from `expected`.
std::string Differences(const std::string& expected, const std::string& reply, int32_t layer) {
  std::string text;
  int differing = 0;
  for (std::size_t at = 0; at + 1 < expected.size(); at += 2) {
    if (expected.compare(at, 2, reply, at, 2) != 0 && ++differing <= 3) {
      text += (text.empty() ? "" : ", ") + std::string("layer ") + std::to_string(layer) + " key " +
              std::to_string(at / 2) + ": wrote " + expected.substr(at, 2) + ", read " +
              reply.substr(at, 2);
    }
  }
  if (differing > 3) {
    text += " and " + std::to_string(differing - 3) + " more keys";
  }
  return text;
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
  const std::vector<int32_t> layers = ChosenLayers(c.Args.Layers, count, "the keyboard");
  for (std::size_t i = 0; i < layers.size(); ++i) {
    Progress(c, WyTr("orvane-cli", "reading layer %1 (%2/%3)"), layers, i);
    keyboard.SelectLayer(layers[i]);
    session.ShowCurrentLayer();
    keyboard.Ask("KMS?", layers[i]);
  }
  EndProgress(c);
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
  keyboard.Open(c.Args.Port);
  // A keyboard of another size gets no KMS at all: the session refuses a layer of another
  // length, and more layers than the project's, before anything is written.
  keyboard.Ask("KMS?");
  const int32_t count = keyboard.AskLayerCount();
  ChosenLayers(layers, count, "the keyboard on " + c.Args.Port);
  // Every layer is written before any is read back: a keyboard that stays on one layer
  // then shows the last layer written where an earlier one belongs.
  for (std::size_t i = 0; i < layers.size(); ++i) {
    Progress(c, WyTr("orvane-cli", "writing layer %1 (%2/%3)"), layers, i);
    keyboard.SelectLayer(layers[i]);
    keyboard.Ask(written[i].Line, layers[i]);
  }
  EndProgress(c);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    Progress(c, WyTr("orvane-cli", "verifying layer %1 (%2/%3)"), layers, i);
    keyboard.SelectLayer(layers[i]);
    const std::string reply = keyboard.Ask("KMS?", layers[i]);
    if (reply != written[i].LayerText) {
      throw ECliError(WyFormat(WyTr("orvane-cli", "%1 did not take the keymap: %2"),
                               {c.Args.Port, Differences(written[i].LayerText, reply, layers[i])}));
    }
  }
  EndProgress(c);
  c.Out << WyFormat(WyTr("orvane-cli", "%1: %2 written and verified"),
                    {EscapeControls(c.Args.Port), LayerListText(layers)})
        << "\n";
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
