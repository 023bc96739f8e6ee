#include "cli/WyCli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/WyCliCheck.h"
#include "cli/WyCliError.h"
#include "cli/WyCliKeyboard.h"
#include "cli/WyCliLayout.h"
#include "cli/WyCliOutput.h"
#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "render/WyLayerPicture.h"
#include "runtime/WyControlEscape.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyPath.h"
#include "runtime/WySysUtils.h"
#include "serial/WyComPortList.h"
#include "serial/WyPortDoctor.h"
#include "serial/WyUdevRule.h"
#include "session/WyKeyboardFiles.h"
#include "session/WyKeymapHeader.h"
#include "session/WyProjectFile.h"

namespace {

using TJson = nlohmann::ordered_json;

// What the command line said; CLI11 fills it.
struct TCliArguments {
  bool Json = false;
  std::string Port;
  std::string File;
  std::string Output;
  std::vector<int32_t> Layers;
  int32_t Layer = 0;
  bool SaveEeprom = false;
  std::string Color;
  int32_t Led = 0;  // 0: every LED
  std::string EepromAction;
  std::string Project;        // pull, check: the project to start from
  TWyKeyboardFiles Keyboard;  // pull, check: the keyboard's files to start from
  bool Eeprom = false;        // check: SAVE, LOAD and CLRE2P too
};

struct TCliContext {
  std::ostream& Out;
  std::ostream& Err;
  bool ErrIsTerminal;
  TCliArguments Args;
};

// ---- Ports ---------------------------------------------------------------------------------

// One entry of the port list, cut into its parts: "<name> <node> (<COMn>)".
TJson PortJson(const std::string& entry) {
  const std::string port = ExtractComPortName(entry);
  std::string rest = Trim(entry.substr(0, entry.rfind('(')));
  const std::size_t blank = rest.rfind(' ');
  const std::string node = blank == std::string::npos ? rest : rest.substr(blank + 1);
  const std::string name = blank == std::string::npos ? "" : Trim(rest.substr(0, blank));
  return TJson{{"port", port}, {"node", node}, {"name", name}};
}

std::vector<std::string> PortEntries() {
  TStringList ports;
  try {
    EnumComPorts(ports);
  } catch (const Exception& e) {
    throw ECliError("cannot list the serial ports: " + e.Message());
  }
  return ports.Lines();
}

void ListPorts(TCliContext& c) {
  const std::vector<std::string> entries = PortEntries();
  if (c.Args.Json) {
    TJson list = TJson::array();
    for (const std::string& entry : entries) {
      list.push_back(PortJson(entry));
    }
    c.Out << list.dump(2) << "\n";
    return;
  }
  for (const std::string& entry : entries) {
    c.Out << Trim(entry) << "\n";  // an entry without manufacturer and product starts blank
  }
}

void Doctor(TCliContext& c) {
  std::vector<std::string> ports;
  if (!c.Args.Port.empty()) {
    ports.push_back(CliPortName(c.Args.Port));
  } else {
    for (const std::string& entry : PortEntries()) {
      ports.push_back(ExtractComPortName(entry));
    }
  }
  if (ports.empty()) {
    throw ECliError("no serial ports found: is the keyboard plugged in?");
  }
  bool all_ok = true;
  for (const std::string& port : ports) {
    const TWyPortDiagnosis diagnosis = DiagnosePort(port);
    c.Out << EscapeControls(port) << ": " << diagnosis.Text << "\n";
    all_ok = all_ok && diagnosis.Kind == TWyPortDiagnosis::pdOk;
  }
  if (!all_ok) {
    throw ECliError("a port cannot be opened (see above)");
  }
}

// ---- udev rule -----------------------------------------------------------------------------

// The rule line for the keyboard on one port, named by COM name or node.
std::string PortUdevRuleLine(const std::string& port) {
  const std::string node = port.starts_with("/") ? port : ComPortDeviceNode(port);
  if (node.empty()) {
    throw ECliError(port + " names no serial port");
  }
  std::error_code error;
  if (!std::filesystem::exists(Utf8Path(node), error)) {
    throw ECliError(node + " does not exist: is the keyboard plugged in?");
  }
  const std::optional<TWyUsbIds> ids = PortUsbIds(node);
  if (!ids) {
    throw ECliError(node + " belongs to no USB device: a rule by USB ids cannot match it");
  }
  return UdevRuleLine(*ids);
}

// The rule line for the keyboard on the given port, or one line for each USB keyboard in the
// port list (keyboards with the same ids share a line).
void UdevRule(TCliContext& c) {
  if (const std::string not_needed = NoUdevRuleNeeded(); !not_needed.empty()) {
    c.Out << not_needed << "\n";
    return;
  }
  if (!c.Args.Port.empty()) {
    c.Out << PortUdevRuleLine(c.Args.Port) << "\n";
    return;
  }
  std::vector<std::string> lines;
  for (const std::string& entry : PortEntries()) {
    const std::optional<TWyUsbIds> ids = PortUsbIds(ComPortDeviceNode(ExtractComPortName(entry)));
    if (ids && std::find(lines.begin(), lines.end(), UdevRuleLine(*ids)) == lines.end()) {
      lines.push_back(UdevRuleLine(*ids));
    }
  }
  if (lines.empty()) {
    throw ECliError("no USB serial port found: is the keyboard plugged in?");
  }
  for (const std::string& line : lines) {
    c.Out << line << "\n";
  }
}

// ---- Keyboard ------------------------------------------------------------------------------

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

// The layers a command works on: the listed ones, or all `count`. Raises ECliError for a
// layer outside 0..count-1, naming `owner`.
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
      throw ECliError("layer " + std::to_string(layer) + " does not exist: " + owner + " has " +
                      std::to_string(count) + " layers");
    }
  }
  return layers;
}

