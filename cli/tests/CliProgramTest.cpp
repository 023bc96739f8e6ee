// The orvane-cli program itself: exit statuses, where its output goes, its usage errors, and
// its commands against a keyboard on a pseudo-terminal named by its device node.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "cli/tests/CliTestSupport.h"
#include "keymap/WyKeymap.h"
#include "runtime/WyIniFile.h"
#include "session/WyKeyboardFiles.h"
#include "tools/WyKeyboardSim.h"
#include "tools/WyPseudoTerminal.h"

namespace {

using Lines = std::vector<std::string>;

// Has no member for stderr; RunProgram's second argument decides where that goes.
struct TProgramRun {
  int Status = -1;
  std::string Out;
};

// Runs orvane-cli with `args` through the shell, started by `launcher` when one is given;
// stdout and stderr are kept apart by sending stderr to `stderr_to`.
TProgramRun RunProgram(const std::string& args, const std::string& stderr_to = "/dev/null",
                       const std::string& launcher = "") {
  const std::string command =
      launcher + " " + std::string(ORVANE_CLI_PATH) + " " + args + " 2>" + stderr_to;
  FILE* pipe = popen(command.c_str(), "r");
  TProgramRun run;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    run.Out.append(buffer.data(), n);
  }
  run.Status = WEXITSTATUS(pclose(pipe));
  return run;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// What a command says to a user reading Japanese and to one reading English.
struct TSaidInBoth {
  std::string Args;
  int Status;
  std::string Japanese;
  std::string English;
  std::string StderrTo = "&1";  // where its error output goes
};

// Runs each case in `folder` with LANG=ja_JP.UTF-8 and with LANG=C, the other language
// variables unset, and checks its exit status and its whole output.
void ExpectSaidInBoth(const std::vector<TSaidInBoth>& cases, const std::string& folder) {
  for (const TSaidInBoth& c : cases) {
    for (const bool japanese : {true, false}) {
      const std::string launcher =
          "cd '" + folder +
          "' && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=" + (japanese ? "ja_JP.UTF-8" : "C");
      SCOPED_TRACE(launcher + " orvane-cli " + c.Args);
      const TProgramRun run = RunProgram(c.Args, c.StderrTo, launcher);
      EXPECT_EQ(run.Status, c.Status);
      EXPECT_EQ(run.Out, japanese ? c.Japanese : c.English);
    }
  }
}

TEST(CliProgram, ExitStatusTellsSuccessFileErrorAndUsageError) {
  const TProgramRun help = RunProgram("--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Usage: orvane-cli"), std::string::npos) << help.Out;
  EXPECT_EQ(RunProgram("--version").Out, "orvane-cli " ORVANE_VERSION "\n");

  // A well-formed command on a missing file exits with 1, while a command that does not exist
  // exits with 2. Scripts can tell the two apart by the status alone.
  EXPECT_EQ(RunProgram("export /nonexistent/project.kmp -o /dev/null").Status, 1);
  EXPECT_EQ(RunProgram("bogus").Status, 2);
  // Run again with stderr sent into the pipe, since the run above dropped the message. The first
  // line break has to be the last character.
  const TProgramRun errors = RunProgram("bogus", "&1");
  EXPECT_EQ(errors.Out.find('\n'), errors.Out.size() - 1) << "one line on stderr: " << errors.Out;
}

// Its own messages come in the system's language: LANGUAGE first, then LC_ALL, LC_MESSAGES
// and LANG; English for the "C" locale and for a language it has no translation for. The
// help stays English.
TEST(CliProgram, SpeaksTheSystemsLanguage) {
  const std::string japanese = "orvane-cli: /nonexistent/project.kmp: ファイルがありません\n";
  const std::string english = "orvane-cli: /nonexistent/project.kmp: no such file\n";
  const struct {
    std::string Environment;
    std::string Says;
  } cases[] = {
      {"LANG=ja_JP.UTF-8", japanese},
      {"LC_ALL=ja_JP.UTF-8 LANG=en_US.UTF-8", japanese},
      {"LANGUAGE=ja LANG=en_US.UTF-8", japanese},
      {"LANGUAGE=ja LC_ALL=C", english},
      {"LANG=C", english},
      {"LANG=en_US.UTF-8", english},
      {"LANG=de_DE.UTF-8", english},
  };
  for (const auto& c : cases) {
    const std::string launcher =
        "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG " + c.Environment;
    const TProgramRun run = RunProgram("export /nonexistent/project.kmp -o -", "&1", launcher);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, c.Says) << c.Environment;
  }
  const TProgramRun help = RunProgram("ports --help", "/dev/null",
                                      "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=ja_JP.UTF-8");
  EXPECT_NE(help.Out.find("Usage: orvane-cli"), std::string::npos) << help.Out;
  EXPECT_NE(help.Out.find("print a JSON"), std::string::npos) << help.Out;
  const TProgramRun usage =
      RunProgram("info ttyACM0", "&1", "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=ja_JP.UTF-8");
  EXPECT_EQ(usage.Status, 2);
  EXPECT_NE(usage.Out.find("'ttyACM0' はポートではありません"), std::string::npos) << usage.Out;
}

