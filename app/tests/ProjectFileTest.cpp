// Project files through the "SaveToFile" and "LoadFromFile" buttons, with the file
// dialogs replaced by a chosen path.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "app/WyErrorReport.h"
#include "app/tests/AppTestSupport.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyResourceStream.h"
#include "runtime/WySysUtils.h"

namespace {

class ProjectFileTest : public testing::Test {
 protected:
  std::unique_ptr<TForm1> NewForm() {
    auto form = MakeForm(std::make_shared<TFakeChannelState>());
    form->RunFileDialog = [this](QFileDialog&) { return chosen; };
    return form;
  }

  std::string PathOf(const char* name) const { return (dir.path() + "/" + name).toStdString(); }

  void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  static std::vector<std::string> ListLines(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int row = 0; row < list.count(); ++row) {
      lines.push_back(list.item(row)->text().toStdString());
    }
    return lines;
  }

  QTemporaryDir dir;
  std::optional<std::string> chosen;
  TErrorRecorder errors;
};

TEST_F(ProjectFileTest, SaveThenLoadIntoAFreshWindowRestoresTheWorkingState) {
  auto first = NewForm();
  auto& keymap = TForm1Access::Keymap(*first);
  auto& painter = TForm1Access::KeyPainter(*first);
  keymap.Keymap[1][5] = 0xC1;
  keymap.Keymap[0][3] = 0x41;
  painter.Objects[43]->Position = {3.25f, 5.5f};
  auto& dict = TForm1Access::KeycodeDictText(*first);
  dict.Add("KC_EXTRA\t0x01 Extra");
  chosen = PathOf("project.kmp");
  QTest::mouseClick(first->btnSaveToFile, Qt::LeftButton);
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages.front();

  auto second = NewForm();
  auto& loaded_keymap = TForm1Access::Keymap(*second);
  auto& loaded_painter = TForm1Access::KeyPainter(*second);
  const std::size_t log_before = LogLines(*second).size();
  QTest::mouseClick(second->btnLoadFromFile, Qt::LeftButton);
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages.front();
  EXPECT_EQ(loaded_keymap.Keymap, keymap.Keymap);
  EXPECT_EQ(loaded_keymap.NUM_OF_LAYER, 3);
  EXPECT_EQ(loaded_keymap.KEYMAP_SIZE, 96);
  EXPECT_EQ(loaded_keymap.AliasList(), keymap.AliasList());
  EXPECT_EQ(loaded_keymap.CodeList(), keymap.CodeList());
  EXPECT_EQ(loaded_painter.Objects[43]->Position, (TPointF{3.25f, 5.5f}));
  EXPECT_EQ(loaded_painter.Objects[0]->Code, 0);  // the view shows layer 0 of the file
  EXPECT_EQ(loaded_painter.Objects[3]->Code, 0x41);
  // Lines come back without their leading and trailing blanks.
  TStringList trimmed;
  for (const std::string& line : dict) {
    trimmed.Add(Trim(line));
  }
  EXPECT_EQ(TForm1Access::KeycodeDictText(*second), trimmed);
  // The keycode list follows the loaded dictionary; the key labels do not.
  EXPECT_EQ(second->lbKeycode->count(), dict.Count());
  EXPECT_EQ(second->lbKeycode->item(dict.Count() - 1)->text(), "KC_EXTRA\t0x01 Extra");
  EXPECT_EQ(loaded_painter.FindKeycode(0x01), nullptr);
  // The store's own log lines of a load are none; the window logs nothing either.
  EXPECT_EQ(LogLines(*second).size(), log_before);
}

