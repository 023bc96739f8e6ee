// A keyboard of the maker's own through "Open keyboard…" and its layout back out through
// "Export layout…", with the file dialogs answered by the test.

#include <gtest/gtest.h>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <fstream>

#include "app/WyErrorReport.h"
#include "app/WyKeyboardView.h"
#include "app/tests/AppTestSupport.h"

namespace {

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> KeyLines(TForm1& form) {
  std::vector<std::string> lines;
  for (const auto& key : TForm1Access::KeyPainter(form).Objects) {
    lines.push_back(key->CsvText());
  }
  return lines;
}

class OwnKeyboardTest : public testing::Test {
 protected:
  void SetUp() override {
    form = MakeForm(state);
    // The dialogs are answered in turn; an empty answer is Cancel.
    form->RunFileDialog = [this](QFileDialog&) -> std::optional<std::string> {
      if (answers.empty() || answers.front().empty()) {
        if (!answers.empty()) {
          answers.erase(answers.begin());
        }
        return std::nullopt;
      }
      std::string answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    };
    QDir(dir.path()).mkdir("fw");
    // Two rows of three columns, one half ("no" is 0 in this header), two layers.
    WriteFile(PathOf("fw/config.h"),
              "#define no 0\n#define SPLIT_KEYBOARD no\n#define MATRIX_ROWS 2\n"
              "#define MATRIX_COLS 3\n#define NUM_OF_LAYER 2\n#define NUMPIXELS 2\n");
  }

  std::string PathOf(const char* name) const { return (dir.path() + "/" + name).toStdString(); }

  QTemporaryDir dir;
  std::shared_ptr<TFakeChannelState> state = std::make_shared<TFakeChannelState>();
  std::unique_ptr<TForm1> form;
  std::vector<std::string> answers;
  TErrorRecorder errors;
};

TEST_F(OwnKeyboardTest, OpenKeyboardReplacesTheStateAsOneUndoableStepAndSendsNothing) {
  // A thumb key turned 30 degrees on row 1, column 0.
  WriteFile(PathOf("layout.json"), R"([["0,0","0,1","0,2"],[{"r":30,"rx":0,"ry":1.5},"1,0"]])");
  const std::vector<std::string> built_in = KeyLines(*form);
  answers = {PathOf("fw"), PathOf("layout.json")};

  QTest::mouseClick(form->btnOpenKeyboard, Qt::LeftButton);

  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages.front();
  TWyKeyPainter& painter = TForm1Access::KeyPainter(*form);
  ASSERT_EQ(painter.Objects.size(), 6u);
  EXPECT_EQ(TForm1Access::Keymap(*form).KEYMAP_SIZE, 6);
  EXPECT_TRUE(painter.Objects[3]->Rotated());
  EXPECT_FALSE(painter.Objects[4]->Visible);
  EXPECT_EQ(form->spinLayer->maximum(), 1);
  EXPECT_EQ(form->StatusLine->text(), QStringLiteral("Project: fw keyboard*"));
  EXPECT_TRUE(state->Sent.empty());
  EXPECT_EQ(form->ListBoxLED->count(), 5) << "All and two LEDs on each half";

  // The turned key is clicked where it is drawn, not where it would stand unturned.
  const std::vector<TPointF> outline = painter.KeyOutline(*painter.Objects[3]);
  QPointF centre;
  for (const TPointF& point : outline) {
    centre += QPointF(point.X, point.Y) / static_cast<double>(outline.size());
  }
  QTest::mouseClick(form->PaintBox1, Qt::LeftButton, Qt::NoModifier, DrawingPoint(*form, centre));
  EXPECT_EQ(painter.SelectedKey, painter.Objects[3].get());

  form->UndoStack->undo();
  EXPECT_EQ(KeyLines(*form), built_in);
  EXPECT_EQ(TForm1Access::Keymap(*form).KEYMAP_SIZE, 96);
  EXPECT_EQ(form->ListBoxLED->count(), 13);
}

// A firmware whose line buffer cannot take a layer: "KMS" says so in the error box and the
// log and sends nothing; a layer change logs it and still selects and reads the new layer.
TEST_F(OwnKeyboardTest, KmsLinesLongerThanTheFirmwareReadsAreRefused) {
  WriteFile(PathOf("fw/config.h"),
            "#define SPLIT_KEYBOARD 0\n#define MATRIX_ROWS 2\n#define MATRIX_COLS 3\n"
            "#define NUM_OF_LAYER 2\n#define COMMAND_LINE_MAX 16\n");
  answers = {PathOf("fw"), ""};
  QTest::mouseClick(form->btnOpenKeyboard, Qt::LeftButton);
  state->Ports = {"Orvane Labs Keyboard /dev/ttyACM0 (COM200)"};
  QTest::mouseClick(form->btnRefresh, Qt::LeftButton);
  QTest::mouseClick(form->btnConnect, Qt::LeftButton);
  for (const char* reply : {"v1", "OK", "000000000000", "000000"}) {
    Tick(*form);
    state->RxQueue.PushItem(reply);
    Tick(*form);
  }
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages.front();
  state->Sent.clear();
  std::vector<std::pair<std::string, std::string>> shown;
  const TDetailedErrorReporter before =
      SetDetailedErrorReporter([&](const std::string& message, const std::string& detail) {
        shown.emplace_back(message, detail);
      });
  const std::string refusal =
      "a layer of 6 keys needs a KMS line of 16 characters; this keyboard's firmware reads at "
      "most 16 (COMMAND_LINE_MAX in config.h)";

  QTest::mouseClick(form->btnKms, Qt::LeftButton);
  SetDetailedErrorReporter(before);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].second, refusal);
  EXPECT_EQ(LogLines(*form).back(), refusal);
  Tick(*form);
  EXPECT_TRUE(state->Sent.empty());

  AssignKeycodeByMouse(*form, 0, 5);  // an edited layer would be written back
  form->spinLayer->setValue(1);
  EXPECT_EQ(LogLinesAfter(*form, LogLines(*form).size() - 3),
            (std::vector<std::string>{refusal, "cmd=LAYER 1", "cmd=KMS?"}));
}

