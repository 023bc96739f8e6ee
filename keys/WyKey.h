#pragma once
// One physical key: where it sits on the key grid, its size and the code it shows.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Largest position or size a key may have, in grid units either way. A keyboard is a few
// dozen keys wide; the bound keeps every number a load accepts within what a save writes
// and a load reads again.
inline constexpr float MaxKeyNumber = 10000;

struct TPointF {
  float X = 0;
  float Y = 0;
  bool operator==(const TPointF&) const = default;
};

// A second rectangle of a key (an ISO Enter's upper part, a stepped key), its corner
// relative to the key's Position, in grid units.
struct TWySecondRect {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
  bool operator==(const TWySecondRect&) const = default;
};

class TWyKey {
 public:
  bool Visible = false;
  TPointF Position;                         // top-left corner in grid units
  float Width = 0;                          // grid units
  float Height = 0;                         // grid units
  uint8_t Code = 0;                         // code of this key in the layer on screen
  float Angle = 0;                          // rotation in degrees, clockwise, around RotationOrigin
  TPointF RotationOrigin;                   // grid units
  std::optional<TWySecondRect> SecondRect;  // the key's shape is both rectangles together

  bool Rotated() const { return Angle != 0; }

  // Sets the key from the fields of one key position line: visible, X, Y, width, height,
  // then angle, rotation X and Y (8 fields), or the second rectangle's X, Y, width and
  // height (9 fields), or both (12 fields); other counts ignore the fields after the
  // fifth. Fewer than three fields give an invisible 1 x 1 key at (0, 0). Code becomes
  // 0. Raises EConvertError on a flag or number that cannot be read or a number beyond
  // MaxKeyNumber; its detail names the field.
  bool Load(const std::vector<std::string>& csv);
  // "-1,3.5,5,1.25,1": the key position line (without the code), followed by
  // ",angle,rx,ry" for a rotated key and ",x2,y2,w2,h2" for a second rectangle. A rotation
  // or second rectangle that four decimals round away is left out, so that the line loads
  // back as a key whose line is the same.
  std::string CsvText() const;
  // "Visible=-1 X=3.5 Y=5 W=1.25 H=1 Code=0": the key's line in the painter's log.
  std::string Text() const;
};

// The key layout: list index i is keymap cell i.
using TWyKeyList = std::vector<std::unique_ptr<TWyKey>>;

// A position or size as written in key position lines: rounded to four decimals,
// stored as a 32-bit float, then written in plain decimal with 15 significant digits.
std::string KeyNumberText(float value);