TEST_F(ProjectFileTest, CancelledDialogsDoNothing) {
  auto form = NewForm();
  const auto keymap = TForm1Access::Keymap(*form).Keymap;
  chosen.reset();
  QTest::mouseClick(form->btnSaveToFile, Qt::LeftButton);
  QTest::mouseClick(form->btnLoadFromFile, Qt::LeftButton);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  EXPECT_EQ(TForm1Access::Keymap(*form).Keymap, keymap);
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(ProjectFileTest, FailedLoadLeavesTheWindowAsItWas) {
  auto form = NewForm();
  chosen = PathOf("good.kmp");
  QTest::mouseClick(form->btnSaveToFile, Qt::LeftButton);
  std::ifstream in(*chosen);
  const std::string good((std::istreambuf_iterator<char>(in)), {});

  struct TCase {
    const char* name;
    std::string from;
    std::string to;
  };
  const TCase cases[] = {
      {"unreadable key position", "\n43=-1,3.5,5,1.25,1", "\n43=-1,abc,5,1.25,1"},
      {"negative layer count", "NUM_OF_LAYER=3", "NUM_OF_LAYER=-1"},
      {"fewer keys than cells", "[KeyPos]\nCount=96", "[KeyPos]\nCount=10"},
  };
  auto& keymap = TForm1Access::Keymap(*form);
  auto& painter = TForm1Access::KeyPainter(*form);
  keymap.Keymap[0][0] = 0x77;  // differs from the saved file
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = good;
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    chosen = PathOf("bad.kmp");
    WriteFile(*chosen, text);
    form->Edit2->setText("KC_F");
    errors.Messages.clear();
    const auto table = keymap.Keymap;
    const auto aliases = keymap.AliasList();
    const auto dict_lines = ListLines(*form->lbKeycode);
    const auto log = LogLines(*form);

    QTest::mouseClick(form->btnLoadFromFile, Qt::LeftButton);
    EXPECT_EQ(errors.Messages.size(), 1u);
    EXPECT_EQ(keymap.Keymap, table);
    EXPECT_EQ(keymap.NUM_OF_LAYER, 3);
    EXPECT_EQ(keymap.AliasList(), aliases);
    EXPECT_EQ(painter.Objects.size(), 96u);
    EXPECT_EQ(painter.Objects[43]->Position, (TPointF{3.5f, 5}));
    EXPECT_EQ(ListLines(*form->lbKeycode), dict_lines);
    // The log gets one line: what was wrong, and where.
    const std::vector<std::string> added = LogLinesAfter(*form, log.size());
    ASSERT_EQ(added.size(), 1u);
    EXPECT_NE(added[0].find("bad.kmp"), std::string::npos) << added[0];
  }
}

// A file with no layer of keys in it is no project: loading it would leave an empty
// keyboard. The error box names the file; the window stays as it was.
TEST_F(ProjectFileTest, FileThatHoldsNoKeymapIsRefusedAndChangesNothing) {
  TDetailedErrorRecorder reports;
  std::vector<TDetailedErrorRecorder::TShown>& shown = reports.Shown;
  auto form = NewForm();
  auto& keymap = TForm1Access::Keymap(*form);
  keymap.Keymap[0][0] = 0x77;
  chosen = PathOf("mine.kmp");
  QTest::mouseClick(form->btnSaveToFile, Qt::LeftButton);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      // A PNG whose compressed data holds a line that reads as a section header.
      {"picture.kmp", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20) +
                          "\n[\x9C\xED]\nx\xDA\x01=\x02\n\0\0\0\0IEND\xAE\x42\x60\x82"},
      {"other-program.kmp", "[Window]\nWidth=800\nHeight=600\n"},
      {"empty.kmp", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chosen = PathOf(c.name);
    WriteFile(*chosen, c.bytes);
    shown.clear();
    const auto table = keymap.Keymap;
    const auto status = form->StatusLine->text();

    QTest::mouseClick(form->btnLoadFromFile, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Message, "not a project file: no keymap");
    EXPECT_EQ(shown[0].Detail.rfind(std::string(c.name) + " holds no keymap", 0), 0u)
        << shown[0].Detail;
    EXPECT_EQ(keymap.Keymap, table);
    EXPECT_EQ(keymap.NUM_OF_LAYER, 3);
    EXPECT_EQ(TForm1Access::KeyPainter(*form).Objects.size(), 96u);
    EXPECT_EQ(form->StatusLine->text(), status);  // still the project saved before
    EXPECT_TRUE(form->UndoStack->isClean());
  }
}

TEST_F(ProjectFileTest, SaveThatCannotWriteIsReportedAndKeepsTheOldFile) {
  auto form = NewForm();
  chosen = PathOf("missing-folder/project.kmp");
  QTest::mouseClick(form->btnSaveToFile, Qt::LeftButton);
  EXPECT_EQ(errors.Messages.size(), 1u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(*chosen)));
}