// What is wrong with a layout file, a firmware folder or a picture's name is said in the
// system's language; the header import's own "not found" line stays as the firmware's
// maker knows it.
TEST_F(TCliTest, LayoutHeaderAndPictureErrorsSpeakTheSystemsLanguage) {
  const auto write = [&](const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
    std::ofstream(File(name), std::ios::binary) << text;
  };
  write("notes.txt", "a shopping list\n");
  write("twice.json", R"([["0,0","0,1"],["0,1"]])");
  write("fw/config.h",
        "#define SPLIT_KEYBOARD 0\n#define MATRIX_ROWS 2\n#define MATRIX_COLS 3\n"
        "#define NUM_OF_LAYER 2\n#define NUMPIXELS 0\n");
  write("fw/keypos.csv", "1,0,0\n1,1,0,wide\n");
  write("big/config.h", "#define MATRIX_ROWS 99999999999\n");
  write("plain/config.h",
        "#define SPLIT_KEYBOARD 0\n#define MATRIX_ROWS 1\n#define MATRIX_COLS 2\n");
  ASSERT_EQ(RunProgram("new -o " + File("p.kmp")).Status, 0);
  // Only the error output is read.
  ExpectSaidInBoth(
      {
          {"new -o x.kmp --layout notes.txt", 1,
           "orvane-cli: notes.txt: キー配列ではありません。キー位置リスト（visible,x,y,w,h の行）、"
           "KLE JSON、VIA/Vial の定義、QMK の info.json のいずれかが必要です\n",
           "orvane-cli: notes.txt: not a key layout: expected a key position list (visible,x,y,w,h "
           "lines), KLE JSON, a VIA/Vial definition or a QMK info.json\n",
           "&1 >/dev/null"},
          {"new -o x.kmp --layout twice.json", 1,
           "orvane-cli: twice.json: [1][0]: row,col 0,1（セル 1）に 2 つ目のキーがあります。1 "
           "つ目は "
           "[0][1] です\n",
           "orvane-cli: twice.json: [1][0]: a second key on row,col 0,1 (cell 1); the first is "
           "[0][1]\n",
           "&1 >/dev/null"},
          {"new -o x.kmp --firmware fw", 1,
           "orvane-cli: fw/keypos.csv: 2 行目: 幅 \"wide\" は 3.5 のような小数ではありません\n",
           "orvane-cli: fw/keypos.csv: line 2: width \"wide\" is not a decimal number such as "
           "3.5\n",
           "&1 >/dev/null"},
          {"new -o x.kmp --firmware big", 1,
           "orvane-cli: big/config.h: #define MATRIX_ROWS 99999999999: 値が 32 "
           "ビットに収まりません\n",
           "orvane-cli: big/config.h: #define MATRIX_ROWS 99999999999: the value does not fit 32 "
           "bits\n",
           "&1 >/dev/null"},
          {"new -o x.kmp --firmware plain", 0,
           "orvane-cli: 警告: #define NUM_OF_LAYER not found.(config.h)\n"
           "orvane-cli: 警告: #define NUM_OF_LAYER not found.(config.h)\n"
           "orvane-cli: 警告: #define NUMPIXELS not found.(config.h)\n",
           "orvane-cli: warning: #define NUM_OF_LAYER not found.(config.h)\n"
           "orvane-cli: warning: #define NUM_OF_LAYER not found.(config.h)\n"
           "orvane-cli: warning: #define NUMPIXELS not found.(config.h)\n",
           "&1 >/dev/null"},
          {"render p.kmp -o p.bmp", 1,
           "orvane-cli: p.bmp: 画像のファイル名は .png、.svg、.pdf "
           "のいずれかで終わる必要があります\n",
           "orvane-cli: p.bmp: the picture must end in .png, .svg or .pdf\n", "&1 >/dev/null"},
      },
      Dir.string());
}

