#pragma once
// A canvas that records every call with its arguments, and a log that keeps its lines.

#include <string>
#include <variant>
#include <vector>

#include "keys/WyCanvas.h"
#include "runtime/WyLines.h"

struct TStrokeColorCall {
  TAlphaColor Color;
  bool operator==(const TStrokeColorCall&) const = default;
};
struct TDrawRectCall {
  TRectF Rect;
  float RadiusX, RadiusY;
  TCorners Corners;
  float Opacity;
  TCornerType CornerType;
  bool operator==(const TDrawRectCall&) const = default;
};
struct TFillColorCall {
  TAlphaColor Color;
  bool operator==(const TFillColorCall&) const = default;
};
struct TFillTextCall {
  TRectF Rect;
  std::string Text;
  bool WordWrap;
  float Opacity;
  bool RightToLeft;
  TTextAlign Horizontal, Vertical;
  bool operator==(const TFillTextCall&) const = default;
};
struct TDrawPolygonCall {
  std::vector<TPointF> Points;
  float Radius;
  float Opacity;
  bool operator==(const TDrawPolygonCall&) const = default;
};
struct TRotationCall {
  float Angle;
  TPointF Origin;
  bool operator==(const TRotationCall&) const = default;
};
using TCanvasCall = std::variant<TStrokeColorCall, TDrawRectCall, TFillColorCall, TFillTextCall,
                                 TDrawPolygonCall, TRotationCall>;

class TRecordingCanvas : public TWyCanvas {
 public:
  std::vector<TCanvasCall> Calls;

  void SetStrokeColor(TAlphaColor color) override {
    Calls.emplace_back(std::in_place_type<TStrokeColorCall>, color);
  }
  void DrawRect(const TRectF& rect, float radius_x, float radius_y, TCorners corners, float opacity,
                TCornerType corner_type) override {
    Calls.emplace_back(std::in_place_type<TDrawRectCall>, rect, radius_x, radius_y, corners,
                       opacity, corner_type);
  }
  void SetFillColor(TAlphaColor color) override {
    Calls.emplace_back(std::in_place_type<TFillColorCall>, color);
  }
  void FillText(const TRectF& rect, std::string_view text, bool word_wrap, float opacity,
                bool right_to_left, TTextAlign horizontal, TTextAlign vertical) override {
    Calls.emplace_back(std::in_place_type<TFillTextCall>, rect, std::string(text), word_wrap,
                       opacity, right_to_left, horizontal, vertical);
  }
  void DrawPolygon(const std::vector<TPointF>& points, float radius, float opacity) override {
    Calls.emplace_back(std::in_place_type<TDrawPolygonCall>, points, radius, opacity);
  }
  void SetRotation(float angle, TPointF origin) override {
    Calls.emplace_back(std::in_place_type<TRotationCall>, angle, origin);
  }

  // The calls of type T, in order.
  template <typename T>
  std::vector<T> Of() const {
    std::vector<T> found;
    for (const TCanvasCall& call : Calls) {
      if (const T* typed = std::get_if<T>(&call))
        found.push_back(*typed);
    }
    return found;
  }
};

class TRecordingLines : public TWyLines {
 public:
  std::vector<std::string> Lines;
  void Add(std::string_view line) override { Lines.emplace_back(line); }
};
