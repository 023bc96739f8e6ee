// Undo and redo of keymap edits without a window: each kind of edit is made on a session,
// undone and redone, and the session's keymap, view, layout and dictionary compared.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "device/tests/FakeUniCom.h"
#include "keymap/WyKeymap.h"
#include "keymap/tests/RecordingLines.h"
#include "keys/WyKeyPainter.h"
#include "runtime/WySysUtils.h"
#include "session/WyKeyboardSession.h"

namespace {

// Shared ownership keeps each edit alive after EditMade returns, so a test can count the edits and
// call Undo and Redo on them later.
struct TRecordingListener : TWyKeyboardSessionListener {
  void EditMade(std::shared_ptr<TWyKeymapEdit> edit) override { Edits.push_back(std::move(edit)); }
  std::vector<std::shared_ptr<TWyKeymapEdit>> Edits;
};

// What an edit may change, in one comparable value.
struct TSnapshot {
  TWyKeymapTable Rows;
  // Compared apart from Rows, because NUM_OF_LAYER is a field of its own beside the table.
  int32_t Layers = 0;
  std::vector<uint8_t> View;
  std::vector<TPointF> Positions;
  std::vector<std::string> Dict;
  // The defaulted comparison takes in every member, so a field added here joins all the before and
  // after checks without more code.
  bool operator==(const TSnapshot&) const = default;
};

class KeymapEditTest : public testing::Test {
 protected:
  void SetUp() override {
    session.LoadEmbeddedData("");
    channel->Ports = {"Keyboard (COM200)"};
  }

  // Copies everything by value, so edits made to the session later cannot alter a snapshot already
  // taken.
  TSnapshot Snapshot() {
    TSnapshot s{session.Keymap().Keymap, session.Keymap().NUM_OF_LAYER, {}, {}, {}};
    for (const auto& key : session.KeyPainter().Objects) {
      s.View.push_back(key->Code);
      s.Positions.push_back(key->Position);
    }
    s.Dict.assign(session.KeycodeDictText().begin(), session.KeycodeDictText().end());
    return s;
  }

  // A project whose layer 0 is all 0x04 and whose first key sits elsewhere.
  std::string OtherProject() {
    // The load case expects the edit text "Load orvane-edit-other.kmp", so this file name and that
    // text must change together.
    const auto file = std::filesystem::temp_directory_path() / "orvane-edit-other.kmp";
    TRecordingLines other_log;
    TRecordingListener other_listener;
    TWyKeyboardSession other(std::make_unique<TFakeUniCom>(channel), other_log, other_listener);
    other.LoadEmbeddedData("");
    // The whole row is replaced, which makes layer 0 differ from the embedded one. With the moved
    // key and the extra dictionary line below, loading this file changes the keymap, the layout
    // and the dictionary at once.
    other.Keymap().Keymap[0].assign(other.Keymap().KEYMAP_SIZE, 0x04);
    other.KeyPainter().Objects[0]->Position = {20, 20};
    other.KeycodeDictText().Add("KC_EXTRA, 0xF0, X");
    other.SaveProject(file.string());
    return file.string();
  }

