#include "runtime/WyControlEscape.h"

#include <algorithm>

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

std::string HexByte(unsigned char byte) {
  return {HexDigits[byte >> 4], HexDigits[byte & 0x0F]};
}

// True for a byte that may be shown escaped: a C0 control, DEL, or the lead byte of
// U+0080..U+009F.
constexpr auto MayNeedEscape = [](char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F || byte == 0xC2;
};

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain text goes over in one piece.
    const std::size_t plain =
        std::find_if(text.begin() + i, text.end(), MayNeedEscape) - text.begin();
    escaped.append(text.substr(i, plain - i));
    i = plain;
    if (i == text.size())
      break;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      escaped += "\\x" + HexByte(byte);
    } else if (byte == 0xC2 && i + 1 < text.size() &&
               (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) {
      // U+0080..U+009F in UTF-8: a terminal takes some of them for escape sequences.
      escaped += "\\u00" + HexByte(static_cast<unsigned char>(text[++i]));
    } else {
      escaped += text[i];
    }
  }
  return escaped;
}
