#include "cli/WyCli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "cli/WyCliCommand.h"
#include "cli/WyCliError.h"
#include "cli/WyCliKeyboardCommands.h"
#include "cli/WyCliPictures.h"
#include "cli/WyCliPorts.h"
#include "cli/WyCliProject.h"
#include "runtime/WyControlEscape.h"
#include "runtime/WyTranslate.h"
#include "translations/WyTranslation.h"

// The command line of orvane-cli: its commands, their arguments and options, and what each
// runs. The commands themselves live in a file for each theme: WyCliPorts (ports, doctor,
// udev-rule), WyCliKeyboardCommands (info, pull, push, diff, led, check, eeprom), WyCliProject
// (new, layers, export, layout) and WyCliPictures (render).

namespace {

// The body of each command, by the subcommand that names it.
using TCommands = std::map<CLI::App*, std::function<void()>>;

constexpr const char* PortHelp = "the keyboard's port: COMn or its device node (/dev/ttyACM0)";

// A whole number from `lowest` up; `error` says what is wrong with a value, %1, and names
// the lowest number, %2.
CLI::Validator NumberFrom(int32_t lowest, const std::string& error) {
  return CLI::Validator(
      [lowest, error](std::string& value) -> std::string {
        int32_t number = 0;
        const char* end = value.data() + value.size();
        const auto [stop, failed] = std::from_chars(value.data(), end, number);
        const bool whole = failed == std::errc() && stop == end;
        return whole && number >= lowest ? "" : WyFormat(error, {value, std::to_string(lowest)});
      },
      "");
}

CLI::Validator LayerNumber() {
  return NumberFrom(0, WyTr("orvane-cli", "'%1' is no layer number: layers are numbered from %2"));
}

CLI::Validator LedNumber() {
  return NumberFrom(1, WyTr("orvane-cli", "'%1' is no LED number: LEDs are numbered from %2"));
}

// The layers of a --layers list such as "0,2": each one a layer number, none twice.
std::vector<int32_t> LayerList(const std::string& list) {
  std::vector<int32_t> layers;
  const CLI::Validator layer_number = LayerNumber();
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    std::string item = list.substr(start, comma - start);
    start = comma + 1;
    if (item.empty()) {
      throw CLI::ValidationError(
          "--layers", list.empty()
                          ? WyTr("orvane-cli", "no layer given")
                          : WyFormat(WyTr("orvane-cli", "no layer given in '%1'"), {list}));
    }
    if (const std::string error = layer_number(item); !error.empty()) {
      throw CLI::ValidationError("--layers", error);
    }
    const int32_t layer = std::stoi(item);
    if (std::find(layers.begin(), layers.end(), layer) != layers.end()) {
      throw CLI::ValidationError("--layers",
                                 WyFormat(WyTr("orvane-cli", "layer %1 is listed twice"), {item}));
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

CLI::Option* AddLayersOption(CLI::App* command, TCliContext& c, const char* description) {
  return command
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
  return WyFormat(WyTr("orvane-cli", "unknown command '%1'; the commands are %2"), {*word, names});
}

void AddPortCommands(CLI::App& app, TCliContext& c, TCommands& commands) {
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
}

// info, pull, push and diff.
void AddKeymapCommands(CLI::App& app, TCliContext& c, TCommands& commands) {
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
  push->add_flag("--changed", c.Args.Changed,
                 "read each layer first and write only those the keyboard does not hold");
  commands[push] = [&] { Push(c); };

  CLI::App* diff =
      app.add_subcommand("diff", "Show the keys whose codes differ between two keymaps");
  diff->add_option("A", c.Args.File, "a project file (.kmp) or a keyboard's port")->required();
  diff->add_option("B", c.Args.Other, "a project file (.kmp) or a keyboard's port")->required();
  diff->add_flag("--json", c.Args.Json, "print a JSON object");
  diff->footer(
      "Per layer, each key whose codes differ: its index, its matrix position (row,col) and "
      "both codes. A port is read whole, into the other side's project when that is a file. "
      "Exit status 0 when the keymaps are the same, 1 when they differ, 2 when they cannot be "
      "compared.");
  commands[diff] = [&] { Diff(c); };
}

// led, check and eeprom.
void AddDeviceCommands(CLI::App& app, TCliContext& c, TCommands& commands) {
  CLI::App* led = AddPortCommand(app, "led", "Set the colour of the LEDs", c);
  led->add_option("COLOR", c.Args.Color, "the colour as RRGGBB (hex)")
      ->required()
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            const bool hex = value.size() == 6 &&
                             value.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
            return hex ? "" : WyFormat(WyTr("orvane-cli", "'%1' is no RRGGBB colour"), {value});
          },
          "RRGGBB"));
  led->add_option("--led", c.Args.Led, "only LED N, from 1 as in the window (default: every LED)")
      ->type_name("N")
      ->check(LedNumber());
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
}

