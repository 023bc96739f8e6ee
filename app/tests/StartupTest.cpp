// The window right after start-up, with no serial port present.

#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include "app/WyProgram.h"
#include "app/WyTabStopDelegate.h"
#include "app/tests/AppTestSupport.h"
#include "runtime/WyExceptions.h"

namespace {

// Builds the main window over a fake serial channel and checks what it holds before the user has
// done anything: the log, sizes and limits, which controls are enabled, and the contents of the
// views. Tests that depend on layout or on being shown call show() themselves; the others read the
// window as constructed. The last test needs no window: it makes start-up fail and checks the
// message and the exit status.
class StartupTest : public testing::Test {
 protected:
  // Has to stay above `form`: members are initialised in the order of declaration, and building
  // the window takes this channel.
  std::shared_ptr<TFakeChannelState> channel = std::make_shared<TFakeChannelState>();
  std::unique_ptr<TForm1> form = MakeForm(channel);
};

TEST_F(StartupTest, LogHoldsTwoEmptyLinesTheImportAndLoaded) {
  form->show();
  const auto lines = LogLines(*form);
  // At least four lines keep the iterator range below valid: two empty ones, one or more from the
  // import, and the last. With exactly four, the import part is the single line at index 2.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines.back(), "loaded.");
  // The import's findings come between the empty lines and "loaded.".
  const std::vector<std::string> import(lines.begin() + 2, lines.end() - 1);
  EXPECT_NE(std::find(import.begin(), import.end(), "---- config.h ----"), import.end());
  EXPECT_NE(std::find(import.begin(), import.end(), "keymap_size = 96"), import.end());
  // The key painter logs nothing into the pane.
  for (const std::string& line : import) {
    EXPECT_EQ(line.find("Visible="), std::string::npos) << line;
    EXPECT_EQ(line.find("Code="), std::string::npos) << line;
  }
}

TEST_F(StartupTest, LogShowsItsNewestLineAndKeepsTheCaretAtTheEnd) {
  form->show();
  // The scroll range depends on the real size of the pane, so the window has to be on screen
  // first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QScrollBar* bar = form->Memo1->verticalScrollBar();
  // A log that fits the pane has the range 0 to 0, and "value equals maximum" would then hold
  // without any scrolling.
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  // The view stays at the left edge, so following the newest line does not hide the beginnings of
  // long lines.
  EXPECT_EQ(form->Memo1->horizontalScrollBar()->value(), 0);
  EXPECT_TRUE(form->Memo1->textCursor().atEnd());
  // The user clicks into the log and scrolls up; the next line brings caret and view back.
  bar->setValue(0);
  QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton, {}, {5, 5});
  // Confirms that the click really moved the caret away; otherwise the check after the next line
  // would prove nothing.
  ASSERT_FALSE(form->Memo1->textCursor().atEnd());
  form->Memo("next");
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_TRUE(form->Memo1->textCursor().atEnd());
  EXPECT_EQ(LogLines(*form).back(), "next");
}

TEST_F(StartupTest, CaptionSizesAndControlSettings) {
  EXPECT_EQ(form->windowTitle().toStdString(), "Orvane version0.06");
  EXPECT_EQ(form->size(), QSize(1191, 678));
  EXPECT_EQ(form->Panel1->height(), 41);
  EXPECT_EQ(form->PanelCommands->height(), 104);
  EXPECT_EQ(form->Splitter2->handleWidth(), 16);
  EXPECT_EQ(form->Splitter1->handleWidth(), 16);
  EXPECT_EQ(form->ListBoxLED->size(), QSize(200, 89));
  for (QSlider* slider : {form->TrackBarR, form->TrackBarG, form->TrackBarB}) {
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 255);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(slider->width(), 289);
  }
  EXPECT_EQ(form->spinLayer->minimum(), 0);
  // Layers count from 0, so three layers give 2 as the highest value.
  EXPECT_EQ(form->spinLayer->maximum(), 2);  // three layers in the embedded headers
  EXPECT_EQ(form->spinCopy->maximum(), 2);
  EXPECT_EQ(form->Timer1->interval(), 100);
  EXPECT_TRUE(form->Memo1->isReadOnly());
  EXPECT_EQ(form->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
  std::vector<QFileDialog*> dialogs;
  // Notes which dialog each handler opens and answers as if it were cancelled, so both handlers
  // run without touching a file.
  form->RunFileDialog = [&](QFileDialog& dialog) {
    dialogs.push_back(&dialog);
    return std::nullopt;
  };
  form->btnSaveToFileClick();
  form->btnLoadFromFileClick();
  // Both entries are used by index below, so a missing dialog has to end the test here.
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0], form->SaveDialog1);
  EXPECT_EQ(dialogs[1], form->OpenDialog1);
  EXPECT_EQ(dialogs[0]->acceptMode(), QFileDialog::AcceptSave);
  for (QFileDialog* dialog : dialogs) {
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Keymap (*.kmp)"});
    EXPECT_EQ(dialog->defaultSuffix(), "kmp");
  }
  for (const char* name : {"btnTestKeymapSave", "btnTestLoadKeymap", "btnTestKeyposSave",
                           "btnTestKeyposLoad", "btnTestSaveDict"}) {
    auto* button = form->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    // isHidden() is true only for a widget hidden by itself. isVisible() would be false for every
    // button here, because the window has not been shown.
    EXPECT_TRUE(button->isHidden()) << name;
  }
}

