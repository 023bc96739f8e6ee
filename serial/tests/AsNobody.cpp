#include "serial/tests/AsNobody.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

std::string AsNobody(const std::function<std::string()>& body) {
  if (geteuid() != 0)
    return "SKIP: only root can drop to another user here";
  int result[2];
  if (pipe(result) != 0)
    return "SKIP: no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(result[0]);
    std::string answer = setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0
                             ? body()
                             : "SKIP: this machine does not let root drop its privileges";
    [[maybe_unused]] ssize_t n = write(result[1], answer.data(), answer.size());
    _exit(0);
  }
  close(result[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t n; (n = read(result[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<size_t>(n));
  close(result[0]);
  waitpid(child, nullptr, 0);
  return answer;
}