// A project check and the layer operations answer in the system's language; the entry
// names of the project file and the command words stay as they are.
TEST_F(TCliTest, ProjectChecksAndLayerOperationsSpeakTheSystemsLanguage) {
  std::ofstream(File("empty.kmp")) << "[keymap]\nNUM_OF_LAYER=0\nKEYMAP_SIZE=0\n";
  ASSERT_EQ(RunProgram("new -o " + File("p.kmp")).Status, 0);
  ExpectSaidInBoth(
      {
          {"export empty.kmp -o -", 1,
           "orvane-cli: empty.kmp は Orvane のプロジェクトファイルではありません: empty.kmp "
           "にキーマップがありません（[keymap] の NUM_OF_LAYER=0、KEYMAP_SIZE=0）。"
           "プロジェクトファイルには少なくとも 1 レイヤー分のキーが必要です\n",
           "orvane-cli: empty.kmp is no Orvane project file: empty.kmp holds no keymap: "
           "NUM_OF_LAYER=0 and KEYMAP_SIZE=0 in [keymap]; a project file holds at least one "
           "layer of keys\n"},
          {"layers p.kmp swap 0 2 -o swapped.kmp", 0, "swapped.kmp: レイヤー 0 と 2 を入れ替え\n",
           "swapped.kmp: swap layers 0 and 2\n"},
          {"layers p.kmp clear 5 -o cleared.kmp", 1,
           "orvane-cli: p.kmp: レイヤー 5 はありません: キーマップのレイヤーは 3 個です\n",
           "orvane-cli: p.kmp: layer 5 does not exist: the keymap has 3 layers\n"},
          {"layers p.kmp swap 1 -o swapped.kmp", 2,
           "orvane-cli: swap にはレイヤーを 2 つ指定します（1 個ではありません）\n",
           "orvane-cli: swap takes two layers, not 1\n"},
      },
      Dir.string());
}

// Started in a session of its own (setsid), the program has no controlling terminal, so its
// /dev/tty leads nowhere: it says so, and not that a keyboard was unplugged.
TEST(CliProgram, DevTtyWithoutAControllingTerminalSaysWhatItIs) {
  const std::string says =
      "/dev/tty stands for the controlling terminal of the program, and this one has none";
  const TProgramRun doctor = RunProgram("doctor /dev/tty", "/dev/null", "setsid -w");
  EXPECT_EQ(doctor.Status, 1);
  EXPECT_EQ(doctor.Out.rfind("/dev/tty: " + says, 0), 0u) << doctor.Out;
  const TProgramRun info = RunProgram("info /dev/tty", "&1", "setsid -w");
  EXPECT_EQ(info.Status, 1);
  EXPECT_NE(info.Out.find("cannot open /dev/tty: " + says), std::string::npos) << info.Out;
}