// "layer 1" or "layers 0,1,2".
std::string LayerListText(const std::vector<int32_t>& layers) {
  std::string text = layers.size() == 1 ? "layer " : "layers ";
  for (std::size_t i = 0; i < layers.size(); ++i) {
    text += (i == 0 ? "" : ",") + std::to_string(layers[i]);
  }
  return text;
}

// On a terminal, one line that says which layer is under way and how many steps that
// makes: "writing layer 2 (3/3)" for the third of three. Each step rewrites the line.
void Progress(TCliContext& c, const std::string& what, const std::vector<int32_t>& layers,
              std::size_t step) {
  if (c.ErrIsTerminal) {
    c.Err << "\r\x1b[K" << what << " layer " << layers[step] << " (" << step + 1 << "/"
          << layers.size() << ")" << std::flush;
  }
}

void EndProgress(TCliContext& c) {
  if (c.ErrIsTerminal) {
    c.Err << "\n" << std::flush;
  }
}

void LoadProjectFile(TWyKeyboardSession& session, const std::string& file) {
  if (!std::filesystem::is_regular_file(Utf8Path(file))) {
    throw ECliError(file + ": no such file");
  }
  try {
    session.LoadProject(file);
  } catch (const Exception& e) {
    // The detail is the plain-English line that says which entry is wrong and why.
    throw ECliError(
        file + " is no Orvane project file: " + (e.Detail().empty() ? e.Message() : e.Detail()));
  } catch (const std::exception& e) {
    throw ECliError(file + " is no Orvane project file: " + e.what());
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
      c.Err << "orvane-cli: warning: " << warning << "\n";
    }
  } catch (const Exception& e) {
    throw ECliError(e.Detail().empty() ? e.Message() : e.Detail());
  }
}

// The session takes only a whole layer of the project's size: a reply of another length,
// or more layers than the project has, names the keyboard as another one.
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
    Progress(c, "reading", layers, i);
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
    throw ECliError("cannot write " + c.Args.Output + ": " + e.Message());
  }
  c.Out << c.Args.Output << ": " << LayerListText(layers) << " read from "
        << EscapeControls(c.Args.Port) << "\n";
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

// The layer texts of `layers` as the project holds them, made before the keyboard is asked
// anything (its KMS? replies go into the session's rows). Raises ECliError when the
// keyboard's firmware cannot read a KMS line of that length.
std::vector<std::string> LayerTexts(TWyKeyboardSession& session,
                                    const std::vector<int32_t>& layers) {
  std::vector<std::string> texts;
  for (int32_t layer : layers) {
    session.ShowLayer(layer);
    texts.push_back(session.KeyPainter().GetKms());
    const std::string why =
        KmsLineTooLong("KMS " + texts.back(), session.Keymap().COMMAND_LINE_MAX);
    if (!why.empty()) {
      throw ECliError(why);
    }
  }
  return texts;
}

