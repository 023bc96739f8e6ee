#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/WyFileReplace.h"

namespace {

// The target's permissions, or those of a new file.
mode_t TargetMode(const std::string& target) {
  struct stat status {};
  if (stat(target.c_str(), &status) == 0)
    return status.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string ReplaceFileContents(const std::string& target, std::string_view text) {
  std::string temporary = target + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0)
    return std::strerror(errno);
  int error = 0;
  if (!WriteAll(fd, text) || fchmod(fd, TargetMode(target)) != 0 || fsync(fd) != 0)
    error = errno;
  if (close(fd) != 0 && error == 0)
    error = errno;
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0)
    error = errno;
  if (error == 0)
    return "";
  unlink(temporary.c_str());
  return std::strerror(error);
}
