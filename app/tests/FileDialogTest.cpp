// The window's files where the user keeps them: every flow of the file dialogs and of the
// command line with folders and files named in Japanese, in Cyrillic and with blanks and an
// emoji, and the folder each dialog opens in. The dialogs answer as Qt's do, with "/"
// between the folders on every platform. Built for Linux and for Windows (under Wine).

#include <gtest/gtest.h>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/WyProgram.h"
#include "app/tests/AppTestSupport.h"
#include "runtime/WyPath.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& file, const std::string& text) {
  std::ofstream(Utf8Path(file), std::ios::binary) << text;
}

std::string ReadFile(const std::string& file) {
  std::ifstream in(Utf8Path(file), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file name as messages and the log show it: with the platform's separators.
std::string Shown(const std::string& file) {
  return QDir::toNativeSeparators(QString::fromStdString(file)).toStdString();
}

class FileDialogTest : public testing::Test {
 protected:
  std::unique_ptr<TForm1> NewForm() {
    auto form = MakeForm(std::make_shared<TFakeChannelState>());
    // Each dialog records the folder it opens in and gives the next answer ("": Cancel).
    form->RunFileDialog = [this](QFileDialog& dialog) -> std::optional<std::string> {
      Opened.push_back(dialog.directory().absolutePath());
      const std::string answer = Answers.empty() ? "" : Answers.front();
      if (!Answers.empty()) {
        Answers.erase(Answers.begin());
      }
      return answer.empty() ? std::nullopt : std::optional<std::string>(answer);
    };
    return form;
  }

  std::string PathOf(const std::string& name) const {
    return (Dir.path() + "/").toStdString() + name;
  }

  std::string MakeFolder(const std::string& name) const {
    fs::create_directories(Utf8Path(PathOf(name)));
    return PathOf(name);
  }

  // The names in `folder` as the system lists them.
  static std::vector<std::string> Listed(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Utf8Path(folder))) {
      names.push_back(PathUtf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Whether the last dialog opened in `folder`.
  bool OpenedIn(const QString& folder) const {
    return !Opened.empty() && QDir(Opened.back()) == QDir(folder);
  }

  QTemporaryDir Dir;
  std::vector<std::string> Answers;
  std::vector<QString> Opened;
  TErrorRecorder Errors;
};

struct TNames {
  const char* Folder;
  const char* Project;
};

TEST_F(FileDialogTest, ProjectsAndExportsKeepTheirNamesWhateverTheyAre) {
  const TNames cases[] = {
      {"ファーム", "テスト.kmp"},
      {"Документы", "проект.kmp"},
      {"my keyboard 🎹", "my keys 😀.kmp"},
  };
  for (const TNames& c : cases) {
    SCOPED_TRACE(c.Project);
    const std::string folder = MakeFolder(c.Folder);
    const std::string project = folder + "/" + c.Project;
    auto form = NewForm();
    TForm1Access::Keymap(*form).Keymap[1][5] = 0xC1;
    Answers = {project};
    QTest::mouseClick(form->btnSaveToFile, Qt::LeftButton);
    ASSERT_TRUE(Errors.Messages.empty()) << Errors.Messages.front();
    EXPECT_EQ(form->StatusLine->text().toStdString(), std::string("Project: ") + c.Project);
    EXPECT_EQ(Listed(folder), std::vector<std::string>{c.Project});

    // Saved over, the sections another program added stay.
    WriteFile(project, ReadFile(project) + "[mine]\nnote=kept\n");
    TForm1Access::Keymap(*form).Keymap[0][0] = 0x04;
    Answers = {project};
    QTest::mouseClick(form->btnSaveToFile, Qt::LeftButton);
    EXPECT_NE(ReadFile(project).find("[mine]\nnote=kept\n"), std::string::npos);

    // The exports, each named in the log as the platform names files.
    const std::pair<QPushButton*, std::string> exports[] = {
        {form->btnExportKeymapH, "exported the keymap to "},
        {form->btnExportPicture, "exported a picture to "},
        {form->btnExportLayout, "exported the key layout to "},
    };
    const char* names[] = {"キーマップ.h", "絵 😀.png", "配列.json"};
    for (std::size_t i = 0; i < std::size(exports); ++i) {
      const std::string file = folder + "/" + names[i];
      Answers = {file};
      QTest::mouseClick(exports[i].first, Qt::LeftButton);
      EXPECT_EQ(LogLines(*form).back(), exports[i].second + Shown(file));
      EXPECT_FALSE(ReadFile(file).empty()) << file;
    }
    EXPECT_TRUE(Errors.Messages.empty()) << Errors.Messages.front();

    // Loaded through the dialog and from the command line, as a double-click opens it.
    for (bool dialog : {true, false}) {
      SCOPED_TRACE(dialog ? "dialog" : "command line");
      std::unique_ptr<TForm1> loaded;
      if (dialog) {
        loaded = NewForm();
        Answers = {project};
        QTest::mouseClick(loaded->btnLoadFromFile, Qt::LeftButton);
      } else {
        auto state = std::make_shared<TFakeChannelState>();
        loaded = StartMainWindow([state] { return std::make_unique<TFakeUniCom>(state); },
                                 Shown(project));
        QCoreApplication::processEvents();
      }
      EXPECT_TRUE(Errors.Messages.empty()) << Errors.Messages.front();
      EXPECT_EQ(TForm1Access::Keymap(*loaded).Keymap[1][5], 0xC1);
      EXPECT_EQ(TForm1Access::Keymap(*loaded).Keymap[0][0], 0x04);
      EXPECT_EQ(loaded->StatusLine->text().toStdString(), std::string("Project: ") + c.Project);
    }
  }
}

TEST_F(FileDialogTest, OpenKeyboardReadsAFirmwareFolderOfAnyName) {
  const std::string folder = MakeFolder("ファーム 🎹");
  WriteFile(folder + "/config.h",
            "#define SPLIT_KEYBOARD 0\n#define MATRIX_ROWS 1\n#define MATRIX_COLS 4\n"
            "#define NUM_OF_LAYER 2\n#define NUMPIXELS 1\n");
  auto form = NewForm();
  Answers = {folder, ""};  // the folder; no layout file
  QTest::mouseClick(form->btnOpenKeyboard, Qt::LeftButton);
  EXPECT_TRUE(Errors.Messages.empty()) << Errors.Messages.front();
  EXPECT_EQ(TForm1Access::Keymap(*form).KEYMAP_SIZE, 4);
  EXPECT_EQ(LogLines(*form).back(), "opened the ファーム 🎹 keyboard");
}

// Each dialog opens in the folder of the project in use, else where the user last saved or
// loaded a file, else the user's documents.
TEST_F(FileDialogTest, DialogsOpenWhereTheUsersFilesAre) {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString first = QDir(documents).exists() ? documents : QDir::homePath();
  const QString exported = QString::fromStdString(MakeFolder("exported"));
  const QString saved = QString::fromStdString(MakeFolder("saved"));
  const QString firmware = QString::fromStdString(MakeFolder("firmware"));
  auto form = NewForm();
  QPushButton* every_dialog[] = {form->btnLoadFromFile,  form->btnSaveToFile,
                                 form->btnExportKeymapH, form->btnExportPicture,
                                 form->btnExportLayout,  form->btnOpenKeyboard};

  for (QPushButton* button : every_dialog) {
    QTest::mouseClick(button, Qt::LeftButton);  // cancelled
    EXPECT_TRUE(OpenedIn(first)) << button->objectName().toStdString() << " opened in "
                                 << Opened.back().toStdString();
  }

  Answers = {(exported + "/keymap.h").toStdString()};
  QTest::mouseClick(form->btnExportKeymapH, Qt::LeftButton);
  QTest::mouseClick(form->btnLoadFromFile, Qt::LeftButton);
  EXPECT_TRUE(OpenedIn(exported)) << Opened.back().toStdString();

  // A project in use: every dialog opens in its folder.
  Answers = {(saved + "/project.kmp").toStdString()};
  QTest::mouseClick(form->btnSaveToFile, Qt::LeftButton);
  Answers = {(exported + "/layer.png").toStdString()};
  QTest::mouseClick(form->btnExportPicture, Qt::LeftButton);
  for (QPushButton* button : every_dialog) {
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(OpenedIn(saved)) << button->objectName().toStdString() << " opened in "
                                 << Opened.back().toStdString();
  }

  // Another keyboard is no project: the next dialog opens where its files were.
  Answers = {firmware.toStdString(), ""};
  QTest::mouseClick(form->btnOpenKeyboard, Qt::LeftButton);
  EXPECT_TRUE(OpenedIn(firmware)) << "the layout file dialog";
  QTest::mouseClick(form->btnSaveToFile, Qt::LeftButton);
  EXPECT_TRUE(OpenedIn(firmware)) << Opened.back().toStdString();
  EXPECT_TRUE(Errors.Messages.empty()) << Errors.Messages.front();
}

}  // namespace