// layers: FILE, the operation and its layers, -o and --firmware.
void AddLayersCommand(CLI::App& app, TCliContext& c, TCommands& commands) {
  CLI::App* layers = app.add_subcommand(
      "layers", "Swap, move, copy, clear or reset layers of a project file (nothing is sent)");
  layers->add_option("FILE", c.Args.File, "the project file (.kmp)")->required();
  layers->add_option("OPERATION", c.Args.LayerOperation, "swap, move, copy, clear or reset")
      ->required()
      ->check(CLI::IsMember({"swap", "move", "copy", "clear", "reset"}));
  layers
      ->add_option("LAYER", c.Args.Layers, "swap A B, move FROM TO, copy FROM TO, clear N, reset N")
      ->required()
      ->check(LayerNumber());
  layers->add_option("-o,--output", c.Args.Output,
                     "the project file to write (- for standard output; default: FILE itself)");
  layers->add_option("--firmware", c.Args.Keyboard.Firmware,
                     "reset: the folder whose keymap.h gives the default rows (default: built in)");
  layers->footer(
      "swap A B exchanges two layers; move FROM TO moves a layer, the ones between shift by "
      "one; copy FROM TO makes TO a copy of FROM; clear N sets every key of N to KC_NONE; reset "
      "N puts back N as the firmware's keymap.h gives it. The codes move as they are; the file "
      "is saved as the window saves it, keeping the sections Orvane does not write.");
  commands[layers] = [&] { ChangeProjectLayers(c); };
}

// export, render, new and layout.
void AddFileCommands(CLI::App& app, TCliContext& c, TCommands& commands) {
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
          ->check(LayerNumber());
  CLI::Option* stacked = render->add_flag(
      "--stacked", c.Args.Stacked,
      "one sheet to print: each key with the labels of several layers, the first in the "
      "middle, the others in the corners");
  stacked->excludes(layer);
  AddLayersOption(render, c, "with --stacked: the layers, up to four (default: the first four)")
      ->needs(stacked);
  commands[render] = [&c, layer] { Render(c, layer->count() > 0); };

  CLI::App* create =
      app.add_subcommand("new", "Write a project from a firmware folder and a key layout file");
  create
      ->add_option("-o,--output", c.Args.Output,
                   "the project file to write (.kmp; - for standard output)")
      ->required();
  AddKeyboardFileOptions(create, c.Args.Keyboard, nullptr);
  commands[create] = [&] { NewProject({c.Args.Output, c.Args.Keyboard}, c.Out, c.Err); };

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
}

// Runs the command `app` parsed; returns the exit status. An error is one line: what the
// keyboard, a device, another process or the command line put into it (a port named
// "COM1\nok") is shown escaped.
int RunCommand(CLI::App& app, const TCommands& commands, const TCliContext& c) {
  std::ostream& err = c.Err;
  try {
    commands.at(app.get_subcommands().at(0))();
  } catch (const ECliError& e) {
    err << "orvane-cli: " << EscapeControls(e.what()) << "\n";
    return e.ExitStatus();
  } catch (const std::exception& e) {
    err << "orvane-cli: " << EscapeControls(e.what()) << "\n";
    return ECliError::KeyboardOrFile;
  }
  return c.ExitStatus;
}

}  // namespace

int RunOrvaneCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 bool err_is_terminal) {
  WyUseTranslations();
  TCliContext c{out, err, err_is_terminal, {}};
  CLI::App app(
      "orvane-cli: the Orvane keymap configurator's keyboard commands, project files, "
      "firmware keymap header and pictures of the layers, without a window.",
      "orvane-cli");
  app.set_version_flag("--version", "orvane-cli " ORVANE_VERSION);
  app.set_help_all_flag("--help-all", "Print the help of every command and exit");
  app.require_subcommand(1);
  TCommands commands;
  AddPortCommands(app, c, commands);
  AddKeymapCommands(app, c, commands);
  AddDeviceCommands(app, c, commands);
  AddFileCommands(app, c, commands);
  AddLayersCommand(app, c, commands);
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
    err << "orvane-cli: "
        << WyFormat(WyTr("orvane-cli", "%1 (see orvane-cli --help)"),
                    {EscapeControls(unknown.empty() ? e.what() : unknown)})
        << "\n";
    return ECliError::Usage;
  }
  // JSON is read by scripts: a command that prints it words everything in English, its
  // errors too, so that a script reads one language.
  if (c.Args.Json) {
    WySetTranslator(nullptr);
  }
  return RunCommand(app, commands, c);
}