  // The session's initializer uses the channel, the log and the listener, so they must be declared
  // before it; they are then also destroyed after it.
  std::shared_ptr<TFakeChannelState> channel = std::make_shared<TFakeChannelState>();
  TRecordingLines log;
  TRecordingListener listener;
  TWyKeyboardSession session{std::make_unique<TFakeUniCom>(channel), log, listener};
};

// The cases run in order on one session. Each ends with Redo, so its changed state is the starting
// state of the next, and reordering them changes what each one starts from.
TEST_F(KeymapEditTest, EachEditIsUndoneAndRedoneWhole) {
  const std::string project = OtherProject();
  ASSERT_TRUE(session.Open(channel->Ports[0], 1));
  // This reply puts the session on layer 1, the layer named in the text expected of the read case.
  session.HandleReply({"LAYER", "OK", "LAYER 1"}, 1);
  struct TCase {
    const char* name;
    TWyKeymapEditKind kind;
    std::string text;
    std::function<void()> edit;
  };
  const TCase cases[] = {
      {"assign", ekAssign, "Assign KC_B",
       [&] {
         session.KeyPainter().SelectedKey = session.KeyPainter().Objects[3].get();
         session.AssignKeycode("KC_B, 0x05, B");
       }},
      {"copy into the view", ekCopy, "Copy layer 2 into the view",
       [&] { session.CopyLayerIntoView(2); }},
      {"read from the keyboard", ekRead, "Read layer 1 from the keyboard",
       [&] {
         // 192 digits are 96 keys of two digits each, so every key of the layer reads as 0xAA.
         session.HandleReply({"KMS?", std::string(192, 'A')}, 1);
       }},
      {"load a project", ekLoad, "Load orvane-edit-other.kmp",
       [&] { session.LoadProject(project); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that the count of one below speaks of this case alone.
    listener.Edits.clear();
    const TSnapshot before = Snapshot();
    c.edit();
    const TSnapshot after = Snapshot();
    // An edit that changed nothing would pass the undo and redo checks without proving anything,
    // so the case stops here if the two states are equal.
    ASSERT_NE(after, before);
    ASSERT_EQ(listener.Edits.size(), 1u);
    const TWyKeymapEdit& edit = *listener.Edits[0];
    EXPECT_EQ(edit.Kind(), c.kind);
    EXPECT_EQ(edit.Text(), c.text);

    edit.Undo();
    EXPECT_EQ(Snapshot(), before);
    edit.Redo();
    EXPECT_EQ(Snapshot(), after);
  }
  std::filesystem::remove(project);
}

// Undo never talks to the keyboard, and an edit of another layer goes back into the store
// while the view keeps showing the layer on screen.
TEST_F(KeymapEditTest, UndoOfAnotherLayerChangesTheStoreOnly) {
  ASSERT_TRUE(session.Open(channel->Ports[0], 0));
  session.KeyPainter().SelectedKey = session.KeyPainter().Objects[0].get();
  // A copy and not a reference, since the assignment below overwrites the first cell of this row.
  const std::vector<uint8_t> row0 = session.Keymap().Keymap[0];
  session.AssignKeycode("KC_B, 0x05, B");
  ASSERT_EQ(session.Keymap().Keymap[0][0], 0x05);

  session.HandleReply({"LAYER", "OK", "LAYER 1"}, 1);  // now on layer 1
  const TSnapshot on_layer1 = Snapshot();
  listener.Edits[0]->Undo();
  EXPECT_EQ(session.Keymap().Keymap[0], row0);
  // Only row 0 may return to its old codes. The view, positions, dictionary and other rows must
  // stay as they were on layer 1.
  TSnapshot expected = on_layer1;
  expected.Rows[0] = row0;
  EXPECT_EQ(Snapshot(), expected);
  // Sent covers the whole test, so the assignment must have sent nothing either.
  EXPECT_TRUE(channel->Sent.empty());
}

// Connecting to a keyboard that holds what Orvane holds, or assigning a key the code it
// has, leaves nothing to undo and the project unchanged.
TEST_F(KeymapEditTest, ChangeThatChangesNothingIsNoEdit) {
  ASSERT_TRUE(session.Open(channel->Ports[0], 1));
  session.HandleReply({"LAYER", "OK", "LAYER 1"}, 1);
  // Spells the stored row as a keyboard would send it, two hex digits a key, so that the reply
  // below equals what the session already holds.
  std::string row1;
  for (uint8_t code : session.Keymap().Keymap[1]) {
    row1 += IntToHex(code, 2);
  }
  session.ShowCurrentLayer();
  session.HandleReply({"KMS?", row1}, 1);
  session.CopyLayerIntoView(1);
  session.KeyPainter().SelectedKey = session.KeyPainter().Objects[0].get();
  // The key's present code is assigned back under another name. A code of 0x29, for example, gives
  // "KC_SAME, 0x29": the code decides whether there is an edit, not the name.
  const uint32_t code = session.KeyPainter().Objects[0]->Code;
  session.AssignKeycode("KC_SAME, 0x" + IntToHex(code, 2));
  EXPECT_TRUE(listener.Edits.empty());

  // The counterpart: 96 keys of 0x00 do differ, and the one edit shows that the empty list above
  // did not come from a listener that hears nothing.
  session.HandleReply({"KMS?", std::string(192, '0')}, 1);
  EXPECT_EQ(listener.Edits.size(), 1u);
}

TEST_F(KeymapEditTest, FailedChangeIsNoEdit) {
  ASSERT_TRUE(session.Open(channel->Ports[0], 0));
  // The first pair is good hex but the second is not, and four digits are far too few for 96 keys.
  EXPECT_THROW(session.HandleReply({"KMS?", "00ZZ"}, 0), Exception);
  session.KeyPainter().SelectedKey = session.KeyPainter().Objects[0].get();
  EXPECT_THROW(session.AssignKeycode("KC_B"), Exception);
  const auto bad = std::filesystem::temp_directory_path() / "orvane-edit-bad.kmp";
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // LoadProject opens it. The entry fails on "abc", which stands where a number belongs.
  std::ofstream(bad) << "[KeyPos]\nCount=1\n0=-1,abc,5,1,1\n";
  EXPECT_THROW(session.LoadProject(bad.string()), Exception);
  std::filesystem::remove(bad);
  EXPECT_TRUE(listener.Edits.empty());
}

}  // namespace
