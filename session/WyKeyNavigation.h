#pragma once
// Moving the key selection without the mouse: the nearest key in a direction, the first
// and last key, and the key under a point without selecting it.

#include "keys/WyKeyPainter.h"

enum TWyKeyDirection : uint8_t { kdLeft, kdRight, kdUp, kdDown };

// The visible key nearest to key `from` in `direction` (distance along the direction plus
// twice the distance across it); `from` when no key lies that way. With no key selected
// (-1) the first visible key.
int NearestKey(const TWyKeyList& keys, int from, TWyKeyDirection direction);
// The first and the last visible key of the layout; -1 when none is visible.
int FirstVisibleKey(const TWyKeyList& keys);
int LastVisibleKey(const TWyKeyList& keys);
// The first visible key whose shape contains (x, y), -1 for none. The selection
// stays as it is.
int KeyIndexAt(const TWyKeyPainter& painter, float x, float y);
