#pragma once
// Starts another program with its output on pipes of the test's own, or runs one to its end
// with stdout and stderr captured apart.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

struct TProgramRun {
  int Status = -1;  // its exit status; -1 when it did not start or did not exit
  std::string Out;
  std::string Err;
};

// Starts `args` (the program's path first) with stdout on `out` and stderr on `err`; its
// process id, or -1 when it cannot start.
inline pid_t SpawnProgram(std::vector<std::string> args, int out, int err) {
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << "cannot start " << args[0];
  return spawned == 0 ? pid : -1;
}

// Runs `args` (the program's path first) and waits for it to end. Both pipes are read as the
// program writes, so neither can fill up and stall it.
inline TProgramRun RunProgram(const std::vector<std::string>& args) {
  int out[2];
  int err[2];
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
  const pid_t pid = SpawnProgram(args, out[1], err[1]);
  close(out[1]);
  close(err[1]);
  TProgramRun run;
  std::array<pollfd, 2> fds = {pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
  std::array<std::string*, 2> texts = {&run.Out, &run.Err};
  for (int open_pipes = 2; open_pipes > 0;) {
    poll(fds.data(), fds.size(), -1);
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0)
        continue;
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
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.Status = WEXITSTATUS(status);
  return run;
}
