/*
 * Converts between the codes of a painter's keys and a text of two hexadecimal digits per key, in
 * the order of Objects. GetKms writes the text and SetKms reads it back pair by pair, storing each
 * code as it goes. A pair that is no number therefore ends SetKms with the earlier keys already
 * changed.
 */
#include <gtest/gtest.h>

#include "keys/WyKeyPainter.h"
#include "runtime/WyExceptions.h"

namespace {

// A painter with one key per code given.
TWyKeyPainter PainterWithCodes(std::initializer_list<uint8_t> codes) {
  TWyKeyPainter painter;
  for (uint8_t code : codes) {
    auto key = std::make_unique<TWyKey>();
    key->Code = code;
    // The position in Objects decides which pair of digits belongs to a key: key 2 has characters
    // 4 and 5.
    painter.Objects.push_back(std::move(key));
  }
  return painter;
}

std::vector<int> Codes(const TWyKeyPainter& painter) {
  std::vector<int> codes;
  for (const auto& key : painter.Objects)
    codes.push_back(key->Code);
  return codes;
}

TEST(LayerText, GetKmsWritesTwoUpperCaseHexDigitsPerKey) {
  EXPECT_EQ(PainterWithCodes({}).GetKms(), "");
  EXPECT_EQ(PainterWithCodes({0x00, 0x41, 0xF0}).GetKms(), "0041F0");
  EXPECT_EQ(PainterWithCodes({0x0A, 0xFF}).GetKms(), "0AFF");
}

TEST(LayerText, SetKmsReadsPairsIntoTheKeys) {
  // A short text leaves the remaining keys as they were, and digits beyond the last key are
  // ignored. A single digit at the end is a number of its own: the F of 0041F gives 0x0F.
  const struct {
    const char* Text;
    std::vector<int> Codes;
  } cases[] = {
      {"", {0x11, 0x22, 0x33}},       {"ff", {0xFF, 0x22, 0x33}},
      {"0041F0", {0x00, 0x41, 0xF0}}, {"0041F0AB", {0x00, 0x41, 0xF0}},
      {"0041F", {0x00, 0x41, 0x0F}},  {"aBcD", {0xAB, 0xCD, 0x33}},
  };
  for (const auto& c : cases) {
    TWyKeyPainter painter = PainterWithCodes({0x11, 0x22, 0x33});
    painter.SetKms(c.Text);
    EXPECT_EQ(Codes(painter), c.Codes) << c.Text;
  }
}

TEST(LayerText, SetKmsStopsAtAPairThatIsNoHexNumber) {
  // Keys before the bad pair keep their new code, so 00ZZ10 leaves 0x00, 0x22, 0x33. Signs and
  // blanks aren't accepted as part of a number. Pairs are counted in characters and not in bytes:
  // the message shows é and 1 together, although é takes two bytes in UTF-8.
  const struct {
    const char* Text;
    const char* Message;
    std::vector<int> Codes;
  } cases[] = {
      {"00ZZ10", "'$ZZ' は整数ではありません", {0x00, 0x22, 0x33}},
      {"G1", "'$G1' は整数ではありません", {0x11, 0x22, 0x33}},
      {"00 1", "'$ 1' は整数ではありません", {0x00, 0x22, 0x33}},
      {"-1", "'$-1' は整数ではありません", {0x11, 0x22, 0x33}},
      {"0000x", "'$x' は整数ではありません", {0x00, 0x00, 0x33}},
      {"00é1", "'$é1' は整数ではありません", {0x00, 0x22, 0x33}},
      {"0€00", "'$0€' は整数ではありません", {0x11, 0x22, 0x33}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TWyKeyPainter painter = PainterWithCodes({0x11, 0x22, 0x33});
    try {
      painter.SetKms(c.Text);
      FAIL() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
    EXPECT_EQ(Codes(painter), c.Codes);
  }
}

TEST(LayerText, RoundTripKeepsEveryCode) {
  TWyKeyPainter painter;
  for (int code = 0; code < 256; ++code) {
    painter.Objects.push_back(std::make_unique<TWyKey>());
    painter.Objects.back()->Code = static_cast<uint8_t>(code);
  }
  const std::string text = painter.GetKms();
  // 256 keys of two digits each, so small codes keep their leading zero.
  EXPECT_EQ(text.size(), 512u);
  painter.SetKms(text);
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(painter.Objects[code]->Code, code);
}

}  // namespace
