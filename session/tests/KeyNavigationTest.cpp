// Moving the key selection with the arrow keys, Home and End, on a small layout:
//
//   A B   C        row 0 (C is two grid steps right of B)
//   D  E           row 1 (E is half a key to the right)
//   (F hidden)

#include <gtest/gtest.h>

#include "session/WyKeyNavigation.h"

namespace {

enum { A, B, C, D, E, F };

TWyKeyList Layout() {
  TWyKeyList keys;
  auto add = [&](float x, float y, bool visible = true) {
    auto key = std::make_unique<TWyKey>();
    key->Visible = visible;
    key->Position = {x, y};
    key->Width = 1;
    key->Height = 1;
    keys.push_back(std::move(key));
  };
  add(0, 0);
  add(1, 0);
  add(3, 0);
  add(0, 1);
  add(1.5f, 1);
  add(9, 9, false);
  return keys;
}

TEST(KeyNavigationTest, ArrowsMoveToTheNearestKeyThatWay) {
  const TWyKeyList keys = Layout();
  struct TCase {
    int from;
    TWyKeyDirection direction;
    int to;
  };
  const TCase cases[] = {
      {A, kdRight, B}, {B, kdRight, C}, {C, kdRight, C},  // nothing further: stays
      {C, kdLeft, B},  {A, kdLeft, A},  {A, kdDown, D},  {B, kdDown, E},  {E, kdUp, B},
      {D, kdRight, E}, {E, kdRight, C}, {D, kdUp, A},    {-1, kdDown, A},  // nothing selected: the
                                                                           // first key
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(NearestKey(keys, c.from, c.direction), c.to)
        << "from " << c.from << " direction " << int(c.direction);
  }
}

TEST(KeyNavigationTest, HomeAndEndSkipHiddenKeys) {
  TWyKeyList keys = Layout();
  EXPECT_EQ(FirstVisibleKey(keys), A);
  EXPECT_EQ(LastVisibleKey(keys), E);
  keys[A]->Visible = false;
  EXPECT_EQ(FirstVisibleKey(keys), B);
  EXPECT_EQ(NearestKey(keys, D, kdUp), B);  // a hidden key is never a target
  EXPECT_EQ(FirstVisibleKey(TWyKeyList{}), -1);
}

TEST(KeyNavigationTest, KeyUnderAPointLeavesTheSelectionAlone) {
  TWyKeyPainter painter;
  painter.Objects = Layout();
  painter.SelectedKey = painter.Objects[C].get();
  // Grid step 45, one step of offset, 5 units of margin.
  EXPECT_EQ(KeyIndexAt(painter, 45 + 20, 45 + 20), A);
  EXPECT_EQ(KeyIndexAt(painter, 90 + 20, 45 + 20), B);
  EXPECT_EQ(KeyIndexAt(painter, 10, 10), -1);
  EXPECT_EQ(KeyIndexAt(painter, 450 + 20, 450 + 20), -1);  // F is hidden
  EXPECT_EQ(painter.SelectedKey, painter.Objects[C].get());
}

// R stands upright below A, at grid (0, 3), but is turned a quarter clockwise around
// (3, 3): it really lies in row 0, right of B.
TEST(KeyNavigationTest, RotatedKeyIsFoundWhereItReallyLies) {
  TWyKeyPainter painter;
  painter.Objects = Layout();
  painter.Objects.resize(2);  // A and B
  auto rotated = std::make_unique<TWyKey>();
  rotated->Visible = true;
  rotated->Position = {0, 3};
  rotated->Width = 1;
  rotated->Height = 1;
  rotated->Angle = 90;
  rotated->RotationOrigin = {3, 3};
  painter.Objects.push_back(std::move(rotated));
  const int R = 2;
  EXPECT_EQ(NearestKey(painter.Objects, B, kdRight), R);
  EXPECT_EQ(NearestKey(painter.Objects, A, kdDown), A);
  EXPECT_EQ(NearestKey(painter.Objects, R, kdLeft), B);
  // Its centre on the paint surface: grid (2.5, 0.5).
  EXPECT_EQ(KeyIndexAt(painter, 3.5f * 45 - 2.5f, 1.5f * 45 - 2.5f), R);
  EXPECT_EQ(KeyIndexAt(painter, 45 + 20, 4 * 45 + 20), -1);  // where it would stand upright
}

}  // namespace
