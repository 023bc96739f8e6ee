#pragma once
// Keyboard layout editor (KLE) JSON: the keys a list of rows describes, placed as the
// editor places them, and a key layout written back as such rows.

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "keys/WyKey.h"
#include "keys/WyLayoutError.h"

// Legend positions of a KLE key.
enum TWyKleLegend : uint8_t {
  klTopLeft = 0,
  klCenter = 4,
  klBottomRight = 8,
};
inline constexpr std::size_t KleLegendCount = 12;

struct TWyKleKey {
  double X = 0, Y = 0, Width = 1, Height = 1;
  double X2 = 0, Y2 = 0, Width2 = 1, Height2 = 1;  // second rectangle, relative to X, Y
  double Angle = 0, RotationX = 0, RotationY = 0;
  bool Decal = false;
  std::array<std::string, KleLegendCount> Legends;  // by position, top-left first
  std::string Path;                                 // where in the file, "[2][5]"

  bool HasSecondRect() const;
  // The key as the key layout holds it: visible, code 0.
  TWyKey ToKey() const;
};

// The keys of KLE rows `rows` (an array: an optional metadata object first, then one
// array per row), decals included. `path` names `rows` in error messages. Raises
// ELayoutError naming the JSON path of what is wrong.
std::vector<TWyKleKey> ReadKleRows(const nlohmann::ordered_json& rows, const std::string& path);

// KLE JSON of the visible keys of `keys`: key i carries "row,col" of cell i (row = i /
// matrix_cols) as its top-left legend and labels[i] as its centre legend. Raises
// ELayoutError when matrix_cols is not positive.
std::string KleLayoutJson(const TWyKeyList& keys, int32_t matrix_cols,
                          const std::vector<std::string>& labels);
