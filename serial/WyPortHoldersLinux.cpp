#include "serial/WyPortHoldersLinux.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// `path` with its symbolic links followed, link by link: a fake udev tree links its nodes
// to pseudo-terminals and answers stat() on the link with a made-up device number. Uses
// readlink() itself, as lstat() on such a link claims a device node.
fs::path FollowLinks(fs::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) == sizeof target)
      return path;
    const fs::path next(std::string(target, static_cast<size_t>(length)));
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

// The device number behind `node`, the one descriptors on it point to.
std::optional<dev_t> CharDeviceNumber(const std::string& node) {
  struct stat status {};
  if (stat(FollowLinks(node).c_str(), &status) != 0 || !S_ISCHR(status.st_mode))
    return std::nullopt;
  return status.st_rdev;
}

std::optional<pid_t> ProcessId(const fs::path& entry) {
  const std::string name = entry.filename();
  if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
    return std::nullopt;
  return static_cast<pid_t>(std::stol(name));
}

bool HoldsDevice(const fs::path& process, dev_t device) {
  std::error_code error;
  for (fs::directory_iterator fd(process / "fd", error), end; !error && fd != end;
       fd.increment(error)) {
    struct stat status {};
    if (stat(fd->path().c_str(), &status) == 0 && S_ISCHR(status.st_mode) &&
        status.st_rdev == device)
      return true;
  }
  return false;
}

std::string ProcessName(const fs::path& process) {
  std::ifstream comm(process / "comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

std::vector<TWyPortHolder> FindPortHolders(const std::string& node) {
  std::vector<TWyPortHolder> holders;
  const std::optional<dev_t> device = CharDeviceNumber(node);
  if (!device)
    return holders;
  const pid_t self = getpid();
  std::error_code error;
  for (fs::directory_iterator entry("/proc", error), end; !error && entry != end;
       entry.increment(error)) {
    const std::optional<pid_t> pid = ProcessId(entry->path());
    if (pid && *pid != self && HoldsDevice(entry->path(), *device))
      holders.push_back({*pid, ProcessName(entry->path())});
  }
  std::sort(holders.begin(), holders.end(),
            [](const TWyPortHolder& a, const TWyPortHolder& b) { return a.Pid < b.Pid; });
  return holders;
}
