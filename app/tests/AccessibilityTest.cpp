// The window as assistive technology sees it through Qt's accessibility interfaces: the
// keyboard drawing as a list of its keys, which key has the focus and what it is called
// while the user works with the keyboard alone, and a name on every control. (The events
// a screen reader announces need the platform's bridge, which the offscreen platform
// lacks: app/tests/screen-reader.py checks them through AT-SPI.)

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAccessibleEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaEnum>
#include <QTest>
#include <QUndoStack>
#include <string>
#include <vector>

#include "app/WyKeyAccessible.h"
#include "app/WyKeyboardView.h"
#include "app/tests/AppTestSupport.h"

namespace {

class AccessibilityTest : public testing::Test {
 protected:
  void SetUp() override {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    drawing = QAccessible::queryAccessibleInterface(form->PaintBox1);
    ASSERT_NE(drawing, nullptr);
  }

  TWyKeyPainter& painter() { return TForm1Access::KeyPainter(*form); }
  QString KeyName(int item) { return drawing->child(item)->text(QAccessible::Name); }
  // The drawing's item that has the accessible focus; -1 for the drawing itself.
  int FocusedItem() {
    QAccessibleInterface* focused = drawing->focusChild();
    return focused == drawing ? -1 : drawing->indexOfChild(focused);
  }
  std::vector<int> SelectedItems() {
    std::vector<int> selected;
    for (int item = 0; item < drawing->childCount(); ++item) {
      if (drawing->child(item)->state().selected) {
        selected.push_back(item);
      }
    }
    return selected;
  }

