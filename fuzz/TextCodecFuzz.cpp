// Text decoding (UTF-8, byte-order marks, CP932): the result is UTF-8, and decoding it
// again, as a saved file is read, changes nothing.

#include "fuzz/FuzzCheck.h"
#include "runtime/WyTextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = FuzzText(data, size);
  const std::string text = DecodeText(bytes);
  FuzzCheck(IsValidUtf8(text), "decoded text is UTF-8");
  FuzzCheck(DecodeText(text) == text, "decoded text decodes to itself");
  FuzzCheck(IsValidUtf8(SanitizeUtf8(bytes)), "sanitized text is UTF-8");
  FuzzCheck(IsValidUtf8(DecodeCp932(bytes)), "CP932 text is UTF-8");
  return 0;
}
