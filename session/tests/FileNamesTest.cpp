// Files and folders with any name: a keyboard's firmware folder, its layout file and the
// projects saved beside them, named in Japanese, in Cyrillic and with blanks and an emoji.
// File names are UTF-8 in the program; on Windows every one must reach the system as the
// name it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "device/tests/FakeUniCom.h"
#include "keymap/tests/RecordingLines.h"
#include "runtime/WyPath.h"
#include "runtime/tests/TempFolder.h"
#include "session/WyKeyboardFiles.h"
#include "session/WyKeyboardSession.h"

namespace {

namespace fs = std::filesystem;

struct TNames {
  const char* Folder;
  const char* Project;
  const char* Layout;
};

void PrintTo(const TNames& names, std::ostream* out) {
  *out << names.Folder << "/" << names.Project;
}

const TNames NameCases[] = {
    {"firmware", "keys.kmp", "layout.json"},
    {"ファーム", "テスト.kmp", "配列.json"},
    {"Документы", "раскладка.kmp", "клавиши.json"},
    {"my keyboard 🎹", "my keys 😀.kmp", "layout 🎹.json"},
};

class FileNamesTest : public testing::TestWithParam<TNames> {
 protected:
  void SetUp() override {
    FTemp = MakeTempFolder("orvane-names-");
    Folder = PathUtf8(FTemp / Utf8Path(GetParam().Folder));
    fs::create_directory(Utf8Path(Folder));
    Project = Inside(GetParam().Project);
    Layout = Inside(GetParam().Layout);
    // One row of four keys and two layers: nothing like the built-in keyboard.
    Write(Inside("config.h"),
          "#define SPLIT_KEYBOARD 0\n#define MATRIX_ROWS 1\n#define MATRIX_COLS 4\n"
          "#define NUM_OF_LAYER 2\n#define NUMPIXELS 1\n");
    Write(Layout, R"([["0,0","0,1","0,2",{"w":2},"0,3"]])");
  }
  void TearDown() override { fs::remove_all(FTemp); }

  std::string Inside(const char* name) const { return PathUtf8(Utf8Path(Folder) / Utf8Path(name)); }

  static void Write(const std::string& file, const std::string& text) {
    std::ofstream(Utf8Path(file), std::ios::binary) << text;
  }

  static std::string Read(const std::string& file) { return FileBytes(Utf8Path(file)); }
  std::vector<std::string> Listed() const { return FolderNames(Utf8Path(Folder)); }

  fs::path FTemp;
  std::string Folder, Project, Layout;
  std::shared_ptr<TFakeChannelState> Channel = std::make_shared<TFakeChannelState>();
  TRecordingLines Log;
  TWyKeyboardSessionListener Listener;
  TWyKeyboardSession Session{std::make_unique<TFakeUniCom>(Channel), Log, Listener};
};

TEST_P(FileNamesTest, KeyboardFilesAreReadFromTheirOwnFolder) {
  const TWyKeyboardFiles files{Folder, Layout, ""};
  EXPECT_EQ(KeyboardName(files), GetParam().Folder);
  const auto keyboard = ReadKeyboardFiles(files);
  EXPECT_EQ(keyboard->Keymap.KEYMAP_SIZE, 4);
  EXPECT_EQ(keyboard->LayoutSource, Layout);
  EXPECT_EQ(keyboard->Painter.Objects[3]->Width, 2.0f);

  // keypos.csv in the folder stands in for a layout file, and is named as it is.
  Write(Inside("keypos.csv"), "1,0,0\n1,1,0\n1,2,0\n1,3,0\n");
  const auto from_folder = ReadKeyboardFiles({Folder, "", ""});
  EXPECT_EQ(from_folder->LayoutSource, Inside("keypos.csv"));
}

TEST_P(FileNamesTest, ProjectsSaveLoadAndKeepWhatOthersAddedWhenSavedOver) {
  Session.LoadEmbeddedData("");
  Session.OpenKeyboard({Folder, Layout, ""});
  Session.Keymap().Keymap[1][2] = 0x2C;
  Session.SaveProject(Project);
  std::vector<std::string> expected{"config.h", GetParam().Layout, GetParam().Project};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listed(), expected);

  Write(Project, Read(Project) + "[mine]\nnote=kept\n");
  Session.Keymap().Keymap[0][0] = 0x04;
  Session.SaveProject(Project);
  EXPECT_NE(Read(Project).find("[mine]\nnote=kept\n"), std::string::npos);

  Session.OpenKeyboard({});  // the built-in keyboard
  ASSERT_NE(Session.Keymap().KEYMAP_SIZE, 4);
  Session.LoadProject(Project);
  EXPECT_EQ(Session.Keymap().KEYMAP_SIZE, 4);
  EXPECT_EQ(Session.Keymap().Keymap[1][2], 0x2C);
  EXPECT_EQ(Session.Keymap().Keymap[0][0], 0x04);
}

std::string CaseName(const testing::TestParamInfo<TNames>& info) {
  static const char* const scripts[] = {"Ascii", "Japanese", "Cyrillic", "Emoji"};
  return scripts[info.index];
}

INSTANTIATE_TEST_SUITE_P(Names, FileNamesTest, testing::ValuesIn(NameCases), CaseName);

}  // namespace
