#pragma once
// One entry of the keycode catalog: a keycode, its symbolic name and up to two labels.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/WyStringList.h"

class TWyKeycode {
 public:
  std::string KC_XX;    // symbolic name as the dictionary line writes it, e.g. "KC_A"
  uint8_t Code = 0;     // the keycode
  TStringList Strings;  // display labels in line order: zero, one or two

  // Fills the entry from the fields of one dictionary line (name, code, labels...).
  // Returns false and changes nothing with fewer than two fields. Raises EConvertError
  // when the code field is no integer.
  bool Load(const std::vector<std::string>& csv);
  // "KC_A,65,A": name, decimal code, then each label.
  std::string CsvText() const;
  // "Code=65 Text=A\r\n": the entry's line in the painter's log.
  std::string Text() const;
  // The labels joined by CR LF, trimmed: what a key with this code shows.
  std::string DisplayText() const;
};
