#include "cli/WyCliPorts.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/WyCliError.h"
#include "cli/WyCliKeyboard.h"
#include "runtime/WyControlEscape.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyPath.h"
#include "runtime/WySysUtils.h"
#include "serial/WyComPortList.h"
#include "serial/WyPortDoctor.h"
#include "serial/WyUdevRule.h"
#include "runtime/WyTranslate.h"

namespace {

using TJson = nlohmann::ordered_json;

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
    throw ECliError(
        WyFormat(WyTr("orvane-cli", "cannot list the serial ports: %1"), {e.Message()}));
  }
  return ports.Lines();
}

// The rule line for the keyboard on one port, named by COM name or node.
std::string PortUdevRuleLine(const std::string& port) {
  const std::string node = port.starts_with("/") ? port : ComPortDeviceNode(port);
  if (node.empty()) {
    throw ECliError(WyFormat(WyTr("orvane-cli", "%1 names no serial port"), {port}));
  }
  std::error_code error;
  if (!std::filesystem::exists(Utf8Path(node), error)) {
    throw ECliError(
        WyFormat(WyTr("orvane-cli", "%1 does not exist: is the keyboard plugged in?"), {node}));
  }
  const std::optional<TWyUsbIds> ids = PortUsbIds(node);
  if (!ids) {
    throw ECliError(WyFormat(
        WyTr("orvane-cli", "%1 belongs to no USB device: a rule by USB ids cannot match it"),
        {node}));
  }
  return UdevRuleLine(*ids);
}

}  // namespace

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
    throw ECliError(WyTr("orvane-cli", "no serial ports found: is the keyboard plugged in?"));
  }
  bool all_ok = true;
  for (const std::string& port : ports) {
    const TWyPortDiagnosis diagnosis = DiagnosePort(port);
    c.Out << EscapeControls(port) << ": " << diagnosis.Text << "\n";
    all_ok = all_ok && diagnosis.Kind == TWyPortDiagnosis::pdOk;
  }
  if (!all_ok) {
    throw ECliError(WyTr("orvane-cli", "a port cannot be opened (see above)"));
  }
}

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
    throw ECliError(WyTr("orvane-cli", "no USB serial port found: is the keyboard plugged in?"));
  }
  for (const std::string& line : lines) {
    c.Out << line << "\n";
  }
}
