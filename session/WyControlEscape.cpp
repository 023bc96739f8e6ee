#include "session/WyControlEscape.h"

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

std::string HexByte(unsigned char byte) {
  return {HexDigits[byte >> 4], HexDigits[byte & 0x0F]};
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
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