void Push(TCliContext& c) {
  TWyCliKeyboard keyboard;
  TWyKeyboardSession& session = keyboard.Session();
  LoadProjectFile(session, c.Args.File);
  const int32_t file_layers = session.Keymap().NUM_OF_LAYER;
  const std::vector<int32_t> layers = ChosenLayers(c.Args.Layers, file_layers, c.Args.File);
  const std::vector<std::string> written = LayerTexts(session, layers);
  keyboard.Open(c.Args.Port);
  // A keyboard of another size gets no KMS at all: the session refuses a layer of another
  // length, and more layers than the project's, before anything is written.
  keyboard.Ask("KMS?");
  const int32_t count = keyboard.AskLayerCount();
  ChosenLayers(layers, count, "the keyboard on " + c.Args.Port);
  // Every layer is written before any is read back: a keyboard that stays on one layer
  // then shows the last layer written where an earlier one belongs.
  for (std::size_t i = 0; i < layers.size(); ++i) {
    Progress(c, "writing", layers, i);
    keyboard.SelectLayer(layers[i]);
    keyboard.Ask("KMS " + written[i], layers[i]);
  }
  EndProgress(c);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    Progress(c, "verifying", layers, i);
    keyboard.SelectLayer(layers[i]);
    const std::string reply = keyboard.Ask("KMS?", layers[i]);
    if (reply != written[i]) {
      throw ECliError(c.Args.Port +
                      " did not take the keymap: " + Differences(written[i], reply, layers[i]));
    }
  }
  EndProgress(c);
  c.Out << EscapeControls(c.Args.Port) << ": " << LayerListText(layers)
        << " written and verified\n";
  if (c.Args.SaveEeprom) {
    keyboard.AskDone("SAVE");
    c.Out << EscapeControls(c.Args.Port) << ": saved to EEPROM\n";
  }
}

// The LEDs as the window lists them: NUMPIXELS on each half, LED 1 first.
int32_t LedCount(TWyKeyboardSession& session) {
  return 2 * session.Keymap().NUMPIXELS;
}

// LED lines are not answered, so the LED? reply is what shows that the colour arrived. It
// reports one colour: for every LED it must be the colour sent.
void Led(TCliContext& c) {
  TWyCliKeyboard keyboard;
  const int32_t leds = LedCount(keyboard.Session());
  if (c.Args.Led > leds) {
    throw ECliError("LED " + std::to_string(c.Args.Led) +
                        " does not exist: the keyboard has LED 1 to LED " + std::to_string(leds),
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
      throw ECliError(port + " did not take the colour: every LED was sent " + color +
                      ", LED? answers " + reported);
    }
    c.Out << port << ": every LED set to " << color << "\n";
    return;
  }
  c.Out << port << ": LED " << c.Args.Led << " set to " << color << "; LED? answers " << reported
        << "\n";
}

void Eeprom(TCliContext& c) {
  static const std::map<std::string, std::pair<std::string, std::string>> actions = {
      {"save", {"SAVE", "keymap saved to EEPROM"}},
      {"load", {"LOAD", "keymap loaded from EEPROM"}},
      {"clear", {"CLRE2P", "EEPROM cleared"}}};
  const auto& [command, done] = actions.at(c.Args.EepromAction);
  TWyCliKeyboard keyboard;
  keyboard.Open(c.Args.Port);
  keyboard.AskDone(command);
  c.Out << EscapeControls(CliPortName(c.Args.Port)) << ": " << done << "\n";
}

// The rules of WyCliCheck, tried on the keyboard the project describes.
void Check(TCliContext& c) {
  TWyCliKeyboard keyboard;
  TWyKeyboardSession& session = keyboard.Session();
  StartProject(c, session);
  const TWyKeymap& keymap = session.Keymap();
  if (keymap.NUM_OF_LAYER < 1 || keymap.KEYMAP_SIZE < 1) {
    throw ECliError(
        "the keyboard to check against has no keymap: " + std::to_string(keymap.NUM_OF_LAYER) +
        " layers of " + std::to_string(keymap.KEYMAP_SIZE) + " keys");
  }
  const TWyCheckTarget target{keymap.NUM_OF_LAYER, keymap.KEYMAP_SIZE, keymap.COMMAND_LINE_MAX,
                              c.Args.Eeprom};
  keyboard.Open(c.Args.Port);
  const std::string port = CliPortName(c.Args.Port);
  const std::vector<TWyRuleResult> results =
      CheckKeyboard(session.Channel(), port, target, TWyCliKeyboard::ReplyTimeout);
  c.Out << (c.Args.Json ? CheckJson(port, target, results) : CheckTable(results));
  if (const std::size_t broken = BrokenRules(results); broken > 0) {
    throw ECliError(port + ": " + std::to_string(broken) + " of " + std::to_string(results.size()) +
                    " rules do not hold");
  }
}