// Why a port or a file cannot be used comes in the system's language too; the names, the
// program's prefix and the system's own reason stay as they are.
TEST_F(TCliTest, PortAndFileReasonsComeInTheSystemsLanguage) {
  const std::string folder = File("folder");
  const std::string file = File("notes.txt");
  std::filesystem::create_directory(folder);
  std::ofstream(file) << "not a port\n";
  TWyPseudoTerminal terminal;
  const std::string held = terminal.SlavePath();
  const int held_fd = open(held.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(held_fd, 0);
  std::string test_program;
  std::getline(std::ifstream("/proc/self/comm"), test_program);
  const std::string holder = test_program + " (pid " + std::to_string(getpid()) + ")";
  const std::string not_a_directory = std::strerror(ENOTDIR);
  // The doctor's findings go to the standard output, the other errors to the error output.
  ExpectSaidInBoth(
      {
          {"doctor /dev/ttyACM97", 1,
           "COM297: /dev/ttyACM97 "
           "がありません。キーボードが抜かれたか、別の名前で接続し直されています。"
           "キーボードを接続して、更新したポート一覧から選び直してください\n",
           "COM297: /dev/ttyACM97 does not exist: the keyboard is unplugged or came back under "
           "another name; "
           "plug it in and pick it again from the refreshed port list\n",
           "/dev/null"},
          {"doctor " + file, 1,
           file + ": " + file +
               " は端末ではなく通常のファイルです。キーボードのシリアルポートを選んでください\n",
           file + ": " + file +
               " is not a terminal but a regular file: pick the keyboard's serial port\n",
           "/dev/null"},
          {"doctor " + file + "/node", 1,
           file + "/node: " + file + "/node を開けません: " + not_a_directory + "\n",
           file + "/node: cannot open " + file + "/node: " + not_a_directory + "\n", "/dev/null"},
          {"doctor " + held, 1,
           held + ": " + held + " は使用中です: " + holder +
               " が開いています。そのプログラムで閉じてから、もう一度試してください\n",
           held + ": " + held + " is busy: " + holder +
               " has it open; close it there and try again\n",
           "/dev/null"},
          {"new -o " + folder, 1, "orvane-cli: " + folder + " に書き込めません: フォルダーです\n",
           "orvane-cli: cannot write " + folder + ": it is a folder\n", "&1"},
          {"pull COM250 -o " + folder, 1,
           "orvane-cli: " + folder + " に書き込めません: フォルダーです\n",
           "orvane-cli: cannot write " + folder + ": it is a folder\n", "&1"},
      },
      Dir.string());
  close(held_fd);
}

TEST(CliProgram, UsageErrorsSayWhatIsWrongInOneShortLine) {
  // No keyboard runs here and no p.kmp is made, so these arguments have to be refused before a
  // port or a file matters. LED 0 is an error but layer 0 is not, as LEDs count from 1 and layers
  // from 0. An empty item in a layer list is an error at the start, in the middle and at the end.
  const struct {
    Lines Args;
    std::string Says;
  } cases[] = {
      {{"bogus"}, "unknown command 'bogus'; the commands are ports, doctor, "},
      {{"led", "COM250", "ff0000", "--led", "-1"}, "LEDs are numbered from 1"},
      {{"led", "COM250", "ff0000", "--led", "0"}, "LEDs are numbered from 1"},
      {{"render", "p.kmp", "-o", "p.png", "--layer", "-1"}, "layers are numbered from 0"},
      {{"pull", "COM250", "-o", "p.kmp", "--layers", ""}, "--layers: no layer given"},
      {{"pull", "COM250", "-o", "p.kmp", "--layers", "0,,2"}, "--layers: no layer given"},
      {{"pull", "COM250", "-o", "p.kmp", "--layers", "2,"}, "--layers: no layer given"},
      {{"push", "COM250", "p.kmp", "--layers", "1,x"}, "--layers: 'x' is no layer number"},
      {{"push", "COM250", "p.kmp", "--layers", "1,2,1"}, "--layers: layer 1 is listed twice"},
      {{"info", "ttyACM0"}, "'ttyACM0' is no port: name it COMn or by its device node"},
  };
  for (const auto& c : cases) {
    const TCliRun run = RunCliProgram(c.Args);
    EXPECT_EQ(run.Status, 2) << c.Args[0] << ": " << run.Err;
    ExpectOneErrorLine(run, c.Says);
    // The limit covers the whole of stderr, including the program's name and the line break.
    EXPECT_LT(run.Err.size(), 200u) << run.Err;
  }
}

// The simulated keyboard on a pseudo-terminal that the program opens by its device node.
class CliKeyboardProgramTest : public TCliTest {
 protected:
  void SetUp() override {
    TCliTest::SetUp();
    Sim.Start();
  }

  // The order of these members matters, as they are constructed from top to bottom: Node takes the
  // path from Terminal, then Sim takes over its master end. They are destroyed in reverse, Sim
  // before Terminal.
  TWyPseudoTerminal Terminal;
  const std::string Node = Terminal.SlavePath();
  TWyKeyboardSim Sim{Terminal.ReleaseMaster()};
};

TEST_F(CliKeyboardProgramTest, CommandsTakeAPseudoTerminalByItsNode) {
  TCliRun run = RunCliProgram({"info", Node});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // rfind with position 0 can match only at the start, so the port has to be the first line of the
  // output.
  EXPECT_EQ(run.Out.rfind("port:    " + Node + "\n", 0), 0u) << run.Out;
  EXPECT_NE(run.Out.find("layers:  3\n"), std::string::npos) << run.Out;

  run = RunCliProgram({"eeprom", "save", Node});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, Node + ": keymap saved to EEPROM\n");

  run = RunCliProgram({"doctor", Node});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, Node + ": " + Node + " can be opened\n");
  // The simulator keeps the lines of all three runs. SAVE is the last one although doctor ran
  // after it, so doctor opened the port without sending anything.
  EXPECT_EQ(Sim.ReceivedLines(), (Lines{"VER", "NOL?", "LED?", "SAVE"}));

  // A device node is accepted as a port name, so this fails on opening, with status 1. The bare
  // ttyACM0 among the usage errors is no port name and gives 2.
  run = RunCliProgram({"info", "/dev/null"});
  EXPECT_EQ(run.Status, 1);
  ExpectOneErrorLine(run, "cannot open /dev/null: /dev/null is not a terminal");
}

