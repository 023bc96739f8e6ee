#include <windows.h>

#include "runtime/WyTextCodec.h"
#include "runtime/WyWideTextWin.h"

namespace {

constexpr UINT ShiftJis = 932;  // named, not the ANSI code page: Wine's is 1252

// UTF-16 of `bytes` as CP932; false when they hold a sequence CP932 does not define.
bool DecodeStrictly(std::string_view bytes, std::wstring& wide) {
  const int size = static_cast<int>(bytes.size());
  const int length =
      MultiByteToWideChar(ShiftJis, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0)
    return false;
  wide.resize(static_cast<size_t>(length));
  return MultiByteToWideChar(ShiftJis, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(),
                             length) == length;
}

// Bytes of the character at the start of `bytes`: two for a lead byte with a byte after it.
size_t CharacterLength(std::string_view bytes) {
  return bytes.size() > 1 && IsDBCSLeadByteEx(ShiftJis, static_cast<BYTE>(bytes[0])) ? 2 : 1;
}

}  // namespace

// As iconv does it: a byte sequence CP932 does not define becomes U+FFFD, and decoding
// goes on with the byte after its first.
std::string DecodeCp932(std::string_view bytes) {
  std::wstring wide;
  if (bytes.empty() || DecodeStrictly(bytes, wide))
    return Utf8Text(wide);
  std::string text;
  while (!bytes.empty()) {
    const size_t length = CharacterLength(bytes);
    if (DecodeStrictly(bytes.substr(0, length), wide)) {
      text += Utf8Text(wide);
      bytes.remove_prefix(length);
    } else {
      text += kReplacement;
      bytes.remove_prefix(1);
    }
  }
  return text;
}