// ---- Files ---------------------------------------------------------------------------------

void Export(TCliContext& c) {
  CheckOutput(c.Args.Output);
  TWyCliKeyboard keyboard;
  LoadProjectFile(keyboard.Session(), c.Args.File);
  WriteOutput(c.Args.Output, KeymapHeaderText(keyboard.Session().Keymap()), c.Out);
  if (IsStandardOutput(c.Args.Output)) {
    return;
  }
  c.Out << c.Args.Output << ": " << keyboard.Session().Keymap().NUM_OF_LAYER << " layers written\n";
}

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

// ---- Command line --------------------------------------------------------------------------

using TCommand = std::function<void()>;

constexpr const char* PortHelp = "the keyboard's port: COMn or its device node (/dev/ttyACM0)";

// A whole number from `lowest` up; `what` names the numbers in the error.
CLI::Validator NumberFrom(int32_t lowest, const std::string& what) {
  const std::string rule = what + "s are numbered from " + std::to_string(lowest);
  return CLI::Validator(
      [lowest, what, rule](std::string& value) -> std::string {
        int32_t number = 0;
        const char* end = value.data() + value.size();
        const auto [stop, error] = std::from_chars(value.data(), end, number);
        const bool whole = error == std::errc() && stop == end;
        return whole && number >= lowest ? ""
                                         : "'" + value + "' is no " + what + " number: " + rule;
      },
      "");
}

// The layers of a --layers list such as "0,2": each one a layer number, none twice.
std::vector<int32_t> LayerList(const std::string& list) {
  std::vector<int32_t> layers;
  const CLI::Validator layer_number = NumberFrom(0, "layer");
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    std::string item = list.substr(start, comma - start);
    start = comma + 1;
    if (item.empty()) {
      throw CLI::ValidationError("--layers",
                                 "no layer given" + (list.empty() ? "" : " in '" + list + "'"));
    }
    if (const std::string error = layer_number(item); !error.empty()) {
      throw CLI::ValidationError("--layers", error);
    }
    const int32_t layer = std::stoi(item);
    if (std::find(layers.begin(), layers.end(), layer) != layers.end()) {
      throw CLI::ValidationError("--layers", "layer " + item + " is listed twice");
    }
    layers.push_back(layer);
  }
  return layers;
}

CLI::App* AddPortCommand(CLI::App& app, const char* name, const char* description, TCliContext& c) {
  CLI::App* command = app.add_subcommand(name, description);
  command->add_option("PORT", c.Args.Port, PortHelp)->required();
  return command;
}

void AddLayersOption(CLI::App* command, TCliContext& c, const char* description) {
  command
      ->add_option_function<std::string>(
          "--layers", [&c](const std::string& list) { c.Args.Layers = LayerList(list); },
          description)
      ->type_name("LIST");
}

// --firmware, --layout and --layout-name: a keyboard from its maker's files. `excluding`, when
// given, is an option that cannot stand beside them.
void AddKeyboardFileOptions(CLI::App* command, TWyKeyboardFiles& files, CLI::Option* excluding) {
  CLI::Option* options[] = {
      command->add_option(
          "--firmware", files.Firmware,
          "folder with config.h, keycode.h and keymap.h (default: the built-in ones)"),
      command->add_option("--layout", files.Layout,
                          "key layout: key position list, KLE JSON, VIA/Vial or QMK info.json"),
      command->add_option("--layout-name", files.LayoutName,
                          "the layout of a QMK info.json to use (default: the first)")};
  for (CLI::Option* option : options) {
    if (excluding != nullptr) {
      option->excludes(excluding);
    }
  }
}

