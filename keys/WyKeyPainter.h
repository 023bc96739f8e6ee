#pragma once
// The key painter: owns the key layout and the keycode catalog, draws the keyboard,
// finds the key under the pointer and converts the keys' codes to and from layer text.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "keys/WyCanvas.h"
#include "keys/WyKey.h"
#include "keys/WyKeycode.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyLines.h"
#include "runtime/WyResourceStream.h"
#include "runtime/WyStringList.h"

// Most keys a KeyPos section may declare; larger counts are refused, not allocated.
constexpr int MaxKeyposCount = 65536;

// Most layers one stacked picture shows, and the colour of each layer's legends there: the
// first the labels' own blue, then colours told apart by most colour-blind readers too.
inline constexpr std::size_t MaxStackedLayers = 4;
inline constexpr TAlphaColor StackedLayerColors[MaxStackedLayers] = {claBlue, 0xFFC04A00,
                                                                     0xFF007A52, 0xFF882255};

// The catalog, keyed by code; owns its entries.
using TWyKeycodeDictionary = std::map<uint8_t, std::unique_ptr<TWyKeycode>>;

class TWyKeyPainter {
 public:
  float GridWidth = 45;                     // paint-surface units per grid step in X
  float GridHeight = 45;                    // units per grid step in Y
  float Margin = 5;                         // units taken off the right and bottom of every key
  static constexpr float CornerRadius = 5;  // units of the rounding of every key's corners
  TWyKeyList Objects;                       // the key layout; list index i is keymap cell i
  TWyKeycodeDictionary KeycodeTextDictionary;
  TWyKey* SelectedKey = nullptr;  // one of Objects, or none
  TWyLines* MemoLog = nullptr;    // not owned; none means no log

  // Adds a catalog entry for every usable dictionary line, then logs every entry.
  // Raises EConvertError on a code that is no integer, EListError on a duplicate code;
  // entries added before the failing line stay.
  void LoadKeyCode(const TStringList& strlist);
  // The catalog entry for `code`, or none.
  const TWyKeycode* FindKeycode(uint8_t code) const;

  // Appends one key per non-blank line of key position text, then logs every key.
  void LoadKeyPos(std::string_view text);
  void LoadKeyPos(const TResourceStream& stream);

  // Writes the KeyPos section: Count, then each key's CsvText under its index.
  void KeyposSaveToIni(TIniFile& ini) const;
  // Parses the KeyPos section into a new key list without touching the painter.
  // Raises EConvertError on an unreadable key and ERangeError on a Count above
  // MaxKeyposCount.
  static TWyKeyList ReadKeyposFromIni(const TIniFile& ini);
  // Replaces the key layout with `keys` and clears the selection.
  void ApplyKeypos(TWyKeyList&& keys) noexcept;
  // ReadKeyposFromIni then ApplyKeypos: on failure the layout stays as it was.
  void KeyposLoadFromIni(TIniFile& ini);

  // The rectangle `key` occupies on the paint surface, before any rotation.
  TRectF GetKeyRect(const TWyKey& key) const;
  // The key's second rectangle on the paint surface, before any rotation; the key must
  // have one.
  TRectF GetSecondRect(const TWyKey& key) const;
  // The rotation origin of `key` on the paint surface.
  TPointF GetRotationOrigin(const TWyKey& key) const;
  // The key's outline on the paint surface as it is drawn: the corners of its rectangle,
  // or of the shape its two rectangles make together (the first rectangle's when the two
  // do not touch), turned by its rotation. Clockwise, not closed (the last point joins
  // the first). For the window's focus frame and hover tint.
  std::vector<TPointF> KeyOutline(const TWyKey& key) const;
  // The smallest upright rectangle around the key's outline.
  TRectF GetKeyBounds(const TWyKey& key) const;
  // The smallest upright rectangle around every visible key; all zero when none is visible.
  TRectF VisibleKeysBounds() const;
  // Whether (x, y) lies strictly inside the key's real shape.
  bool KeyContains(const TWyKey& key, float x, float y) const;
  // Draws every visible key: outline (red when selected), then its label; a rotated key
  // turned with its label. A key of two rectangles is their outline together, with round
  // corners; when one rectangle holds the other (a stepped key) both are drawn.
  void Draw(TWyCanvas& canvas) const;
  // Draws every visible key once, unselected, with the labels of several keymap rows
  // (`rows[layer][cell]`, at most MaxStackedLayers): the first row's in the middle, the
  // others' top left, bottom right and top right, each row in its colour of
  // StackedLayerColors. Another row's label is left out where its code is the first row's
  // or 0 (no key).
  void DrawStacked(TWyCanvas& canvas, const std::vector<std::vector<uint8_t>>& rows) const;
  // The label the painter shows for `code`: its catalog entry's, or a mark for none.
  std::string LabelOf(uint8_t code) const;
  // Selects the first key whose shape strictly contains (x, y); none if no key does.
  bool HitCheck(float x, float y);

  // Appends `str` to the attached log, if any.
  void Memo(std::string_view str) const;

  // The keys' codes as two upper-case hex digits each, in list order.
  std::string GetKms() const;
  // Reads two hex digits per key from `val` into the keys' codes, from the first key on.
  // Raises EConvertError on a pair that is no hex number; keys before it keep new codes.
  void SetKms(std::string_view val);

 private:
  // Turns the canvas for a rotated key and strokes its outline, red when it is selected.
  void DrawOutline(TWyCanvas& canvas, const TWyKey& key) const;
  static void DrawTwoRects(TWyCanvas& canvas, const TRectF& a, const TRectF& b);
};
