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
// The four corners of `rect`, clockwise from the top-left.
TWyOutline RectCorners(const TRectF& rect);
// `point` turned by `angle` degrees around `origin`.
TPointF RotatePoint(TPointF point, float angle, TPointF origin);
// Whether `point` lies strictly inside `rect`.
bool StrictlyInside(const TRectF& rect, TPointF point);