TEST_F(ProjectFileTest, HiddenTestButtonsUseFilesBesideTheExecutable) {
  auto form = NewForm();
  auto& keymap = TForm1Access::Keymap(*form);
  auto& painter = TForm1Access::KeyPainter(*form);
  const auto beside = [](const char* name) {
    return QCoreApplication::applicationDirPath() + "/" + name;
  };
  const char* files[] = {"test.keymap", "test.keypos", "test.dict"};
  for (const char* name : files) {
    QFile::remove(beside(name));
  }
  const auto table = keymap.Keymap;
  Guard([&] { form->btnTestKeymapSaveClick(); });
  Guard([&] { form->btnTestKeyposSaveClick(); });
  Guard([&] { form->btnTestSaveDictClick(); });
  EXPECT_EQ(keymap.Keymap, table);

  // Loading the key positions back shows the current layer's row on the new keys.
  painter.Objects[43]->Position = {9, 9};
  painter.Objects[0]->Code = 0x99;
  Guard([&] { form->btnTestKeyposLoadClick(); });
  EXPECT_EQ(painter.Objects[43]->Position, (TPointF{3.5f, 5}));
  EXPECT_EQ(painter.Objects[0]->Code, keymap.Keymap[0][0]);
  EXPECT_TRUE(errors.Messages.empty()) << errors.Messages.front();

  std::ifstream dict(beside("test.dict").toStdString());
  const std::string dict_text((std::istreambuf_iterator<char>(dict)), {});
  EXPECT_NE(dict_text.find("[SECT_KEYCODE_DICT]"), std::string::npos);
  for (const char* name : files) {
    EXPECT_TRUE(QFile::remove(beside(name))) << name;
  }
}

}  // namespace

namespace {

std::string FileStart(const std::string& path, std::size_t size) {
  std::ifstream in(path, std::ios::binary);
  std::string start(size, '\0');
  in.read(start.data(), static_cast<std::streamsize>(size));
  start.resize(static_cast<std::size_t>(in.gcount()));
  return start;
}

TEST_F(ProjectFileTest, ExportButtonsWriteTheHeaderAndThePictures) {
  auto form = NewForm();
  TForm1Access::Keymap(*form).Keymap[1][5] = 0x42;
  chosen = PathOf("keymap.h");
  QTest::mouseClick(form->btnExportKeymapH, Qt::LeftButton);
  std::ifstream in(*chosen);
  const std::string header((std::istreambuf_iterator<char>(in)), {});
  TWyKeymap imported;
  imported.LoadSourceText(TResourceStream("RC_config_h").Text(),
                          TResourceStream("RC_keycode_h").Text(), header);
  EXPECT_EQ(imported.Keymap, TForm1Access::Keymap(*form).Keymap);

  const std::pair<const char*, std::string> pictures[] = {
      {"layers.pdf", "%PDF"}, {"layer.png", "\x89PNG"}, {"layer.svg", "<?xml"}};
  for (const auto& [name, start] : pictures) {
    SCOPED_TRACE(name);
    chosen = PathOf(name);
    QTest::mouseClick(form->btnExportPicture, Qt::LeftButton);
    EXPECT_EQ(FileStart(*chosen, start.size()), start);
  }
  EXPECT_TRUE(errors.Messages.empty());
}

// The picture dialog as the user goes through it: in the dialog's own type box, `downs`
// steps down from the first type to `type`, then a name typed without a suffix.
TFileDialogRunner ChooseTypeAndName(const QString& folder, int downs, const QString& type,
                                    const QString& name) {
  return [=](QFileDialog& dialog) -> std::optional<std::string> {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(folder);
    dialog.show();
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (types == nullptr || edit == nullptr) {
      ADD_FAILURE() << "not Qt's own file dialog";
      return std::nullopt;
    }
    for (int step = 0; step < downs; ++step)
      QTest::keyClick(types, Qt::Key_Down);
    EXPECT_EQ(types->currentText(), type);
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
    if (dialog.result() != QDialog::Accepted) {
      return std::nullopt;
    }
    return dialog.selectedFiles().first().toStdString();
  };
}

TEST_F(ProjectFileTest, ExportPictureWritesTheTypeOfTheChosenFilter) {
  auto form = NewForm();
  form->RunFileDialog = ChooseTypeAndName(dir.path(), 1, "PNG picture (*.png)", "sheet");
  QTest::mouseClick(form->btnExportPicture, Qt::LeftButton);
  EXPECT_TRUE(errors.Messages.empty()) << errors.Messages.front();
  EXPECT_EQ(FileStart(PathOf("sheet.png"), 4), "\x89PNG");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"sheet.png"});
}

