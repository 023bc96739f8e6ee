/*
 * Works out which key index a move or a point leads to, and changes neither the keys nor the
 * selection. NearestKey measures the other visible keys from centre to centre with CenterOf and
 * Distances and keeps the lowest score. An index is a place in the key list, so it holds only
 * while that list stays the same.
 */
#include "session/WyKeyNavigation.h"

#include <cmath>
#include <limits>

#include "keys/WyKeyShape.h"

namespace {

// The centre of the key's rectangle where the key really sits, turned with its rotation.
TPointF CenterOf(const TWyKey& key) {
  const TPointF centre{key.Position.X + key.Width / 2, key.Position.Y + key.Height / 2};
  return key.Rotated() ? RotatePoint(centre, key.Angle, key.RotationOrigin) : centre;
}

// How far `to` lies from `from` along `direction`, and across it.
void Distances(TPointF from, TPointF to, TWyKeyDirection direction, float& along, float& across) {
  const float dx = to.X - from.X;
  const float dy = to.Y - from.Y;
  // Y grows downwards, so up is negative dy. `along` is negative for a key that lies behind;
  // `across` never is.
  switch (direction) {
    case kdLeft:
      along = -dx;
      across = std::fabs(dy);
      break;
    case kdRight:
      along = dx;
      across = std::fabs(dy);
      break;
    case kdUp:
      along = -dy;
      across = std::fabs(dx);
      break;
    case kdDown:
      along = dy;
      across = std::fabs(dx);
      break;
  }
}

}  // namespace

int NearestKey(const TWyKeyList& keys, int from, TWyKeyDirection direction) {
  // Catches -1 and an index past the end; the result is still -1 when no key is visible.
  if (from < 0 || from >= static_cast<int>(keys.size())) {
    return FirstVisibleKey(keys);
  }
  const TPointF origin = CenterOf(*keys[from]);
  int best = from;
  float best_score = std::numeric_limits<float>::max();
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
    if (i == from || !keys[i]->Visible) {
      continue;
    }
    float along = 0;
    float across = 0;
    Distances(origin, CenterOf(*keys[i]), direction, along, across);
    // Beside the key, not beyond it in this direction: half a key's overlap is no move.
    if (along < 0.25f) {
      continue;
    }
    // A key 1 along and 1 across scores 3 and loses to one 2.5 straight ahead. On equal scores the
    // earlier key stays.
    const float score = along + 2 * across;
    if (score < best_score) {
      best_score = score;
      best = i;
    }
  }
  return best;
}

int FirstVisibleKey(const TWyKeyList& keys) {
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
    if (keys[i]->Visible) {
      return i;
    }
  }
  return -1;
}

int LastVisibleKey(const TWyKeyList& keys) {
  for (int i = static_cast<int>(keys.size()) - 1; i >= 0; --i) {
    if (keys[i]->Visible) {
      return i;
    }
  }
  return -1;
}

int KeyIndexAt(const TWyKeyPainter& painter, float x, float y) {
  for (int i = 0; i < static_cast<int>(painter.Objects.size()); ++i) {
    const TWyKey& key = *painter.Objects[i];
    // Where shapes overlap, the key earlier in the list wins.
    if (key.Visible && painter.KeyContains(key, x, y)) {
      return i;
    }
  }
  return -1;
}
