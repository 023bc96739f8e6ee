#include "session/WyKmsLine.h"

#include <string_view>

#include "runtime/WyTranslate.h"

namespace {

std::string KmsLineTooLong(const std::string& kms_line, int32_t command_line_max) {
  // The firmware keeps the line in a C string: the characters and the string's end.
  if (command_line_max <= 0 || kms_line.size() + 1 <= static_cast<std::size_t>(command_line_max)) {
    return "";
  }
  const std::size_t keys = (kms_line.size() - std::string_view("KMS ").size()) / 2;
  return WyFormat(
      WyTr("WyKmsLine",
           "a layer of %1 keys needs a KMS line of %2 characters; this keyboard's firmware "
           "reads at most %3 (COMMAND_LINE_MAX in config.h)"),
      {std::to_string(keys), std::to_string(kms_line.size()), std::to_string(command_line_max)});
}

}  // namespace

TWyKmsLine::TWyKmsLine(const std::string& layer_text, int32_t command_line_max)
    : LayerText(layer_text),
      Line("KMS " + layer_text),
      TooLong(KmsLineTooLong(Line, command_line_max)) {}