TEST_F(OwnKeyboardTest, FailedOpenChangesNothingAndSaysWhy) {
  std::vector<std::pair<std::string, std::string>> shown;
  const TDetailedErrorReporter before =
      SetDetailedErrorReporter([&](const std::string& message, const std::string& detail) {
        shown.emplace_back(message, detail);
      });
  WriteFile(PathOf("twice.json"), R"([["0,0","0,0"]])");
  const std::vector<std::string> keys = KeyLines(*form);
  answers = {PathOf("fw"), PathOf("twice.json")};

  QTest::mouseClick(form->btnOpenKeyboard, Qt::LeftButton);
  SetDetailedErrorReporter(before);

  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "The keyboard files could not be read.");
  EXPECT_EQ(shown[0].second.rfind(PathOf("twice.json") + ": ", 0), 0u) << shown[0].second;
  EXPECT_EQ(KeyLines(*form), keys);
  EXPECT_EQ(form->UndoStack->count(), 0);
  EXPECT_EQ(form->StatusLine->text(), QStringLiteral("Project: embedded keymap"));
}

TEST_F(OwnKeyboardTest, CancelledFolderDialogDoesNothing) {
  answers = {""};
  QTest::mouseClick(form->btnOpenKeyboard, Qt::LeftButton);
  EXPECT_TRUE(errors.Messages.empty());
  EXPECT_EQ(form->UndoStack->count(), 0);
}

// Without a layout file (the second dialog cancelled) a folder of another matrix gets a
// plain grid of it.
TEST_F(OwnKeyboardTest, LayoutDialogCancelledGivesAGridOfTheMatrix) {
  answers = {PathOf("fw"), ""};
  QTest::mouseClick(form->btnOpenKeyboard, Qt::LeftButton);
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages.front();
  EXPECT_EQ(KeyLines(*form), (std::vector<std::string>{"-1,0,0,1,1", "-1,1,0,1,1", "-1,2,0,1,1",
                                                       "-1,0,1,1,1", "-1,1,1,1,1", "-1,2,1,1,1"}));
}

// The exported layout, opened with the built-in headers, gives back the same keys.
TEST_F(OwnKeyboardTest, ExportedLayoutOpensBackToTheSameKeys) {
  const std::vector<std::string> built_in = KeyLines(*form);
  QDir(dir.path()).mkdir("empty");
  answers = {PathOf("layout.json")};
  QTest::mouseClick(form->btnExportLayout, Qt::LeftButton);
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages.front();

  answers = {PathOf("empty"), PathOf("layout.json")};
  QTest::mouseClick(form->btnOpenKeyboard, Qt::LeftButton);
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages.front();
  EXPECT_EQ(KeyLines(*form), built_in);
}

}  // namespace
