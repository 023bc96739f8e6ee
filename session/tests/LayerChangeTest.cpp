// Layers rearranged: the rows each change gives on a small table, the errors that leave the
// rows as they were, and on a session the change undone and redone as one step whose rows
// are written back as edited rows are.

#include <gtest/gtest.h>

#include <algorithm>

#include "device/tests/FakeUniCom.h"
#include "keymap/tests/RecordingLines.h"
#include "keys/WyKeyPainter.h"
#include "runtime/WyExceptions.h"
#include "session/WyKeyboardSession.h"
#include "session/WyLayerChange.h"

namespace {

// Four layers of two keys, each key naming its layer, and the default rows beside them.
const TWyKeymapTable kRows = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
const TWyKeymapTable kDefaults = {{9, 8}, {7, 6}, {5, 4}, {3, 2}};

using K = TWyLayerChangeKind;

TEST(LayerChange, EachChangeGivesTheRowsAndNamesThoseItChanged) {
  struct TCase {
    TWyLayerChange change;
    TWyKeymapTable rows;
    std::vector<int32_t> changed;
    const char* text;
  };
  const TCase cases[] = {
      {{K::Swap, 1, 2}, {{1, 1}, {3, 3}, {2, 2}, {4, 4}}, {1, 2}, "Swap layers 1 and 2"},
      {{K::Swap, 2, 2}, kRows, {}, "Swap layers 2 and 2"},
      {{K::Move, 3, 1}, {{1, 1}, {4, 4}, {2, 2}, {3, 3}}, {1, 2, 3}, "Move layer 3 to 1"},
      {{K::Move, 0, 3}, {{2, 2}, {3, 3}, {4, 4}, {1, 1}}, {0, 1, 2, 3}, "Move layer 0 to 3"},
      {{K::Move, 1, 2}, {{1, 1}, {3, 3}, {2, 2}, {4, 4}}, {1, 2}, "Move layer 1 to 2"},
      {{K::Copy, 0, 3}, {{1, 1}, {2, 2}, {3, 3}, {1, 1}}, {3}, "Copy layer 0 onto layer 3"},
      {{K::Clear, 2, 0}, {{1, 1}, {2, 2}, {0, 0}, {4, 4}}, {2}, "Clear layer 2"},
      {{K::Reset, 2, 0},
       {{1, 1}, {2, 2}, {5, 4}, {4, 4}},
       {2},
       "Reset layer 2 to the firmware's default"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    TWyKeymapTable rows = kRows;
    EXPECT_EQ(ApplyLayerChange(rows, c.change, kDefaults), c.changed);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(LayerChangeText(c.change), c.text);
  }
}

TEST(LayerChange, ALayerThatIsNotThereChangesNothing) {
  struct TCase {
    TWyLayerChange change;
    TWyKeymapTable defaults;
    const char* message;
  };
  const TCase cases[] = {
      {{K::Swap, 1, 4}, kDefaults, "layer 4 does not exist: the keymap has 4 layers"},
      {{K::Move, -1, 0}, kDefaults, "layer -1 does not exist: the keymap has 4 layers"},
      {{K::Reset, 3, 0},
       {{9, 8}},
       "layer 3 does not exist: the firmware's default keymap has 1 layer"},
      {{K::Reset, 0, 0},
       {{9, 8, 7}},
       "the firmware's default keymap has 3 keys a layer, this keymap 2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.message);
    TWyKeymapTable rows = kRows;
    try {
      ApplyLayerChange(rows, c.change, c.defaults);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(rows, kRows);
  }
}

TEST(LayerChange, CommandWordsNameTheChange) {
  EXPECT_EQ(LayerChangeOf("move", {3, 1}).Kind, K::Move);
  EXPECT_EQ(LayerChangeOf("move", {3, 1}).Other, 1);
  EXPECT_EQ(LayerChangeOf("reset", {2}).Layer, 2);
  EXPECT_THROW(LayerChangeOf("rotate", {1, 2}), Exception);
  EXPECT_THROW(LayerChangeOf("swap", {1}), Exception);
  EXPECT_THROW(LayerChangeOf("clear", {1, 2}), Exception);
}

struct TRecordingListener : TWyKeyboardSessionListener {
  void EditMade(std::shared_ptr<TWyKeymapEdit> edit) override { Edits.push_back(std::move(edit)); }
  std::vector<std::shared_ptr<TWyKeymapEdit>> Edits;
};

// A session on the built-in keyboard whose rows each hold their layer's own code.
struct TLayeredSession {
  TLayeredSession() {
    session.LoadEmbeddedData("");
    Defaults = session.Keymap().Keymap;
    auto& rows = session.Keymap().Keymap;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      rows[i].assign(rows[i].size(), static_cast<uint8_t>(0x10 + i));
    }
    session.ShowCurrentLayer();
  }

  std::vector<uint8_t> View() const {
    std::vector<uint8_t> codes;
    for (const auto& key : session.KeyPainter().Objects) {
      codes.push_back(key->Code);
    }
    codes.resize(session.Keymap().KEYMAP_SIZE);
    return codes;
  }

  std::shared_ptr<TFakeChannelState> channel = std::make_shared<TFakeChannelState>();
  TRecordingLines log;
  TRecordingListener listener;
  TWyKeyboardSession session{std::make_unique<TFakeUniCom>(channel), log, listener};
  TWyKeymapTable Defaults;  // the rows of the built-in keymap.h
};

// Each change is one edit: undo gives back every row and the view, redo the change, and
// the rows it touched are written back on a layer change, as edited rows are.
TEST(LayerChangeSession, OneUndoableStepWhoseRowsAreWrittenBack) {
  const TWyLayerChange changes[] = {
      {K::Swap, 0, 1}, {K::Move, 2, 0}, {K::Copy, 2, 0}, {K::Clear, 0, 0}, {K::Reset, 1, 0}};
  for (const TWyLayerChange& change : changes) {
    SCOPED_TRACE(LayerChangeText(change));
    TLayeredSession s;
    TWyKeyboardSession& session = s.session;
    const TWyKeymapTable original = session.Keymap().Keymap;
    ASSERT_GE(original.size(), 3u);
    TWyKeymapTable rows = original;
    const std::vector<int32_t> changed = ApplyLayerChange(rows, change, s.Defaults);
    ASSERT_FALSE(changed.empty());

    session.ChangeLayers(change);
    ASSERT_EQ(s.listener.Edits.size(), 1u);
    EXPECT_EQ(session.Keymap().Keymap, rows);
    EXPECT_EQ(s.View(), rows[0]);
    for (int32_t layer = 0; layer < static_cast<int32_t>(rows.size()); ++layer) {
      const bool touched = std::find(changed.begin(), changed.end(), layer) != changed.end();
      EXPECT_EQ(session.View().RowWritable(layer), touched) << "layer " << layer;
    }

    s.listener.Edits[0]->Undo();
    EXPECT_EQ(session.Keymap().Keymap, original);
    EXPECT_EQ(s.View(), original[0]);
    s.listener.Edits[0]->Redo();
    EXPECT_EQ(session.Keymap().Keymap, rows);
    EXPECT_EQ(s.View(), rows[0]);
    EXPECT_TRUE(s.channel->Sent.empty());
  }
}

TEST(LayerChangeSession, AChangeThatMovesNothingIsNoEdit) {
  TLayeredSession s;
  s.session.ChangeLayers({K::Swap, 1, 1});
  s.session.ChangeLayers({K::Copy, 1, 1});
  EXPECT_TRUE(s.listener.Edits.empty());
  EXPECT_FALSE(s.session.View().RowWritable(1));
}

}  // namespace
