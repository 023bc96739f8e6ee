#pragma once
// Runs orvane-cli's commands in-process, with stdout and stderr captured, beside the
// simulated keyboard on a pseudo-terminal named COM250; or runs the orvane-cli program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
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

struct TCliRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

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
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  int out[2];
  int err[2];
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  EXPECT_EQ(spawned, 0) << "cannot start " << argv[0];
  TCliRun run;
  // Both pipes are read as the program writes, so neither can fill up and stall it.
  std::array<pollfd, 2> fds = {pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
  std::array<std::string*, 2> texts = {&run.Out, &run.Err};
  for (int open_pipes = 2; spawned == 0 && open_pipes > 0;) {
    poll(fds.data(), fds.size(), -1);
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) {
        continue;
      }
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) {
      close(fd.fd);
    }
  }
  int status = 0;
  if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    run.Status = WEXITSTATUS(status);
  }
  return run;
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