// diff, check and the usage errors speak Japanese to LANG=ja_JP.UTF-8, the check's table
// lined up on the terminal; diff and the usage errors English to LANG=C. A --json command
// stays English, its errors too, for the scripts that read it.
TEST_F(CliKeyboardProgramTest, DiffCheckAndUsageErrorsSpeakTheSystemsLanguage) {
  const std::string a = File("a.kmp");
  const std::string b = File("b.kmp");
  const std::string missing = File("missing.kmp");
  ASSERT_EQ(RunCliProgram({"new", "-o", a}).Status, 0);
  ASSERT_EQ(RunCliProgram({"layers", a, "clear", "1", "-o", b}).Status, 0);
  const std::string diff = "diff '" + a + "' '" + b + "'";
  const std::string same = "diff '" + a + "' '" + a + "'";
  const std::string diff_missing = "diff '" + a + "' '" + missing + "'";
  const std::string twice = "push " + Node + " '" + a + "' --layers 1,1";
  const std::string check = "check " + Node;
  const struct {
    std::string Lang;
    std::string Args;
    int Status;
    Lines Says;  // parts of its standard output and error output together
  } cases[] = {
      {"ja_JP.UTF-8",
       diff,
       1,
       {"レイヤー 1: ", " キーが異なります\n  キー 1（0,1）: B1 KC_ESC | 00 KC_NONE\n"}},
      {"C", diff, 1, {"layer 1: ", " keys differ\n  key 1 (0,1): B1 KC_ESC | 00 KC_NONE\n"}},
      {"ja_JP.UTF-8", same, 0, {a + " と " + a + ": 3 個のレイヤーはすべて同じです\n"}},
      {"C", same, 0, {a + " and " + a + ": the same 3 layers\n"}},
      {"ja_JP.UTF-8",
       diff_missing,
       2,
       {"orvane-cli: " + missing + ": プロジェクトファイルがありません\n"}},
      {"ja_JP.UTF-8",
       twice,
       2,
       {"orvane-cli: --layers: レイヤー 1 が 2 回指定されています（orvane-cli --help を参照）\n"}},
      {"C", twice, 2, {"orvane-cli: --layers: layer 1 is listed twice (see orvane-cli --help)\n"}},
      // Each rule's outcome starts two columns after the widest rule, a kanji taking two.
      {"ja_JP.UTF-8",
       check,
       0,
       {"\nVER に 1 行で応答する" + std::string(24, ' ') + "OK\n",
        "\n長すぎる行には 1 回だけ応答し、何も変えない  OK\n",
        "  未実施: キーボードの EEPROM を書き換えるため（--eeprom で試します）\n"}},
      {"ja_JP.UTF-8",
       check + " --json",
       0,
       {"\"rule\": \"VER is answered by one line\"", "\"result\": \"ok\"",
        "\"why\": \"it changes the keyboard's EEPROM (--eeprom tries it)\""}},
      {"ja_JP.UTF-8", diff + " --json", 1, {"\"same\": false", "\"name\": \"KC_NONE\""}},
      {"ja_JP.UTF-8",
       diff_missing + " --json",
       2,
       {"orvane-cli: " + missing + ": no such project file\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("LANG=" + c.Lang + " orvane-cli " + c.Args);
    const TProgramRun run =
        RunProgram(c.Args, "&1", "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=" + c.Lang);
    EXPECT_EQ(run.Status, c.Status) << run.Out;
    for (const std::string& part : c.Says) {
      EXPECT_NE(run.Out.find(part), std::string::npos) << part << "\nin:\n" << run.Out;
    }
    if (c.Args.ends_with("--json")) {
      EXPECT_TRUE(std::all_of(run.Out.begin(), run.Out.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x80;
      })) << run.Out;
      EXPECT_TRUE(c.Status == 2 || nlohmann::json::accept(run.Out)) << run.Out;
    }
  }
}

// Folders and files named in Japanese, in Cyrillic and with blanks and an emoji: each
// command finds what the one before wrote and names it as it was given.
TEST_F(CliKeyboardProgramTest, FilesAndFoldersOfAnyName) {
  for (const std::string name : {"ファーム", "Документы", "my keyboard 🎹"}) {
    SCOPED_TRACE(name);
    const std::string folder = File(name);
    std::filesystem::create_directory(folder);
    const std::string project = folder + "/テスト 😀.kmp";
    const std::vector<std::string> commands[] = {
        {"pull", Node, "-o", project},
        {"push", Node, project},
        {"new", "-o", folder + "/новый.kmp", "--firmware", folder},
        {"export", project, "-o", folder + "/キーマップ.h"},
        {"layout", project, "-o", folder + "/配列.json"},
        {"render", project, "-o", folder + "/絵.png"},
    };
    for (const std::vector<std::string>& args : commands) {
      const TCliRun run = RunCliProgram(args);
      EXPECT_EQ(run.Status, 0) << args[0] << ": " << run.Err;
      const auto output = std::find(args.begin(), args.end(), "-o");
      const std::string named = output == args.end() ? Node : output[1];
      EXPECT_EQ(run.Out.rfind(named + ": ", 0), 0u) << run.Out;
      EXPECT_TRUE(output == args.end() || std::filesystem::file_size(named) > 0) << named;
    }
  }
}

TEST_F(CliKeyboardProgramTest, DoctorNamesTheHolderOnce) {
  // O_CLOEXEC keeps this descriptor out of the program started below; otherwise doctor would
  // itself hold the port through it. O_NOCTTY keeps the line from becoming the test's controlling
  // terminal.
  const int held = open(Node.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  const TCliRun run = RunCliProgram({"doctor", Node});
  // Closed only after the run, because doctor has to find the port held. The holder it should name
  // is this test process.
  close(held);
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(Count(run.Out, "(pid " + std::to_string(getpid()) + ")"), 1u) << run.Out;
  EXPECT_EQ(Count(run.Out, "\n"), 1u) << run.Out;
}

TEST_F(CliKeyboardProgramTest, LedNumbersLedsAsTheWindowAndReportsTheKeyboardsAnswer) {
  TCliRun run = RunCliProgram({"led", Node, "ff8000"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, Node + ": every LED set to FF8000\n");

  // LED 3 goes out as "LED1 2 0000FF", one less than the user's number. LED? still answers FF8000
  // from the run before, so for a single LED the answer is reported and not treated as a failure.
  run = RunCliProgram({"led", Node, "0000ff", "--led", "3"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, Node + ": LED 3 set to 0000FF; LED? answers FF8000\n");
  EXPECT_EQ(Sim.LedColor(2), 0x0000FFu) << "LED 3 is the window's LED3, the firmware's index 2";

  // 12 is the highest number allowed and goes out as index 11; the next case, 13, is one too many.
  run = RunCliProgram({"led", Node, "00ff00", "--led", "12"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Sim.ReceivedLines(),
            (Lines{"LED FF8000", "LED?", "LED1 2 0000FF", "LED?", "LED1 11 00FF00", "LED?"}));

  run = RunCliProgram({"led", Node, "00ff00", "--led", "13"});
  EXPECT_EQ(run.Status, 2);
  ExpectOneErrorLine(run, "LED 13 does not exist: the keyboard has LED 1 to LED 12");
  EXPECT_EQ(Sim.ReceivedLines().size(), 6u) << "nothing is sent for an LED that does not exist";
}

TEST_F(CliKeyboardProgramTest, LedThatNothingAnswersIsAnError) {
  // The keyboard stops replying altogether. The error names LED?, the question that follows the
  // colour, and no success line may appear on stdout.
  Sim.SetSilent(true);
  const TCliRun run = RunCliProgram({"led", Node, "ff8000"});
  EXPECT_EQ(run.Status, 1);
  ExpectOneErrorLine(run, "no reply from " + Node + " to LED? within 3 s");
  EXPECT_EQ(run.Out, "");
}

TEST_F(CliKeyboardProgramTest, RenderThatCannotWriteGivesTheSystemsReason) {
  const std::string project = File("p.kmp");
  ASSERT_EQ(RunCliProgram({"pull", Node, "-o", project, "--layers", "0"}).Status, 0);
  // The three endings go through different picture formats, and each has to give the same system
  // reason for the missing folder.
  for (const std::string picture : {"no-dir/p.png", "no-dir/p.svg", "no-dir/p.pdf"}) {
    const TCliRun run = RunCliProgram({"render", project, "-o", File(picture)});
    EXPECT_EQ(run.Status, 1) << picture;
    EXPECT_EQ(run.Err,
              "orvane-cli: cannot write " + File(picture) + ": No such file or directory\n");
  }
  // The same project drawn into an existing folder succeeds, so the failures above came from the
  // path and not from the project.
  const TCliRun run = RunCliProgram({"render", project, "-o", File("p.png")});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_GT(std::filesystem::file_size(File("p.png")), 0u);
}

// A keyboard that answers every line but takes no colour: LED? is always 000000.
class TColourBlindKeyboard {
 public:
  TColourBlindKeyboard() : FFd(FTerminal.Master()), FThread([this] { Run(); }) {}
  // The thread sees the flag within about one poll timeout. It has to be joined before the members
  // go, as Run still uses the terminal's descriptor.
  ~TColourBlindKeyboard() {
    FStop = true;
    FThread.join();
  }
  const std::string& Node() const { return FTerminal.SlavePath(); }

 private:
  void Run() {
    // Holds an unfinished line between reads: after "LED?\nLE" the question is answered and "LE"
    // waits for its rest.
    std::string pending;
    while (!FStop) {
      pollfd fd{FFd, POLLIN, 0};
      char buffer[256];
      // The 20 ms timeout brings the loop back to FStop even when nothing is sent.
      if (poll(&fd, 1, 20) <= 0) {
        continue;
      }
      // On a hang-up poll returns at once, so without the pause the loop would spin until the line
      // is opened.
      if ((fd.revents & POLLIN) == 0) {
        // A hang-up while the program has the line closed: wait for it to open it.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      const ssize_t n = read(FFd, buffer, sizeof buffer);
      // A failed read returns -1 and adds nothing, so the negative value never becomes a huge
      // length.
      pending.append(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        // The two colour commands get no reply. "LED?" has no blank after LED and passes this
        // test, so it is answered with 000000; other lines get OK.
        if (!line.starts_with("LED ") && !line.starts_with("LED1 ")) {
          const std::string reply = line == "LED?" ? "000000\r\n" : "OK\r\n";
          (void)!write(FFd, reply.data(), reply.size());
        }
      }
    }
  }

  // The thread is declared last and so starts last, when the terminal, the descriptor and the stop
  // flag that it uses are ready.
  TWyPseudoTerminal FTerminal;
  int FFd;
  std::atomic<bool> FStop = false;
  std::thread FThread;
};

TEST(CliProgram, ColourTheKeyboardDidNotTakeIsAnError) {
  TColourBlindKeyboard keyboard;
  const TCliRun run = RunCliProgram({"led", keyboard.Node(), "ff8000"});
  EXPECT_EQ(run.Status, 1);
  ExpectOneErrorLine(run, keyboard.Node() +
                              " did not take the colour: every LED was sent FF8000, LED? "
                              "answers 000000");
  EXPECT_EQ(run.Out, "");
}

// A keyboard of the maker's own, 60 keys on three layers, on a pseudo-terminal; its firmware
// folder beside it.
class CliOwnKeyboardProgramTest : public TCliTest {
 protected:
  void SetUp() override {
    TCliTest::SetUp();
    Sim = std::make_unique<TWyKeyboardSim>(Terminal.ReleaseMaster(),
                                           TWySimKeyboard::Of(WriteConfig(256)));
    Sim->Start();
  }

  TWyKeymap WriteConfig(int line_max) {
    return WriteMakersFirmware(
        Firmware, {.Rows = 5, .Cols = 12, .Layers = 3, .Pixels = 2, .LineMax = line_max});
  }

  bool SentKms() const {
    const Lines received = Sim->ReceivedLines();
    // The blank matters: "KMS " sends a layer, while "KMS?" only asks for one and does not count.
    return std::any_of(received.begin(), received.end(),
                       [](const std::string& line) { return line.starts_with("KMS "); });
  }

  const std::string Firmware = File("mine");
  TWyPseudoTerminal Terminal;
  const std::string Node = Terminal.SlavePath();
  std::unique_ptr<TWyKeyboardSim> Sim;
};

// The built-in keyboard's project does not describe this keyboard: pull says which folder to
// open, and push reads one layer first and writes nothing.
TEST_F(CliOwnKeyboardProgramTest, AProjectOfAnotherKeyboardIsNamedAndNothingIsWritten) {
  const std::string other =
      "this keyboard's layers have 60 keys, the project's 96: open the keyboard's own firmware "
      "folder with Open keyboard… (or `orvane-cli new`)";
  ASSERT_EQ(RunCliProgram({"new", "-o", File("builtin.kmp")}).Status, 0);
  // push stays last in the list, because the check after the loop looks at the last line the
  // keyboard received.
  const struct {
    Lines Args;
  } cases[] = {
      {{"pull", Node, "-o", File("pulled.kmp")}},
      {{"pull", Node, "-o", File("pulled.kmp"), "--project", File("builtin.kmp")}},
      {{"push", Node, File("builtin.kmp")}},
  };
  for (const auto& c : cases) {
    const TCliRun run = RunCliProgram(c.Args);
    EXPECT_EQ(run.Status, 1) << c.Args[0];
    ExpectOneErrorLine(run, other);
    EXPECT_FALSE(std::filesystem::exists(File("pulled.kmp")));
  }
  EXPECT_FALSE(SentKms());
  EXPECT_EQ(Sim->ReceivedLines().back(), "KMS?") << "push asked one layer and stopped";
}

// pull starts from the keyboard's own files, or from a project of it whose other layers and
// keys it keeps.
TEST_F(CliOwnKeyboardProgramTest, PullStartsFromTheKeyboardsFilesOrItsProject) {
  TWyKeyboardSim::TLayer counting(60);
  for (std::size_t i = 0; i < counting.size(); ++i) {
    // Each cell gets a value of its own, so a shifted or shortened layer would show: cell 59 holds
    // 60.
    counting[i] = static_cast<uint8_t>(i + 1);
  }
  Sim->SetLayer(1, counting);
  TCliRun run = RunCliProgram({"pull", Node, "-o", File("own.kmp"), "--firmware", Firmware});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, File("own.kmp") + ": layers 0,1,2 read from " + Node + "\n");
  TIniFile own(File("own.kmp"));
  EXPECT_EQ(own.ReadInteger("keymap", "KEYMAP_SIZE", 0), 60);
  EXPECT_EQ(own.ReadInteger("keymap", "NUMPIXELS", 0), 2);
  EXPECT_EQ(own.ReadInteger("keymap", "1-59", 0), 60);

  // A project of the keyboard whose layer 2 holds 7s: only layer 1 is read again.
  for (int cell = 0; cell < 60; ++cell) {
    // Layer 1 is cleared in the project, so the 60 found in cell 59 later can only have come from
    // the keyboard. The 7s in layer 2 have to survive, as --layers names layer 1 alone.
    own.WriteInteger("keymap", "1-" + std::to_string(cell), 0);
    own.WriteInteger("keymap", "2-" + std::to_string(cell), 7);
  }
  // The edits have to reach the file before the program, a separate process, reads it.
  own.UpdateFile();
  run = RunCliProgram(
      {"pull", Node, "-o", File("again.kmp"), "--project", File("own.kmp"), "--layers", "1"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const TIniFile again(File("again.kmp"));
  EXPECT_EQ(again.ReadInteger("keymap", "1-59", 0), 60);
  EXPECT_EQ(again.ReadInteger("keymap", "2-0", 0), 7);
  EXPECT_EQ(again.ReadString("KeyPos", "Count", ""), "60");

  // Both options name a starting point for the pull, so giving them together is a usage error with
  // status 2.
  const TCliRun both = RunCliProgram(
      {"pull", Node, "-o", File("x.kmp"), "--project", File("own.kmp"), "--firmware", Firmware});
  EXPECT_EQ(both.Status, 2);
  ExpectOneErrorLine(both, "excludes");
}

// The project of a firmware whose line buffer cannot take a layer: push refuses before the
// keyboard hears anything.
TEST_F(CliOwnKeyboardProgramTest, PushSendsNoLineLongerThanTheFirmwareReads) {
  // Only the folder's header changes to 100; the simulator was built with 256 in SetUp. The
  // refusal therefore rests on the project: 124 characters are more than 100.
  WriteConfig(100);
  ASSERT_EQ(RunCliProgram({"new", "-o", File("small.kmp"), "--firmware", Firmware}).Status, 0);
  const TCliRun run = RunCliProgram({"push", Node, File("small.kmp")});
  EXPECT_EQ(run.Status, 1);
  ExpectOneErrorLine(run,
                     "orvane-cli: a layer of 60 keys needs a KMS line of 124 characters; this "
                     "keyboard's firmware reads at most 100 (COMMAND_LINE_MAX in config.h)");
  // Not even the KMS? question of the push test above may have been sent.
  EXPECT_EQ(Sim->ReceivedLines(), Lines{});
}

}  // namespace

namespace {

// A layer of 2048 keys is answered with 4096 characters, more than the line link keeps of
// a line by itself: the limit follows the keymap, so pull reads every layer.
TEST_F(TCliTest, PullReadsLayersOfMoreThan2047Keys) {
  const std::string firmware = File("big");
  const TWyKeymap keymap = WriteMakersFirmware(
      firmware, {.Rows = 32, .Cols = 64, .Layers = 2, .Pixels = 1, .LineMax = 8192});
  ASSERT_EQ(keymap.KEYMAP_SIZE, 2048);
  TWyPseudoTerminal terminal;
  const std::string node = terminal.SlavePath();
  TWyKeyboardSim sim(terminal.ReleaseMaster(), TWySimKeyboard::Of(keymap));
  TWyKeyboardSim::TLayer counting(2048);
  for (std::size_t i = 0; i < counting.size(); ++i) {
    counting[i] = static_cast<uint8_t>(i % 251 + 1);
  }
  sim.SetLayer(1, counting);
  sim.Start();

  const TCliRun run = RunCliProgram({"pull", node, "-o", File("big.kmp"), "--firmware", firmware});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const TIniFile pulled(File("big.kmp"));
  EXPECT_EQ(pulled.ReadInteger("keymap", "1-0", 0), 1);
  EXPECT_EQ(pulled.ReadInteger("keymap", "1-2047", 0), 2047 % 251 + 1);
}

}  // namespace
