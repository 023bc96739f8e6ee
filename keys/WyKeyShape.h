#pragma once
// Plane geometry of a key's shape: the outline of two rectangles together and turning
// points around an origin. Units are whatever the caller's are; Y points down, so a
// positive angle turns clockwise on screen.

#include <vector>

#include "keys/WyCanvas.h"

using TWyOutline = std::vector<TPointF>;

// The outline of the area `a` and `b` cover together, one clockwise loop per separate
// piece, without points in the middle of a straight side. Rectangles of no area cover
// nothing.
std::vector<TWyOutline> RectsOutline(const TRectF& a, const TRectF& b);
// A corner of an outline drawn rounded: the arc from `From` to `To` that stands in for
// the corner point `At`, of radius `Radius`; `Clockwise` for a corner that turns right
// along a clockwise loop (an outer corner), else an inner one.
struct TWyRoundedCorner {
  TPointF From, At, To;
  float Radius = 0;
  bool Clockwise = true;
};
// The corners of the closed outline `loop` rounded by `radius`, in the loop's order; a
// corner's radius is at most half of each side beside it, so that arcs never overlap.
std::vector<TWyRoundedCorner> RoundedCorners(const TWyOutline& loop, float radius);
// Whether `outer` covers all of `inner`.
bool Covers(const TRectF& outer, const TRectF& inner);
// The four corners of `rect`, clockwise from the top-left.
TWyOutline RectCorners(const TRectF& rect);
// `point` turned by `angle` degrees around `origin`.
TPointF RotatePoint(TPointF point, float angle, TPointF origin);
// Whether `point` lies strictly inside `rect`.
bool StrictlyInside(const TRectF& rect, TPointF point);