// The first argument that is no option names the command. CLI11 would only say that a
// command is required when it names none of them.
std::string UnknownCommand(CLI::App& app, const std::vector<std::string>& args) {
  const auto word = std::find_if(args.begin() + 1, args.end(),
                                 [](const std::string& arg) { return !arg.starts_with("-"); });
  const std::vector<CLI::App*> commands = app.get_subcommands([](CLI::App*) { return true; });
  if (word == args.end() || std::any_of(commands.begin(), commands.end(), [&](CLI::App* command) {
        return command->check_name(*word);
      })) {
    return "";
  }
  std::string names;
  for (const CLI::App* command : commands) {
    names += (names.empty() ? "" : ", ") + command->get_name();
  }
  return "unknown command '" + *word + "'; the commands are " + names;
}

}  // namespace

int RunOrvaneCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 bool err_is_terminal) {
  TCliContext c{out, err, err_is_terminal, {}};
  CLI::App app(
      "orvane-cli: the Orvane keymap configurator's keyboard commands, project files, "
      "firmware keymap header and pictures of the layers, without a window.",
      "orvane-cli");
  app.set_version_flag("--version", "orvane-cli " ORVANE_VERSION);
  app.set_help_all_flag("--help-all", "Print the help of every command and exit");
  app.require_subcommand(1);
  std::map<CLI::App*, TCommand> commands;

  CLI::App* ports = app.add_subcommand("ports", "List the serial ports as the window does");
  ports->add_flag("--json", c.Args.Json, "print a JSON array");
  commands[ports] = [&] { ListPorts(c); };

  CLI::App* doctor =
      app.add_subcommand("doctor", "Tell why a port (or every port) cannot be opened");
  doctor->add_option("PORT", c.Args.Port, "the port to look at: COMn or its device node");
  commands[doctor] = [&] { Doctor(c); };

  CLI::App* udev_rule = app.add_subcommand(
      "udev-rule", "Print the udev rule line that gives the user access to the keyboard");
  udev_rule->add_option("PORT", c.Args.Port,
                        "the keyboard's port: COMn or /dev/ttyACMn (default: every USB port)");
  udev_rule->footer(
      "The line gives the user at the computer access to the keyboard and keeps ModemManager "
      "away from it. Orvane's package installs it for the keyboards it knows; for another, "
      "run: orvane-cli udev-rule PORT | sudo tee /etc/udev/rules.d/61-orvane-local.rules");
  commands[udev_rule] = [&] { UdevRule(c); };

  CLI::App* info = AddPortCommand(app, "info", "Show the keyboard's version, layers and LED", c);
  info->add_flag("--json", c.Args.Json, "print a JSON object");
  commands[info] = [&] { Info(c); };

  CLI::App* pull = AddPortCommand(app, "pull", "Read layers from the keyboard into a project", c);
  pull->add_option("-o,--output", c.Args.Output,
                   "the project file to write (.kmp; - for standard output)")
      ->required();
  AddLayersOption(pull, c, "the layers to read, e.g. 0,2 (default: all)");
  CLI::Option* pull_project =
      pull->add_option("--project", c.Args.Project,
                       "start from this project (.kmp): only the layers read are replaced");
  AddKeyboardFileOptions(pull, c.Args.Keyboard, pull_project);
  commands[pull] = [&] { Pull(c); };

  CLI::App* push = AddPortCommand(app, "push", "Write a project's layers to the keyboard", c);
  push->add_option("FILE", c.Args.File, "the project file (.kmp)")->required();
  AddLayersOption(push, c, "the layers to write, e.g. 0,2 (default: all)");
  push->add_flag("--save-eeprom", c.Args.SaveEeprom, "then save the keymap to EEPROM");
  commands[push] = [&] { Push(c); };

  CLI::App* led = AddPortCommand(app, "led", "Set the colour of the LEDs", c);
  led->add_option("COLOR", c.Args.Color, "the colour as RRGGBB (hex)")
      ->required()
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            const bool hex = value.size() == 6 &&
                             value.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
            return hex ? "" : "'" + value + "' is no RRGGBB colour";
          },
          "RRGGBB"));
  led->add_option("--led", c.Args.Led, "only LED N, from 1 as in the window (default: every LED)")
      ->type_name("N")
      ->check(NumberFrom(1, "LED"));
  commands[led] = [&] { Led(c); };

  CLI::App* check = AddPortCommand(
      app, "check", "Tell whether the keyboard's firmware answers as Orvane relies on", c);
  CLI::Option* check_project =
      check->add_option("--project", c.Args.Project, "the keyboard is the one of this project");
  check
      ->add_option("--firmware", c.Args.Keyboard.Firmware,
                   "the keyboard is the one of this firmware folder (default: the built-in one)")
      ->excludes(check_project);
  check->add_flag("--eeprom", c.Args.Eeprom,
                  "try SAVE, LOAD and CLRE2P too; the EEPROM is restored afterwards");
  check->add_flag("--json", c.Args.Json, "print a JSON object");
  check->footer(
      "One line per rule: ok, or what went wrong. Every layer written is written back. Exit "
      "status 0 when every rule holds, 1 when one does not or the keyboard cannot be reached.");
  commands[check] = [&] { Check(c); };

  CLI::App* eeprom = app.add_subcommand("eeprom", "Save, load or clear the keyboard's EEPROM");
  eeprom->add_option("ACTION", c.Args.EepromAction, "save, load or clear")
      ->required()
      ->check(CLI::IsMember({"save", "load", "clear"}));
  eeprom->add_option("PORT", c.Args.Port, PortHelp)->required();
  commands[eeprom] = [&] { Eeprom(c); };

  CLI::App* exporting =
      app.add_subcommand("export", "Write a project's keymap as the firmware's keymap.h");
  exporting->add_option("FILE", c.Args.File, "the project file (.kmp)")->required();
  exporting->add_option("-o,--output", c.Args.Output, "the header to write (- for standard output)")
      ->required();
  commands[exporting] = [&] { Export(c); };

  CLI::App* render =
      app.add_subcommand("render", "Draw layers as PNG or SVG (one layer) or PDF (every layer)");
  render->add_option("FILE", c.Args.File, "the project file (.kmp)")->required();
  render->add_option("-o,--output", c.Args.Output, "the picture: .png, .svg or .pdf")->required();
  CLI::Option* layer =
      render->add_option("--layer", c.Args.Layer, "the layer to draw (default: 0; a PDF: all)")
          ->type_name("N")
          ->check(NumberFrom(0, "layer"));
  commands[render] = [&] { Render(c, layer->count() > 0); };

  TWyNewProjectArguments fresh;
  CLI::App* create =
      app.add_subcommand("new", "Write a project from a firmware folder and a key layout file");
  create
      ->add_option("-o,--output", fresh.Output,
                   "the project file to write (.kmp; - for standard output)")
      ->required();
  AddKeyboardFileOptions(create, fresh.Keyboard, nullptr);
  commands[create] = [&] { NewProject(fresh, c.Out, c.Err); };

  CLI::App* layout =
      app.add_subcommand("layout", "Write a project's key layout as KLE JSON (row,col legends)");
  layout->add_option("FILE", c.Args.File, "the project file (.kmp)")->required();
  layout
      ->add_option("-o,--output", c.Args.Output,
                   "the KLE JSON file to write (- for standard output)")
      ->required();
  layout->add_option("--layer", c.Args.Layer, "the layer whose labels the keys show (default: 0)")
      ->check(CLI::NonNegativeNumber);
  commands[layout] = [&] { ExportLayout(c.Args.File, c.Args.Output, c.Args.Layer, c.Out); };

  // Set after the commands, which would each take it over.
  app.footer(
      "An output (-o) replaces only a regular file the user may write: a folder, a FIFO, a "
      "device or a read-only file is refused before anything is read. -o - writes a project, "
      "a header or a layout to standard output.");

  std::vector<std::string> reversed(args.rbegin(), args.rend() - 1);
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      return app.exit(e, out, err);
    }
    const std::string unknown = UnknownCommand(app, args);
    err << "orvane-cli: " << EscapeControls(unknown.empty() ? e.what() : unknown)
        << " (see orvane-cli --help)\n";
    return ECliError::Usage;
  }
  // An error is one line: what the keyboard, a device, another process or the command line
  // put into it (a port named "COM1\nok") is shown escaped.
  try {
    commands.at(app.get_subcommands().at(0))();
  } catch (const ECliError& e) {
    err << "orvane-cli: " << EscapeControls(e.what()) << "\n";
    return e.ExitStatus();
  } catch (const std::exception& e) {
    err << "orvane-cli: " << EscapeControls(e.what()) << "\n";
    return ECliError::KeyboardOrFile;
  }
  return 0;
}
