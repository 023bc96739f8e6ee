// Comma text and the number conversions: every field of one line is read as an integer, a
// floating-point number, a Boolean and a hex pair; a number written back reads the same.

#include "fuzz/FuzzCheck.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyStringList.h"
#include "runtime/WySysUtils.h"

namespace {

void CheckField(const std::string& field) {
  if (const auto integer = TryStrToInt(field))
    FuzzCheck(TryStrToInt(std::to_string(*integer)) == integer, "integer written reads back");
  if (const auto number = TryStrToFloat(field)) {
    const std::string text = FloatToStr(*number);
    const auto back = TryStrToFloat(text);
    FuzzCheck(back.has_value(), "number written reads back");
    FuzzCheck(FloatToStr(*back) == text, "number written twice is written the same");
  }
  // StrToBool raises exactly when TryStrToBool has no value; the error is made, not thrown,
  // as a throw costs more than all the rest.
  if (const auto boolean = TryStrToBool(field))
    FuzzCheck(StrToBool(field) == *boolean, "StrToBool reads what TryStrToBool reads");
  else
    NotABooleanError(field).Message();
  TryHexToByte(field);
  FuzzCheck(TrimmedView(TrimmedView(field)) == TrimmedView(field),
            "trimming twice is trimming once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const std::string& field : SplitCommaText(FuzzText(data, size)))
    CheckField(field);
  return 0;
}
