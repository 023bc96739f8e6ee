// The layer text (SetKms): the first byte gives the number of keys, the rest is the text.
// What it reads, written with GetKms, reads back to the same codes.

#include "fuzz/FuzzCheck.h"
#include "keys/WyKeyPainter.h"
#include "runtime/WyExceptions.h"

namespace {

std::vector<uint8_t> Codes(const TWyKeyPainter& painter) {
  std::vector<uint8_t> codes;
  for (const auto& key : painter.Objects)
    codes.push_back(key->Code);
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  TWyKeyPainter painter;
  for (int i = 0; i < data[0]; ++i)
    painter.Objects.push_back(std::make_unique<TWyKey>());
  try {
    painter.SetKms(FuzzText(data + 1, size - 1));
  } catch (const Exception&) {
    return 0;
  }
  const std::string text = painter.GetKms();
  FuzzCheck(text.size() == 2 * painter.Objects.size(), "two digits a key");
  const std::vector<uint8_t> codes = Codes(painter);
  for (const auto& key : painter.Objects)
    key->Code = 0;
  painter.SetKms(text);
  FuzzCheck(Codes(painter) == codes, "layer text reads back to the same codes");
  return 0;
}