TEST_F(StartupTest, ButtonsExplainThemselvesAndTheWindowHasItsIcon) {
  const QList<QPushButton*> buttons = form->findChildren<QPushButton*>();
  // Guards the loop below, which would pass without checking anything if the search found no
  // buttons.
  ASSERT_GE(buttons.size(), 22);
  for (const QPushButton* button : buttons) {
    EXPECT_GE(button->toolTip().size(), 10) << button->objectName().toStdString();
  }
  EXPECT_EQ(form->btnVer->toolTip(), "Ask the keyboard for its firmware version (sends VER)");
  EXPECT_EQ(form->Edit2->placeholderText(), "Filter keycodes (Ctrl+F)");
  // The icon's PNGs, rendered from its drawing at build time, each loads at its own size.
  const QIcon icon = form->windowIcon();
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{48, 48}, {128, 128}, {256, 256}}));
  for (const QSize& size : icon.availableSizes()) {
    EXPECT_EQ(icon.pixmap(size).size(), size);
  }
  EXPECT_EQ(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16)) << "a smaller size is shrunk";
  EXPECT_EQ(icon.pixmap(QSize(512, 512)).size(), QSize(256, 256)) << "never blown up";
}

TEST_F(StartupTest, NotConnectedWithoutPortsSendsNothingAndTimerIsOff) {
  form->show();
  EXPECT_EQ(form->cmbPortList->count(), 0);
  // Refresh stays enabled with an empty port list, while Connect and the port box have nothing to
  // work on.
  EXPECT_TRUE(form->btnRefresh->isEnabled());
  EXPECT_FALSE(form->btnConnect->isEnabled());
  EXPECT_FALSE(form->cmbPortList->isEnabled());
  EXPECT_FALSE(form->btnDisconnect->isEnabled());
  // Qt disables the children of a disabled widget too, so this one check covers the controls
  // inside the panel.
  EXPECT_FALSE(form->PanelCommands->isEnabled());
  EXPECT_FALSE(form->spinLayer->isEnabled());
  EXPECT_FALSE(form->TrackBarR->isEnabled());
  // Editing and saving need no keyboard, so these two stay usable while nothing is connected.
  EXPECT_TRUE(form->lbKeycode->isEnabled());
  EXPECT_TRUE(form->btnSaveToFile->isEnabled());
  EXPECT_FALSE(form->Timer1->isActive());
  // Looks at both ends: nothing has reached the channel, and the sequencer holds no command that
  // could still go out.
  EXPECT_TRUE(channel->Sent.empty());
  EXPECT_TRUE(TForm1Access::Sequencer(*form).Commands.empty());
}

TEST_F(StartupTest, ViewsShowLayerZeroAndTheWholeDictionary) {
  auto& keymap = TForm1Access::Keymap(*form);
  auto& painter = TForm1Access::KeyPainter(*form);
  // The loop indexes the keys by cell number, so their count has to be right before it starts.
  ASSERT_EQ(painter.Objects.size(), 96u);
  for (int i = 0; i < keymap.KEYMAP_SIZE; ++i) {
    // Key i of the drawing shows cell i of the layer's row; the two share one numbering.
    EXPECT_EQ(painter.Objects[i]->Code, keymap.Keymap[0][i]) << i;
  }
  EXPECT_EQ(form->lbKeycode->count(), 135);
  EXPECT_EQ(form->lbKeycode->item(0)->text().toStdString(), "KC_NONE\t\t0x00 ■");
  // One size for every row, as wide as the longest line: the list scrolls to each line's end.
  const QFontMetrics metrics(form->lbKeycode->font());
  int widest = 0;
  for (int row = 0; row < form->lbKeycode->count(); ++row) {
    // Tabs are expanded to stops of 8 columns before measuring. In "KC_NONE" with two tabs the
    // name ends at column 7, the first tab leads to 8 and the second to 16, where "0x00" begins;
    // measuring the raw text would not count those gaps.
    widest = std::max(widest,
                      metrics.horizontalAdvance(ExpandTabs(form->lbKeycode->item(row)->text(), 8)));
  }
  const QRect first = form->lbKeycode->visualItemRect(form->lbKeycode->item(0));
  EXPECT_GE(first.width(), widest);
  EXPECT_EQ(form->lbKeycode->visualItemRect(form->lbKeycode->item(100)).size(), first.size());
  EXPECT_EQ(form->ListBoxLED->currentRow(), 0);
  EXPECT_EQ(form->ListBoxLED->item(0)->text(), "All");
}

TEST(StartupFailure, ErrorDuringStartUpIsShownAndEndsWithAFailureStatus) {
  TErrorRecorder errors;
  // Should the window come up anyway, this ends its event loop with status 2.
  QObject context;
  QTimer::singleShot(0, &context, [] { QCoreApplication::exit(2); });
  // The factory throws instead of returning a channel. Status 1 means the failure was caught and
  // reported; 2 would mean that the event loop was reached after all.
  const int status =
      RunMainWindow([]() -> std::unique_ptr<TWyUniCom> { throw Exception("no channel"); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"no channel"});
}

}  // namespace
