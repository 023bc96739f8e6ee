// The orvane-cli program itself: exit statuses and where its output goes.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

struct TProgramRun {
  int Status = -1;
  std::string Out;
};

// Runs orvane-cli with `args` through the shell; stdout and stderr are kept apart by
// sending stderr to `stderr_to`.
TProgramRun RunProgram(const std::string& args, const std::string& stderr_to = "/dev/null") {
  const std::string command = std::string(ORVANE_CLI_PATH) + " " + args + " 2>" + stderr_to;
  FILE* pipe = popen(command.c_str(), "r");
  TProgramRun run;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    run.Out.append(buffer.data(), n);
  }
  run.Status = WEXITSTATUS(pclose(pipe));
  return run;
}

TEST(CliProgram, ExitStatusTellsSuccessFileErrorAndUsageError) {
  const TProgramRun help = RunProgram("--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Usage: orvane-cli"), std::string::npos) << help.Out;
  EXPECT_EQ(RunProgram("--version").Out, "orvane-cli " ORVANE_VERSION "\n");

  EXPECT_EQ(RunProgram("export /nonexistent/project.kmp -o /dev/null").Status, 1);
  EXPECT_EQ(RunProgram("bogus").Status, 2);
  const TProgramRun errors = RunProgram("bogus", "&1");
  EXPECT_EQ(errors.Out.find('\n'), errors.Out.size() - 1) << "one line on stderr: " << errors.Out;
}

}  // namespace
