#include "runtime/WyTextCodec.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Length of the valid UTF-8 sequence at the start of `bytes`, or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const auto continuation = [&](std::size_t i) {
    return i < bytes.size() && (byte(i) & 0xC0) == 0x80;
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80)
    return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2))
      return 0;
    if (lead == 0xE0 && byte(1) < 0xA0)
      return 0;  // overlong
    if (lead == 0xED && byte(1) > 0x9F)
      return 0;  // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3))
      return 0;
    if (lead == 0xF0 && byte(1) < 0x90)
      return 0;  // overlong
    if (lead == 0xF4 && byte(1) > 0x8F)
      return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

// True when the first eight bytes are all ASCII.
bool StartsWithEightAscii(std::string_view bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes.data(), sizeof word);
  return (word & 0x8080808080808080ull) == 0;
}

// Length of the longest start of `bytes` that is valid UTF-8.
std::size_t ValidUtf8Length(std::string_view bytes) {
  std::string_view rest = bytes;
  while (!rest.empty()) {
    // ASCII, most of any text, is passed over eight bytes at a time where it can be.
    if (rest.size() >= 8 && StartsWithEightAscii(rest)) {
      rest.remove_prefix(8);
      continue;
    }
    if (static_cast<unsigned char>(rest.front()) < 0x80) {
      rest.remove_prefix(1);
      continue;
    }
    const std::size_t length = Utf8SequenceLength(rest);
    if (length == 0)
      break;
    rest.remove_prefix(length);
  }
  return bytes.size() - rest.size();
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  return ValidUtf8Length(bytes) == bytes.size();
}

// Valid runs are copied whole; each byte that starts no valid sequence becomes U+FFFD.
std::string SanitizeUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (;;) {
    const std::size_t valid = ValidUtf8Length(bytes);
    text.append(bytes.substr(0, valid));
    if (valid == bytes.size())
      return text;
    text += kReplacement;
    bytes.remove_prefix(valid + 1);
  }
}

std::string DecodeText(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) {
    // Every leading mark goes: a file is written without one, and must read the same.
    while (bytes.starts_with(kUtf8Bom))
      bytes.remove_prefix(kUtf8Bom.size());
    return SanitizeUtf8(bytes);
  }
  if (IsValidUtf8(bytes))
    return std::string(bytes);
  return DecodeCp932(bytes);
}
