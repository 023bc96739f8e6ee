#include "keys/WyKeyShape.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace {

// The sorted distinct values of `values`.
std::vector<float> Distinct(std::vector<float> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

struct TPointOrder {
  bool operator()(TPointF a, TPointF b) const { return a.X != b.X ? a.X < b.X : a.Y < b.Y; }
};

// Whether `b` lies on the straight line from `a` to `c` (all sides here are upright).
bool Collinear(TPointF a, TPointF b, TPointF c) {
  return (a.X == b.X && b.X == c.X) || (a.Y == b.Y && b.Y == c.Y);
}

TWyOutline WithoutStraightPoints(const TWyOutline& loop) {
  TWyOutline corners;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const TPointF before = loop[(i + loop.size() - 1) % loop.size()];
    const TPointF after = loop[(i + 1) % loop.size()];
    if (!Collinear(before, loop[i], after))
      corners.push_back(loop[i]);
  }
  return corners;
}

}  // namespace

std::vector<TWyOutline> RectsOutline(const TRectF& a, const TRectF& b) {
  // The grid that the rectangles' sides cut the plane into; a cell is covered when its
  // centre lies in either rectangle. Every side between a covered and an uncovered cell
  // is an edge of the outline, directed so that the covered cell lies to its right.
  const std::vector<float> xs = Distinct({a.Left, a.Right, b.Left, b.Right});
  const std::vector<float> ys = Distinct({a.Top, a.Bottom, b.Top, b.Bottom});
  const int columns = static_cast<int>(xs.size()) - 1;
  const int rows = static_cast<int>(ys.size()) - 1;
  auto covered = [&](int i, int j) {
    if (i < 0 || j < 0 || i >= columns || j >= rows)
      return false;
    const TPointF centre{(xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2};
    const auto inside = [&](const TRectF& r) {
      return r.Left < centre.X && centre.X < r.Right && r.Top < centre.Y && centre.Y < r.Bottom;
    };
    return inside(a) || inside(b);
  };
  std::multimap<TPointF, TPointF, TPointOrder> edges;  // start -> end
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) {
      if (!covered(i, j))
        continue;
      const TPointF top_left{xs[i], ys[j]}, top_right{xs[i + 1], ys[j]};
      const TPointF bottom_left{xs[i], ys[j + 1]}, bottom_right{xs[i + 1], ys[j + 1]};
      if (!covered(i, j - 1))
        edges.emplace(top_left, top_right);
      if (!covered(i + 1, j))
        edges.emplace(top_right, bottom_right);
      if (!covered(i, j + 1))
        edges.emplace(bottom_right, bottom_left);
      if (!covered(i - 1, j))
        edges.emplace(bottom_left, top_left);
    }
  }
  std::vector<TWyOutline> loops;
  while (!edges.empty()) {
    TWyOutline loop;
    auto edge = edges.begin();
    const TPointF start = edge->first;
    while (edge != edges.end()) {
      loop.push_back(edge->first);
      const TPointF next = edge->second;
      edges.erase(edge);
      if (next == start)
        break;
      edge = edges.find(next);
    }
    loops.push_back(WithoutStraightPoints(loop));
  }
  return loops;
}

std::vector<TWyRoundedCorner> RoundedCorners(const TWyOutline& loop, float radius) {
  const auto distance = [](TPointF a, TPointF b) { return std::hypot(b.X - a.X, b.Y - a.Y); };
  const auto toward = [](TPointF from, TPointF to, float length, float whole) {
    const float t = whole > 0 ? length / whole : 0;
    return TPointF{from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t};
  };
  std::vector<TWyRoundedCorner> corners;
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TPointF before = loop[(i + n - 1) % n];
    const TPointF at = loop[i];
    const TPointF after = loop[(i + 1) % n];
    const float in = distance(before, at);
    const float out = distance(at, after);
    const float r = std::min({radius, in / 2, out / 2});
    // With Y pointing down, a right turn has a positive cross product.
    const float cross = (at.X - before.X) * (after.Y - at.Y) - (at.Y - before.Y) * (after.X - at.X);
    corners.push_back({toward(at, before, r, in), at, toward(at, after, r, out), r, cross >= 0});
  }
  return corners;
}

bool Covers(const TRectF& outer, const TRectF& inner) {
  return outer.Left <= inner.Left && outer.Top <= inner.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

TWyOutline RectCorners(const TRectF& rect) {
  return {{rect.Left, rect.Top},
          {rect.Right, rect.Top},
          {rect.Right, rect.Bottom},
          {rect.Left, rect.Bottom}};
}

TPointF RotatePoint(TPointF point, float angle, TPointF origin) {
  const double radians = angle * std::numbers::pi / 180;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const double dx = point.X - origin.X;
  const double dy = point.Y - origin.Y;
  return {static_cast<float>(origin.X + dx * c - dy * s),
          static_cast<float>(origin.Y + dx * s + dy * c)};
}

bool StrictlyInside(const TRectF& rect, TPointF point) {
  return rect.Left < point.X && point.X < rect.Right && rect.Top < point.Y && point.Y < rect.Bottom;
}