  std::shared_ptr<TFakeChannelState> channel = std::make_shared<TFakeChannelState>();
  std::unique_ptr<TForm1> form = MakeForm(channel);
  QAccessibleInterface* drawing = nullptr;
};

TEST_F(AccessibilityTest, TheDrawingIsAListWithOneItemPerVisibleKey) {
  EXPECT_EQ(drawing->role(), QAccessible::List);
  EXPECT_EQ(drawing->text(QAccessible::Name), "Keyboard, layer 0, 96 keys");
  ASSERT_EQ(drawing->childCount(), 96);
  QAccessibleInterface* esc = drawing->child(1);
  EXPECT_EQ(esc->role(), QAccessible::ListItem);
  EXPECT_EQ(esc->text(QAccessible::Name), "ESC, KC_ESC 0xB1");
  EXPECT_EQ(esc->parent(), drawing);
  EXPECT_EQ(drawing->indexOfChild(esc), 1);
  EXPECT_EQ(drawing->child(1), esc) << "one interface per key, asked for again";
  EXPECT_TRUE(esc->state().selectable);
  EXPECT_FALSE(esc->state().selected);
  // Where the key is drawn, and the key found there.
  EXPECT_TRUE(drawing->rect().contains(esc->rect()));
  EXPECT_EQ(drawing->childAt(esc->rect().center().x(), esc->rect().center().y()), esc);

  // The layer on screen, as the keyboard's reply to LAYER makes it.
  TForm1Access::Session(*form).SelectShownLayer(1);
  EXPECT_EQ(drawing->text(QAccessible::Name), "Keyboard, layer 1, 96 keys");

  painter().Objects[5]->Visible = false;
  form->PaintBox1->KeysChanged(1);
  EXPECT_EQ(drawing->childCount(), 95);
  EXPECT_EQ(drawing->text(QAccessible::Name), "Keyboard, layer 1, 95 keys");
  EXPECT_EQ(KeyName(5), TKeyAccessible::KeyName(painter(), *painter().Objects[6]));
}

TEST_F(AccessibilityTest, AKeyIsNamedAsItReadsAndByItsCode) {
  struct TCase {
    uint8_t Code;
    const char* Name;
  } cases[] = {
      {0x71, "Q, KC_Q 0x71"},
      {0x00, "■, KC_NONE 0x00"},
      {0xC1, "Caps Lock, KC_CAPS_LOCK 0xC1"},  // two lines on the key
      {0xFE, "★未, 0xFE (no keycode name)"},   // no catalog entry
  };
  ASSERT_EQ(painter().FindKeycode(0xFE), nullptr);
  for (const TCase& c : cases) {
    painter().Objects[0]->Code = c.Code;
    EXPECT_EQ(KeyName(0).toStdString(), c.Name);
  }
}

TEST_F(AccessibilityTest, ArrowKeysMoveTheAccessibleFocusWithTheSelection) {
  QTest::keyClick(form.get(), Qt::Key_Tab);
  for (int tabs = 0; tabs < 40 && !form->PaintBox1->hasFocus(); ++tabs) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  ASSERT_TRUE(form->PaintBox1->hasFocus()) << "Tab reaches the drawing";
  EXPECT_EQ(FocusedItem(), -1) << "the drawing itself, no key being selected";
  EXPECT_TRUE(drawing->state().focused);

  struct TStep {
    Qt::Key Key;
    int Item;
    const char* Name;
  } steps[] = {{Qt::Key_Right, 0, "■, KC_NONE 0x00"},
               {Qt::Key_Right, 1, "ESC, KC_ESC 0xB1"},
               {Qt::Key_End, 95, nullptr},
               {Qt::Key_Home, 0, "■, KC_NONE 0x00"}};
  for (const TStep& step : steps) {
    QTest::keyClick(form->PaintBox1, step.Key);
    ASSERT_EQ(FocusedItem(), step.Item) << QTest::toString(step.Key);
    QAccessibleInterface* key = drawing->child(step.Item);
    EXPECT_TRUE(key->state().focused);
    EXPECT_TRUE(key->state().selected);
    EXPECT_EQ(SelectedItems(), std::vector<int>{step.Item});
    if (step.Name != nullptr) {
      EXPECT_EQ(key->text(QAccessible::Name).toStdString(), step.Name);
    }
  }

  // Elsewhere the key stays selected but loses the focus; back in the drawing it has it.
  QTest::keyClick(form->PaintBox1, Qt::Key_Tab);
  EXPECT_FALSE(drawing->state().focused);
  EXPECT_FALSE(drawing->child(0)->state().focused);
  EXPECT_TRUE(drawing->child(0)->state().selected);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_TRUE(form->PaintBox1->hasFocus());
  EXPECT_EQ(FocusedItem(), 0);
}

// By keyboard alone: the line chosen with the filter and Down, then Enter on the key; undo;
// then Enter in the filter box.
TEST_F(AccessibilityTest, AKeyIsCalledByItsNewCodeOnceAssigned) {
  form->PaintBox1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form->PaintBox1, Qt::Key_Right);
  QTest::keyClick(form->PaintBox1, Qt::Key_Right);  // key 1, ESC
  QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(form->Edit2, "0x71");
  QTest::keyClick(form->Edit2, Qt::Key_Down);
  QTest::keyClick(form->lbKeycode, Qt::Key_Tab, Qt::ShiftModifier);
  QTest::keyClick(form->Edit2, Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_TRUE(form->PaintBox1->hasFocus());
  QTest::keyClick(form->PaintBox1, Qt::Key_Return);
  EXPECT_EQ(KeyName(1), "Q, KC_Q 0x71");
  EXPECT_EQ(FocusedItem(), 1);

  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(KeyName(1), "ESC, KC_ESC 0xB1");

  QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(form->Edit2, "0x61");
  QTest::keyClick(form->Edit2, Qt::Key_Return);
  EXPECT_EQ(KeyName(1), "A, KC_A 0x61");
}

// A keycode line is read as its columns, apart by commas, not as the tabs that line them up.
TEST_F(AccessibilityTest, KeycodeLinesAreReadColumnByColumn) {
  QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(form->Edit2, "KC_NONE");
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form->lbKeycode);
  ASSERT_GE(list->childCount(), 1);
  EXPECT_EQ(list->child(0)->text(QAccessible::Name), "KC_NONE, 0x00 ■");
  EXPECT_EQ(form->lbKeycode->item(0)->text(), "KC_NONE\t\t0x00 ■");  // as drawn, lined up
}

// Every object in the window's accessible tree that takes the focus has a name; the
// names of the controls without a caption are checked through AT-SPI.
void ExpectNamedWhereFocusable(QAccessibleInterface* accessible, const std::string& path) {
  const char* role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(accessible->role());
  const std::string here = path + "/" + (role != nullptr ? role : "?");
  const QAccessible::State state = accessible->state();
  if (state.focusable && !state.invisible) {
    EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << here;
  }
  for (int index = 0; index < accessible->childCount(); ++index) {
    ExpectNamedWhereFocusable(accessible->child(index), here);
  }
}

TEST_F(AccessibilityTest, EveryControlTheKeyboardReachesHasAName) {
  ExpectNamedWhereFocusable(QAccessible::queryAccessibleInterface(form.get()), "");
}

}  // namespace
