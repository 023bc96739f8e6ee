#include "serial/WyUdevRule.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "runtime/WyPath.h"

namespace {

constexpr const char* RuleFileName = "60-orvane.rules";

// udev's rule folders, earlier ones first: a file there hides one of the same name later.
const std::vector<std::string> UdevRuleFolders = {"/etc/udev/rules.d", "/run/udev/rules.d",
                                                  "/usr/local/lib/udev/rules.d",
                                                  "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};

std::vector<std::string>& RuleFolders() {
  static std::vector<std::string> folders = UdevRuleFolders;
  return folders;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string UdevRuleLine(const TWyUsbIds& ids) {
  return "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"" + ids.Vendor + "\", ATTRS{idProduct}==\"" +
         ids.Product + "\", TAG+=\"uaccess\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"";
}

std::string InstalledUdevRule() {
  for (const std::string& folder : RuleFolders()) {
    const std::filesystem::path file = Utf8Path(folder) / RuleFileName;
    std::error_code error;
    if (std::filesystem::exists(file, error))
      return PathUtf8(file);
  }
  return "";
}

bool UdevRuleCovers(const std::string& rule_file, const TWyUsbIds& ids) {
  std::ifstream rules(Utf8Path(rule_file));
  const std::string vendor = "attrs{idvendor}==\"" + Lower(ids.Vendor) + "\"";
  const std::string product = "attrs{idproduct}==\"" + Lower(ids.Product) + "\"";
  for (std::string line; std::getline(rules, line);) {
    line = Lower(line);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos && line[start] != '#' &&
        line.find(vendor) != std::string::npos && line.find(product) != std::string::npos)
      return true;
  }
  return false;
}

void SetUdevRuleFolders(std::vector<std::string> folders) {
  RuleFolders() = folders.empty() ? UdevRuleFolders : std::move(folders);
}
