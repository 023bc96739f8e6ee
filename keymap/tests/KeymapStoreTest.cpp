/*
 * Checks the keymap store in memory, without files: its initial state, its optional log and the
 * sizing of its table. The sizing tests fill the table with the pattern from Numbered and compare
 * afterwards, so lost, moved or altered cells show. Refused sizes must throw and leave the old
 * table whole.
 */
#include <gtest/gtest.h>

#include "keymap/WyKeymap.h"
#include "keymap/tests/RecordingLines.h"
#include "runtime/WyExceptions.h"

namespace {

// Layers 0 and 1 hold 1 to 96 and 101 to 196 at 96 cells, all distinct and nonzero, so they cannot
// be mistaken for new zero cells. Layer 2 wraps past 255: its cell 55 is 256, stored as 0.
TWyKeymapTable Numbered(int layers, int cells) {
  TWyKeymapTable table(layers, std::vector<uint8_t>(cells));
  for (int j = 0; j < layers; ++j) {
    for (int i = 0; i < cells; ++i) {
      table[j][i] = static_cast<uint8_t>(j * 100 + i + 1);
    }
  }
  return table;
}

}  // namespace

TEST(KeymapStoreTest, FreshStoreIsEmpty) {
  TWyKeymap keymap;
  EXPECT_FALSE(keymap.SPLIT_KEYBOARD);
  EXPECT_EQ(keymap.NUM_OF_LAYER, 0);
  EXPECT_EQ(keymap.MATRIX_ROWS, 0);
  EXPECT_EQ(keymap.MATRIX_COLS, 0);
  EXPECT_EQ(keymap.KEYMAP_SIZE, 0);
  EXPECT_EQ(keymap.NUMPIXELS, 0);
  EXPECT_TRUE(keymap.Keymap.empty());
  EXPECT_TRUE(keymap.AliasList().Empty());
  EXPECT_TRUE(keymap.CodeList().Empty());
  EXPECT_TRUE(keymap.KcToTxtList().Empty());
  EXPECT_EQ(keymap.MemoLog, nullptr);
}

TEST(KeymapStoreTest, MemoWritesOnlyToAnAttachedPane) {
  TWyKeymap keymap;
  keymap.Memo("dropped");
  TRecordingLines log;
  keymap.MemoLog = &log;
  keymap.Memo("first");
  // An empty line is still a line and must reach the pane.
  keymap.Memo("");
  EXPECT_EQ(log.Lines, std::vector<std::string>({"first", ""}));
}

TEST(KeymapStoreTest, ResizeKeepsExistingCellsAndZeroesNewOnes) {
  TWyKeymap keymap;
  keymap.Keymap = Numbered(3, 96);
  // Drops a layer and widens the others in one call.
  keymap.ResizeKeymap(2, 100);
  ASSERT_EQ(keymap.Keymap.size(), 2u);
  for (int j = 0; j < 2; ++j) {
    ASSERT_EQ(keymap.Keymap[j].size(), 100u);
    for (int i = 0; i < 96; ++i) {
      EXPECT_EQ(keymap.Keymap[j][i], Numbered(3, 96)[j][i]);
    }
    for (int i = 96; i < 100; ++i) {
      EXPECT_EQ(keymap.Keymap[j][i], 0);
    }
  }
  // Two layers without cells are not the same as no layers.
  keymap.ResizeKeymap(2, 0);
  EXPECT_EQ(keymap.Keymap, TWyKeymapTable(2));
  keymap.ResizeKeymap(0, 96);
  EXPECT_TRUE(keymap.Keymap.empty());
  // Growing again from nothing must give zeros, not the earlier cells.
  keymap.ResizeKeymap(3, 96);
  EXPECT_EQ(keymap.Keymap, TWyKeymapTable(3, std::vector<uint8_t>(96, 0)));
}

TEST(KeymapStoreTest, SettingTheLayerCountDoesNotResize) {
  TWyKeymap keymap;
  keymap.NUM_OF_LAYER = 3;
  keymap.KEYMAP_SIZE = 96;
  keymap.ResizeKeymap(keymap.NUM_OF_LAYER, keymap.KEYMAP_SIZE);
  keymap.NUM_OF_LAYER = 4;
  EXPECT_EQ(keymap.Keymap.size(), 3u);
}

TEST(KeymapStoreTest, RefusedSizesLeaveTheTableAsItWas) {
  struct TCase {
    int32_t Layers, Cells;
    std::string Message;
  };
  // The layer limit is tested before the total. In the last case both sizes are allowed alone, but
  // 256 x 4097 is 1048832 cells, 256 too many.
  const TCase cases[] = {
      {-1, 96, "範囲チェックエラー"},
      {3, -1, "範囲チェックエラー"},
      {257, 1, "NUM_OF_LAYER = 257 exceeds the limit of 256"},
      {1, 65537, "KEYMAP_SIZE = 65537 exceeds the limit of 65536"},
      {100000, 100000, "NUM_OF_LAYER = 100000 exceeds the limit of 256"},
      {256, 4097, "keymap of 256 x 4097 cells exceeds the limit of 1048576 cells"},
  };
  for (const TCase& c : cases) {
    TWyKeymap keymap;
    keymap.Keymap = Numbered(3, 96);
    try {
      keymap.ResizeKeymap(c.Layers, c.Cells);
      ADD_FAILURE() << c.Layers << " x " << c.Cells << " accepted";
    } catch (const ERangeError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_EQ(keymap.Keymap, Numbered(3, 96));
  }
}

TEST(KeymapStoreTest, LargestAllowedTableIsAccepted) {
  TWyKeymap keymap;
  // 1048576 / 256 is 4096 cells per layer, exactly at the total limit.
  keymap.ResizeKeymap(KEYMAP_MAX_LAYERS, KEYMAP_MAX_CELLS / KEYMAP_MAX_LAYERS);
  EXPECT_EQ(keymap.Keymap.size(), static_cast<size_t>(KEYMAP_MAX_LAYERS));
}
