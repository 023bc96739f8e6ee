// Undo and redo in the window, editing without the mouse, the key tooltip, drag and drop
// from the keycode list, and the question before unsaved changes are lost.

#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUndoStack>

#include "app/WyKeyboardView.h"
#include "app/tests/AppTestSupport.h"
#include "runtime/WySysUtils.h"

namespace {

class EditingComfortTest : public testing::Test {
 protected:
  void SetUp() override {
    form->RunFileDialog = [this](QFileDialog&) { return chosen; };
    form->AskToSaveChanges = [this] {
      ++questions;
      return answer;
    };
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  TWyKeyPainter& painter() { return TForm1Access::KeyPainter(*form); }
  TWyKeymap& keymap() { return TForm1Access::Keymap(*form); }
  int Selected() {
    for (int i = 0; i < static_cast<int>(painter().Objects.size()); ++i) {
      if (painter().Objects[i].get() == painter().SelectedKey) {
        return i;
      }
    }
    return -1;
  }
  int RowOf(const char* line_start) {
    for (int row = 0; row < form->lbKeycode->count(); ++row) {
      if (form->lbKeycode->item(row)->text().startsWith(QString::fromUtf8(line_start))) {
        return row;
      }
    }
    return -1;
  }
  QPoint KeyCentre(int index) { return KeyArea(*form, index).center().toPoint(); }
  // A point of key `index` off its label, where the tint shows.
  QPoint KeyCorner(int index) {
    const TRectF rect = painter().GetKeyRect(*painter().Objects[index]);
    return DrawingPoint(*form, {rect.Left + 6, rect.Top + 6});
  }
  QColor PixelAt(QPoint at) { return form->PaintBox1->grab().toImage().pixelColor(at); }
  // Selects key 0 and assigns the keycode list line that starts with `line_start`.
  void AssignToFirstKey(const char* line_start) {
    QTest::mouseClick(form->PaintBox1, Qt::LeftButton, {}, KeyCentre(0));
    form->lbKeycode->setCurrentRow(RowOf(line_start));
    QTest::keyClick(form->lbKeycode, Qt::Key_Return);
  }
  std::string Status() const { return form->StatusLine->text().toStdString(); }

  std::shared_ptr<TFakeChannelState> channel = std::make_shared<TFakeChannelState>();
  std::unique_ptr<TForm1> form = MakeForm(channel);
  TErrorRecorder errors;
  QTemporaryDir dir;
  std::optional<std::string> chosen;
  QMessageBox::StandardButton answer = QMessageBox::Cancel;
  int questions = 0;
};

TEST_F(EditingComfortTest, UndoAndRedoAssignmentsWithTheStandardKeys) {
  const uint8_t original = keymap().Keymap[0][0];
  EXPECT_EQ(Status(), "Project: embedded keymap");
  AssignToFirstKey("KC_A\t");
  AssignToFirstKey("KC_B\t");
  ASSERT_EQ(keymap().Keymap[0][0], 0x42);
  EXPECT_EQ(Status(), "Project: embedded keymap*");

  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(keymap().Keymap[0][0], 0x41);
  EXPECT_EQ(painter().Objects[0]->Code, 0x41);
  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(keymap().Keymap[0][0], original);
  EXPECT_EQ(Status(), "Project: embedded keymap");
  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(keymap().Keymap[0][0], 0x41);
  QTest::keyClick(form.get(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(keymap().Keymap[0][0], 0x42);
  EXPECT_TRUE(channel->Sent.empty());
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(EditingComfortTest, CopyFromIsUndoneAndLayerSwitchesAreNot) {
  keymap().Keymap[2][0] = 0x77;
  form->spinCopy->setValue(2);
  form->btnCopyClick();  // the command panel is disabled while not connected
  ASSERT_EQ(painter().Objects[0]->Code, 0x77);
  form->UndoStack->undo();
  EXPECT_EQ(painter().Objects[0]->Code, keymap().Keymap[0][0]);
  EXPECT_EQ(form->UndoStack->count(), 1);
}

TEST_F(EditingComfortTest, ArrowsHomeEndAndEnterWorkOnTheDrawing) {
  form->PaintBox1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form->PaintBox1, Qt::Key_Home);
  EXPECT_EQ(Selected(), 0);
  QTest::keyClick(form->PaintBox1, Qt::Key_Right);
  EXPECT_EQ(Selected(), 1);
  QTest::keyClick(form->PaintBox1, Qt::Key_Down);
  const TWyKey& below = *painter().Objects[Selected()];
  EXPECT_GT(below.Position.Y, painter().Objects[1]->Position.Y);
  QTest::keyClick(form->PaintBox1, Qt::Key_Up);
  EXPECT_EQ(Selected(), 1);
  QTest::keyClick(form->PaintBox1, Qt::Key_End);
  const int last = Selected();
  EXPECT_GT(last, 1);

  form->lbKeycode->setCurrentRow(RowOf("KC_A\t"));
  form->PaintBox1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form->PaintBox1, Qt::Key_Return);
  EXPECT_EQ(keymap().Keymap[0][last], 0x41);
}

TEST_F(EditingComfortTest, FindFocusesTheFilterAndDownAndEnterAssign) {
  QTest::mouseClick(form->PaintBox1, Qt::LeftButton, {}, KeyCentre(0));
  QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(form->Edit2->hasFocus());
  QTest::keyClicks(form->Edit2, "kc_b");
  QTest::keyClick(form->Edit2, Qt::Key_Return);
  EXPECT_EQ(keymap().Keymap[0][0], 0x42);  // the first line the filter shows

  QTest::keyClick(form->Edit2, Qt::Key_Down);
  EXPECT_TRUE(form->lbKeycode->hasFocus());
  EXPECT_EQ(form->lbKeycode->currentRow(), 0);
}

TEST_F(EditingComfortTest, TooltipNamesTheKeysCodeAndTheKeyUnderThePointerIsTinted) {
  painter().Objects[0]->Code = 0x41;
  const QPoint centre = KeyCentre(0);
  QHelpEvent help(QEvent::ToolTip, centre, form->PaintBox1->mapToGlobal(centre));
  QCoreApplication::sendEvent(form->PaintBox1, &help);
  const std::string expected = painter().FindKeycode(0x41)->KC_XX + " 0x41";
  EXPECT_EQ(QToolTip::text().toStdString(), expected);

  const QColor before = PixelAt(KeyCorner(0));
  QTest::mouseMove(form->PaintBox1, KeyCorner(0));
  EXPECT_NE(PixelAt(KeyCorner(0)), before);
}

// Drags arrive through Qt's dispatch, which hands moves and the drop only to a widget that
// took the drag on entry; every way onto a key crosses a gap between keys first.
TEST_F(EditingComfortTest, KeycodeLineDraggedInOverAGapIsDroppedOnTheKeyUnderThePointer) {
  QMimeData data;
  data.setData(TKeyboardView::DropMimeType, "KC_C,\t0x43,\tC");
  QWidget* view = form->PaintBox1;
  const QPoint gap = DrawingPoint(*form, {87, 50});  // between key 0 and key 1
  const QPoint key1 = KeyCentre(1);
  const QColor untinted = PixelAt(KeyCorner(1));
  const auto table = keymap().Keymap;

  QDragEnterEvent enter(gap, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(view, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDragMoveEvent onto_key(KeyCorner(1), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(view, &onto_key);
  EXPECT_TRUE(onto_key.isAccepted());
  EXPECT_NE(PixelAt(KeyCorner(1)), untinted);  // the key it would land on
  QDragMoveEvent back_over_gap(gap, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(view, &back_over_gap);
  EXPECT_FALSE(back_over_gap.isAccepted());
  EXPECT_EQ(PixelAt(KeyCorner(1)), untinted);
  QDragMoveEvent onto_key_again(key1, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(view, &onto_key_again);
  QDropEvent drop(key1, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(view, &drop);

  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(keymap().Keymap[0][1], 0x43);
  EXPECT_EQ(Selected(), 1);
  form->UndoStack->undo();
  EXPECT_EQ(keymap().Keymap, table);
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(EditingComfortTest, DropOffTheKeysOrOfOtherDataChangesNothing) {
  QWidget* view = form->PaintBox1;
  const QPoint gap = DrawingPoint(*form, {87, 50});
  const auto table = keymap().Keymap;
  QMimeData line;
  line.setData(TKeyboardView::DropMimeType, "KC_C,\t0x43,\tC");
  QDragEnterEvent enter(KeyCentre(1), Qt::CopyAction, &line, Qt::LeftButton, {});
  QApplication::sendEvent(view, &enter);
  QDropEvent dropped_on_gap(gap, Qt::CopyAction, &line, Qt::LeftButton, {});
  QApplication::sendEvent(view, &dropped_on_gap);
  EXPECT_FALSE(dropped_on_gap.isAccepted());

  QMimeData text;
  text.setText(QStringLiteral("KC_C,\t0x43,\tC"));
  QDragEnterEvent other(KeyCentre(1), Qt::CopyAction, &text, Qt::LeftButton, {});
  QApplication::sendEvent(view, &other);
  EXPECT_FALSE(other.isAccepted());
  EXPECT_EQ(keymap().Keymap, table);

  // The list hands its line over in the form the drawing takes.
  QListWidget& list = *form->lbKeycode;
  QListWidgetItem* item = list.item(RowOf("KC_A\t"));
  std::unique_ptr<QMimeData> data(list.model()->mimeData({list.indexFromItem(item)}));
  EXPECT_EQ(data->data(TKeyboardView::DropMimeType).toStdString(), item->text().toStdString());
}

TEST_F(EditingComfortTest, ClosingWithUnsavedChangesAsks) {
  EXPECT_TRUE(form->close());  // nothing changed: no question
  EXPECT_EQ(questions, 0);
  form->show();
  AssignToFirstKey("KC_A\t");

  answer = QMessageBox::Cancel;
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());

  answer = QMessageBox::Save;
  chosen = std::nullopt;  // the save dialog cancelled: stays open
  EXPECT_FALSE(form->close());
  chosen = (dir.path() + "/saved.kmp").toStdString();
  EXPECT_TRUE(form->close());
  EXPECT_TRUE(QFile::exists(dir.path() + "/saved.kmp"));
  EXPECT_EQ(Status(), "Project: saved.kmp");
  EXPECT_EQ(questions, 3);

  form->show();
  AssignToFirstKey("KC_B\t");
  answer = QMessageBox::Discard;
  EXPECT_TRUE(form->close());
}

TEST_F(EditingComfortTest, CtrlSSavesCtrlOLoadsAndCtrlQClosesAfterAsking) {
  AssignToFirstKey("KC_A\t");
  chosen = (dir.path() + "/keys.kmp").toStdString();
  QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(QFile::exists(dir.path() + "/keys.kmp"));
  EXPECT_EQ(Status(), "Project: keys.kmp");

  AssignToFirstKey("KC_B\t");
  answer = QMessageBox::Discard;
  QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(keymap().Keymap[0][0], 0x41);  // KC_A, as saved
  EXPECT_EQ(Status(), "Project: keys.kmp");

  AssignToFirstKey("KC_B\t");
  answer = QMessageBox::Cancel;
  QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(questions, 2);
  EXPECT_TRUE(form->isVisible());
  answer = QMessageBox::Discard;
  QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(questions, 3);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(EditingComfortTest, LoadingWithUnsavedChangesAsksAndCancelKeepsEverything) {
  chosen = (dir.path() + "/first.kmp").toStdString();
  QTest::mouseClick(form->btnSaveToFile, Qt::LeftButton);
  AssignToFirstKey("KC_A\t");
  const auto table = keymap().Keymap;

  answer = QMessageBox::Cancel;
  QTest::mouseClick(form->btnLoadFromFile, Qt::LeftButton);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(keymap().Keymap, table);
  EXPECT_EQ(Status(), "Project: first.kmp*");

  answer = QMessageBox::Discard;
  QTest::mouseClick(form->btnLoadFromFile, Qt::LeftButton);
  EXPECT_NE(keymap().Keymap, table);
  EXPECT_EQ(Status(), "Project: first.kmp");
  // The load itself can be undone.
  form->UndoStack->undo();
  EXPECT_EQ(keymap().Keymap, table);
  EXPECT_EQ(Status(), "Project: first.kmp*");
}

}  // namespace
