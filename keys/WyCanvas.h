#pragma once
// The 2-D canvas the key painter draws on. The window implements it with QPainter;
// tests record the calls.

#include <cstdint>
#include <string_view>
#include <vector>

#include "keys/WyKey.h"

using TAlphaColor = uint32_t;  // 0xAARRGGBB

constexpr TAlphaColor claRed = 0xFFFF0000;
constexpr TAlphaColor claBlack = 0xFF000000;
constexpr TAlphaColor claBlue = 0xFF0000FF;

struct TRectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  bool operator==(const TRectF&) const = default;
};

// Which corners of a rectangle are rounded: a set of bits.
using TCorners = unsigned;
constexpr TCorners crTopLeft = 1;
constexpr TCorners crTopRight = 2;
constexpr TCorners crBottomLeft = 4;
constexpr TCorners crBottomRight = 8;
constexpr TCorners AllCorners = crTopLeft | crTopRight | crBottomLeft | crBottomRight;

enum class TCornerType { ctRound, ctBevel, ctInnerRound, ctInnerLine };
enum class TTextAlign { taCenter, taLeading, taTrailing };

class TWyCanvas {
 public:
  virtual ~TWyCanvas() = default;
  // Colour of outlines.
  virtual void SetStrokeColor(TAlphaColor color) = 0;
  // Strokes the outline of `rect` with the given corners rounded.
  virtual void DrawRect(const TRectF& rect, float radius_x, float radius_y, TCorners corners,
                        float opacity, TCornerType corner_type) = 0;
  // Colour of fills and of text.
  virtual void SetFillColor(TAlphaColor color) = 0;
  // Draws `text` (UTF-8; CR LF starts a new line) inside `rect`.
  virtual void FillText(const TRectF& rect, std::string_view text, bool word_wrap, float opacity,
                        bool right_to_left, TTextAlign horizontal, TTextAlign vertical) = 0;
  // Strokes the closed outline through `points`, each corner rounded by `radius` (less
  // where a side is shorter than two radii; 0: square corners).
  virtual void DrawPolygon(const std::vector<TPointF>& points, float radius, float opacity) = 0;
  // Turns everything drawn after it by `angle` degrees clockwise around `origin`; an
  // angle of 0 draws unturned again.
  virtual void SetRotation(float angle, TPointF origin) = 0;
};
