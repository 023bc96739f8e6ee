#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "runtime/WyFileReplace.h"
#include "runtime/WyTranslate.h"

namespace {

// The target as it is now; none when it does not exist (or cannot be looked at: the write
// then fails with the system's reason).
std::optional<struct stat> TargetStatus(const std::string& target) {
  struct stat status {};
  if (stat(target.c_str(), &status) != 0)
    return std::nullopt;
  return status;
}

std::string WhyNoRegularFile(const struct stat& status) {
  if (S_ISDIR(status.st_mode))
    return WyTr("WyFileReplace", "it is a folder");
  if (S_ISFIFO(status.st_mode))
    return WyTr("WyFileReplace", "it is a FIFO (named pipe)");
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
    return WyTr("WyFileReplace", "it is a device");
  if (S_ISSOCK(status.st_mode))
    return WyTr("WyFileReplace", "it is a socket");
  if (!S_ISREG(status.st_mode))
    return WyTr("WyFileReplace", "it is no regular file");
  return "";
}

std::string WhyNotReplaceable(const std::string& target, const struct stat& status) {
  if (std::string kind = WhyNoRegularFile(status); !kind.empty())
    return kind;
  // Root may write any file: a file nobody may write is read-only for root too.
  if ((status.st_mode & 0222) == 0)
    return WyTr("WyFileReplace", "it is read-only");
  if (access(target.c_str(), W_OK) != 0)
    return errno == EACCES ? WyTr("WyFileReplace", "it is read-only for this user")
                           : std::strerror(errno);
  return "";
}

// The permissions of the target, or those of a new file.
mode_t ModeFor(const std::optional<struct stat>& status) {
  if (status)
    return status->st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Gives the new file the target's owner and group where this user may: root any, another
// user only the group of a file they own. Returns 0 or the error of a change root could
// not make.
int KeepOwner(int fd, const std::optional<struct stat>& status) {
  struct stat made {};
  if (!status ||
      (fstat(fd, &made) == 0 && made.st_uid == status->st_uid && made.st_gid == status->st_gid))
    return 0;  // nothing to change: also where files have no owners of their own (FAT)
  if (geteuid() == 0)
    return fchown(fd, status->st_uid, status->st_gid) == 0 ? 0 : errno;
  if (status->st_uid == geteuid()) {
    // A group the user has left cannot be kept; the file then has the user's own group.
    const int kept = fchown(fd, static_cast<uid_t>(-1), status->st_gid);
    static_cast<void>(kept);
  }
  return 0;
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

std::string WhyNoRegularFile(const std::string& path) {
  const std::optional<struct stat> status = TargetStatus(path);
  return status ? WhyNoRegularFile(*status) : "";
}

std::string WhyNotReplaceable(const std::string& target) {
  const std::optional<struct stat> status = TargetStatus(target);
  return status ? WhyNotReplaceable(target, *status) : "";
}

std::string ReplaceFileContents(const std::string& target, std::string_view text) {
  const std::optional<struct stat> status = TargetStatus(target);
  if (status) {
    if (std::string why = WhyNotReplaceable(target, *status); !why.empty())
      return why;
  }
  std::string temporary = target + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0)
    return std::strerror(errno);
  // The owner first: a change of owner clears the set-user-id and set-group-id bits.
  int error = 0;
  if (!WriteAll(fd, text))
    error = errno;
  if (error == 0)
    error = KeepOwner(fd, status);
  if (error == 0 && (fchmod(fd, ModeFor(status)) != 0 || fsync(fd) != 0))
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
