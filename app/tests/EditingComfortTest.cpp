// Undo and redo in the window, editing without the mouse, the key tooltip, drag and drop
// from the keycode list, and the question before unsaved changes are lost.

#include <gtest/gtest.h>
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

#include "app/WyPaintBox.h"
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
  // Selects key 0 and assigns the keycode list line that starts with `line_start`.
  void AssignToFirstKey(const char* line_start) {
    QTest::mouseClick(form->PaintBox1, Qt::LeftButton, {}, {50, 50});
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
  QTest::mouseClick(form->PaintBox1, Qt::LeftButton, {}, {50, 50});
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
  QHelpEvent help(QEvent::ToolTip, {50, 50}, form->PaintBox1->mapToGlobal(QPoint(50, 50)));
  QCoreApplication::sendEvent(form->PaintBox1, &help);
  const std::string expected = painter().FindKeycode(0x41)->KC_XX + " 0x41";
  EXPECT_EQ(QToolTip::text().toStdString(), expected);

  const QColor before = form->PaintBox1->grab().toImage().pixelColor(60, 60);
  QTest::mouseMove(form->PaintBox1, {60, 60});
  const QColor hovered = form->PaintBox1->grab().toImage().pixelColor(60, 60);
  EXPECT_NE(hovered, before);
}

TEST_F(EditingComfortTest, KeycodeLineDroppedOnAKeyIsAssignedAndElsewhereNothing) {
  auto drop = [&](QPoint at) {
    QMimeData data;
    data.setData(TPaintBox::DropMimeType, "KC_C,\t0x43,\tC");
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(form->PaintBox1, &enter);
    const bool accepted = enter.isAccepted();
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    if (accepted) {
      QCoreApplication::sendEvent(form->PaintBox1, &dropped);
    }
    return accepted;
  };
  const auto table = keymap().Keymap;
  EXPECT_FALSE(drop({10, 10}));  // no key there
  EXPECT_EQ(keymap().Keymap, table);
  EXPECT_TRUE(drop({100, 50}));  // key 1
  EXPECT_EQ(keymap().Keymap[0][1], 0x43);
  form->UndoStack->undo();
  EXPECT_EQ(keymap().Keymap, table);

  // The list hands its line over in that form.
  QListWidget& list = *form->lbKeycode;
  QListWidgetItem* item = list.item(RowOf("KC_A\t"));
  std::unique_ptr<QMimeData> data(list.model()->mimeData({list.indexFromItem(item)}));
  EXPECT_EQ(data->data(TPaintBox::DropMimeType).toStdString(), item->text().toStdString());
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
