// "orvane FILE.kmp": the window comes up as usual, then loads the project as "LoadFromFile"
// does; a file that cannot be loaded is reported and the built-in keymap stays.

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "app/WyProgram.h"
#include "app/tests/AppTestSupport.h"

namespace {

class CommandLineTest : public testing::Test {
 protected:
  std::unique_ptr<TForm1> Start(const std::string& project_file) {
    auto state = std::make_shared<TFakeChannelState>();
    auto form =
        StartMainWindow([state] { return std::make_unique<TFakeUniCom>(state); }, project_file);
    // The project is loaded once the event loop runs, after "loaded.".
    EXPECT_EQ(LogLines(*form).back(), "loaded.");
    QCoreApplication::processEvents();
    return form;
  }

  std::string PathOf(const char* name) const { return (dir.path() + "/" + name).toStdString(); }

  QTemporaryDir dir;
  TErrorRecorder errors;
};

TEST_F(CommandLineTest, ProjectGivenIsLoadedAfterStartUp) {
  // A project saved by the window, with one key changed.
  const std::string project = PathOf("layout.kmp");
  {
    auto form = Start("");
    TForm1Access::Keymap(*form).Keymap[1][5] = 0xC1;
    form->RunFileDialog = [&](QFileDialog&) { return std::optional<std::string>(project); };
    QTest::mouseClick(form->btnSaveToFile, Qt::LeftButton);
    ASSERT_TRUE(errors.Messages.empty()) << errors.Messages.front();
  }

  auto form = Start(project);
  EXPECT_TRUE(errors.Messages.empty()) << errors.Messages.front();
  EXPECT_EQ(TForm1Access::Keymap(*form).Keymap[1][5], 0xC1);
  EXPECT_EQ(form->StatusLine->text(), "Project: layout.kmp");
}

// A file that is missing, a folder, or no project: the error box, and the window goes on
// with the built-in state.
TEST_F(CommandLineTest, ProjectThatCannotBeLoadedIsReportedAndTheBuiltInStateStays) {
  const auto built_in = TForm1Access::Keymap(*Start("")).Keymap;
  std::ofstream(PathOf("picture.kmp")) << "GIF89a not a project\n";
  std::ofstream(PathOf("other.kmp")) << "[Window]\nWidth=800\n";
  const struct {
    std::string File;
    std::string Message;
  } cases[] = {
      {PathOf("missing.kmp"),
       "cannot open " + PathOf("missing.kmp") + ": No such file or directory"},
      {dir.path().toStdString(), "cannot open " + dir.path().toStdString() + ": Is a directory"},
      {PathOf("picture.kmp"), ""},  // the project file's own error
      {PathOf("other.kmp"), "not a project file: no keymap"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    errors.Messages.clear();
    auto form = Start(c.File);
    ASSERT_EQ(errors.Messages.size(), 1u);
    if (!c.Message.empty()) {
      EXPECT_EQ(errors.Messages.front(), c.Message);
    }
    EXPECT_EQ(TForm1Access::Keymap(*form).Keymap, built_in);
    EXPECT_EQ(form->StatusLine->text(), "Project: embedded keymap");
    EXPECT_TRUE(form->isVisible());
  }
}

}  // namespace
