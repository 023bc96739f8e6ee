// The raw-data text of KLE: quoting its property names leaves JSON that was already JSON
// as it was, and quoting twice changes nothing more.

#include <nlohmann/json.hpp>

#include "fuzz/FuzzCheck.h"
#include "keys/WyLenientJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = FuzzText(data, size);
  const std::string quoted = QuotePropertyNames(text);
  FuzzCheck(QuotePropertyNames(quoted) == quoted, "quoting twice changes nothing");
  // The JSON reader takes a NUL byte for the end of the text.
  if (text.find('\0') == std::string_view::npos && nlohmann::json::accept(text))
    FuzzCheck(quoted == text, "JSON stays as it was");
  return 0;
}
