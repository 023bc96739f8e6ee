// The raw-data text of KLE: quoting its property names leaves JSON that was already JSON
// as it was, and quoting twice changes nothing more. Read as the editor's raw-data box,
// JSON is one element of the list, and the line breaks stay where they were. QMK's hjson:
// removing comments and trailing commas keeps the line breaks, leaves JSON as it was, and
// removing twice changes nothing more.

#include <algorithm>
#include <nlohmann/json.hpp>

#include "fuzz/FuzzCheck.h"
#include "keys/WyLenientJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = FuzzText(data, size);
  const std::string quoted = QuotePropertyNames(text);
  FuzzCheck(QuotePropertyNames(quoted) == quoted, "quoting twice changes nothing");
  const std::string hjson = HjsonCommentsAndCommasRemoved(text);
  FuzzCheck(
      std::count(hjson.begin(), hjson.end(), '\n') == std::count(text.begin(), text.end(), '\n'),
      "the hjson's line breaks stay");
  FuzzCheck(HjsonCommentsAndCommasRemoved(hjson) == hjson, "removing twice changes nothing");
  const std::string raw = RawDataJson(text);
  FuzzCheck(std::count(raw.begin(), raw.end(), '\n') == std::count(text.begin(), text.end(), '\n'),
            "the raw data's line breaks stay");
  // The JSON reader takes a NUL byte for the end of the text.
  if (text.find('\0') == std::string_view::npos && nlohmann::json::accept(text)) {
    FuzzCheck(quoted == text, "JSON stays as it was");
    FuzzCheck(hjson == text, "JSON without comments stays as it was");
    FuzzCheck(raw == "[" + std::string(text) + "]", "JSON is one element of the raw data");
  }
  return 0;
}