// The type "SVG, layers on each key" draws one sheet of the layers.
TEST_F(ProjectFileTest, ExportPictureOfLayersOnEachKey) {
  auto form = NewForm();
  form->RunFileDialog =
      ChooseTypeAndName(dir.path(), 5, "SVG, layers on each key (*.svg)", "sheet");
  QTest::mouseClick(form->btnExportPicture, Qt::LeftButton);
  EXPECT_TRUE(errors.Messages.empty()) << errors.Messages.front();
  std::ifstream in(PathOf("sheet.svg"));
  const std::string svg((std::istreambuf_iterator<char>(in)), {});
  for (const char* legend : {"Layer 0: middle", "Layer 1: top left", "Layer 2: bottom right"})
    EXPECT_NE(svg.find(legend), std::string::npos) << legend;
  EXPECT_NE(form->Memo1->toPlainText().toStdString().find("exported a sheet of layers to "),
            std::string::npos);
}

// Every file the window fails to write says why in English: under the message and in the log.
TEST_F(ProjectFileTest, FailedWritesSayWhichFileAndWhy) {
  TDetailedErrorRecorder reports;
  std::vector<TDetailedErrorRecorder::TShown>& shown = reports.Shown;
  auto form = NewForm();
  struct TCase {
    QPushButton* button;
    const char* file;
    std::string message_start;
    bool reason;  // the system's reason is known to the writer
  };
  const TCase cases[] = {
      {form->btnSaveToFile, "project.kmp", "ファイル ", true},
      {form->btnExportKeymapH, "keymap.h", "The keymap could not be exported.", true},
      {form->btnExportPicture, "layer.png", "The picture could not be exported.", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file);
    shown.clear();
    chosen = PathOf("missing-folder/") + c.file;
    const std::size_t log_before = LogLines(*form).size();
    QTest::mouseClick(c.button, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Message.rfind(c.message_start, 0), 0u) << shown[0].Message;
    const std::string& detail = shown[0].Detail;
    EXPECT_NE(detail.find(*chosen), std::string::npos) << detail;
    if (c.reason) {
      EXPECT_EQ(detail, "cannot write " + *chosen + ": " + std::strerror(ENOENT));
    }
    EXPECT_EQ(LogLinesAfter(*form, log_before), std::vector<std::string>{detail});
  }
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// A save or an export over a FIFO or a read-only file says what the target is and leaves
// it as it was; none of them waits on the FIFO.
TEST_F(ProjectFileTest, SavesAndExportsReplaceNoFifoAndNoReadOnlyFile) {
  std::vector<std::string> details;
  const TDetailedErrorReporter before = SetDetailedErrorReporter(
      [&](const std::string&, const std::string& detail) { details.push_back(detail); });
  auto form = NewForm();
  const std::string fifo = PathOf("fifo.png");  // a name each of the three takes
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
  const std::string read_only = PathOf("read-only.png");
  WriteFile(read_only, "kept");
  ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
  const std::pair<std::string, std::string> targets[] = {{fifo, "it is a FIFO (named pipe)"},
                                                         {read_only, "it is read-only"}};
  for (const auto& [target, says] : targets) {
    for (QPushButton* button :
         {form->btnSaveToFile, form->btnExportKeymapH, form->btnExportPicture}) {
      SCOPED_TRACE(target + " " + button->text().toStdString());
      details.clear();
      chosen = target;
      QTest::mouseClick(button, Qt::LeftButton);
      ASSERT_EQ(details.size(), 1u);
      EXPECT_TRUE(details[0].ends_with(target + ": " + says)) << details[0];
    }
  }
  struct stat status {};
  ASSERT_EQ(stat(fifo.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  std::ifstream in(read_only);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "kept");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
  SetDetailedErrorReporter(before);
}

// Whatever refills the keycode list, it shows the lines the filter box asks for.
TEST_F(ProjectFileTest, LoadKeepsTheListFiltered) {
  auto form = NewForm();
  chosen = PathOf("project.kmp");
  QTest::mouseClick(form->btnSaveToFile, Qt::LeftButton);
  QTest::keyClicks(form->Edit2, "kc_a");
  const auto filtered = ListLines(*form->lbKeycode);
  ASSERT_FALSE(filtered.empty());
  ASSERT_LT(filtered.size(),
            static_cast<std::size_t>(TForm1Access::KeycodeDictText(*form).Count()));
  QTest::mouseClick(form->btnLoadFromFile, Qt::LeftButton);
  EXPECT_EQ(form->Edit2->text(), "kc_a");
  EXPECT_EQ(ListLines(*form->lbKeycode), filtered);
  form->UndoStack->undo();  // the load undone refills the list as well
  EXPECT_EQ(ListLines(*form->lbKeycode), filtered);
  EXPECT_TRUE(errors.Messages.empty());
}

}  // namespace
