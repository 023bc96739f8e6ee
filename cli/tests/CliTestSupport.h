#pragma once
// Runs orvane-cli's commands in-process, with stdout and stderr captured, beside the
// simulated keyboard on a pseudo-terminal named COM250; or runs the orvane-cli program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/WyCli.h"
#include "device/tests/SimulatedLine.h"
#include "keymap/WyKeymap.h"
#include "render/WyLayerPicture.h"
#include "session/WyKeyboardFiles.h"
#include "tools/tests/ProgramRun.h"

using TCliRun = TProgramRun;

inline TCliRun RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), "orvane-cli");
  std::ostringstream out;
  std::ostringstream err;
  TCliRun run;
  run.Status = RunOrvaneCli(args, out, err, false);
  run.Out = out.str();
  run.Err = err.str();
  return run;
}

// Runs the orvane-cli program with `args` and waits for it to end; stdout and stderr are
// kept apart.
inline TCliRun RunCliProgram(const std::vector<std::string>& args) {
  std::vector<std::string> words = {ORVANE_CLI_PATH};
  words.insert(words.end(), args.begin(), args.end());
  return RunProgram(words);
}

// A scratch folder of the test's own, removed afterwards.
class TCliTest : public testing::Test {
 protected:
  // Pictures need a QGuiApplication; one for the whole program.
  static void SetUpTestSuite() { static TWyOffscreenGui gui; }
  void SetUp() override { std::filesystem::create_directories(Dir); }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  std::string File(const std::string& name) const { return (Dir / name).string(); }

  const std::filesystem::path Dir = std::filesystem::temp_directory_path() /
                                    ("orvane-cli-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
};

// Error output is one line that contains `text`.
inline void ExpectOneErrorLine(const TCliRun& run, const std::string& text) {
  EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
  EXPECT_NE(run.Err.find(text), std::string::npos) << run.Err;
}

// A keyboard of a maker's own, in one piece, as its config.h describes it.
struct TMakersKeyboard {
  int Rows = 0;
  int Cols = 0;
  int Layers = 0;
  int Pixels = 0;
  int LineMax = 0;  // COMMAND_LINE_MAX
};

// Writes the config.h of `keyboard` into `folder`, made when missing, and returns the keymap
// the firmware headers of that folder give.
inline TWyKeymap WriteMakersFirmware(const std::string& folder, const TMakersKeyboard& keyboard) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/config.h")
      << "#define SPLIT_KEYBOARD 0\n#define MATRIX_ROWS " << keyboard.Rows
      << "\n#define MATRIX_COLS " << keyboard.Cols << "\n#define NUM_OF_LAYER " << keyboard.Layers
      << "\n#define NUMPIXELS " << keyboard.Pixels << "\n#define COMMAND_LINE_MAX "
      << keyboard.LineMax << "\n";
  TWyKeymap keymap;
  ImportFirmwareHeaders(keymap, folder);
  return keymap;
}
