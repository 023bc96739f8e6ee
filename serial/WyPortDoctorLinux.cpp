#include "serial/WyPortDoctor.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "runtime/WyControlEscape.h"
#include "runtime/WyTranslate.h"
#include "serial/WyComPortList.h"
#include "serial/WyPortHoldersLinux.h"
#include "serial/WyTermiosLinux.h"
#include "serial/WyUdevRule.h"

namespace {

using TKind = TWyPortDiagnosis::TKind;

TWyPortDiagnosis Finding(TKind kind, std::string node, std::string text) {
  TWyPortDiagnosis diagnosis;
  diagnosis.Kind = kind;
  diagnosis.Node = std::move(node);
  diagnosis.Text = EscapeControls(text);  // names from outside: a port, a process
  return diagnosis;
}

// --- permission ---

// The mode as `ls -l` shows it, e.g. "crw-rw----".
std::string ModeText(mode_t mode) {
  std::string text = S_ISCHR(mode)    ? "c"
                     : S_ISBLK(mode)  ? "b"
                     : S_ISDIR(mode)  ? "d"
                     : S_ISFIFO(mode) ? "p"
                     : S_ISSOCK(mode) ? "s"
                                      : "-";
  static constexpr char Letters[] = "rwxrwxrwx";
  for (int bit = 0; bit < 9; ++bit)
    text += (mode & (0400 >> bit)) ? Letters[bit] : '-';
  return text;
}

std::string UserName(uid_t uid) {
  const passwd* user = getpwuid(uid);
  return user ? user->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  const group* entry = getgrgid(gid);
  return entry ? entry->gr_name : std::to_string(gid);
}

// The group is one of this process's groups.
bool ProcessIsInGroup(gid_t gid) {
  if (getegid() == gid)
    return true;
  const int count = getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
  if (count > 0 && getgroups(count, groups.data()) < 0)
    return false;
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// The user database lists the user in the group, whether this login knows it yet or not.
bool UserIsListedInGroup(gid_t gid) {
  const passwd* user = getpwuid(geteuid());
  if (!user)
    return false;
  if (user->pw_gid == gid)
    return true;
  const std::string name = user->pw_name;
  const group* entry = getgrgid(gid);
  for (char** member = entry ? entry->gr_mem : nullptr; member && *member; ++member)
    if (name == *member)
      return true;
  return false;
}

std::string GroupAdvice(const struct stat& status) {
  const std::string group = GroupName(status.st_gid);
  const bool group_may_use = (status.st_mode & 0060) == 0060;
  if (group_may_use && !ProcessIsInGroup(status.st_gid)) {
    if (UserIsListedInGroup(status.st_gid))
      return WyFormat(
          WyTr("WyPortDoctor", "you were added to group %1 after this login began: log out and in"),
          {group});
    return WyFormat(WyTr("WyPortDoctor",
                         "you are not in group %1: run \"sudo usermod -aG %1 "
                         "$USER\", then log out and in"),
                    {group});
  }
  return WyTr("WyPortDoctor",
              "its mode gives you no read and write access: ask the administrator for a udev rule "
              "with GROUP=\"dialout\", MODE=\"0660\" for it");
}

// The command that writes the rule line for the keyboard on `node` into a rule file of the
// machine's own.
std::string LocalRuleCommand(const std::string& node) {
  return "\"orvane-cli udev-rule " + node + " | sudo tee /etc/udev/rules.d/61-orvane-local.rules\"";
}

std::string IdText(const TWyUsbIds& ids) {
  return ids.Vendor + ":" + ids.Product;
}

// What the package's udev rule can do for a USB keyboard: install it, replug the keyboard
// it already covers, or add a line for a keyboard it does not cover.
std::string RuleAdvice(const std::string& node, const TWyUsbIds& ids) {
  const std::string rule = InstalledUdevRule();
  if (rule.empty())
    return WyTr("WyPortDoctor",
                "install Orvane's package: its udev rule gives the user at the computer access to "
                "the keyboard; then replug it");
  if (UdevRuleCovers(rule, ids))
    return WyFormat(WyTr("WyPortDoctor",
                         "the udev rule %1 covers this keyboard, but not yet its node: replug the "
                         "keyboard (the rule gives access to the user at the computer, not to "
                         "remote logins)"),
                    {rule});
  return WyFormat(WyTr("WyPortDoctor",
                       "the udev rule %1 does not cover this keyboard (USB id "
                       "%2): run %3 and replug the keyboard"),
                  {rule, IdText(ids), LocalRuleCommand(node)});
}

// The package's udev rule first, where it can help (a USB keyboard), then the group.
std::string PermissionAdvice(const std::string& node, const struct stat& status) {
  const std::optional<TWyUsbIds> ids = PortUsbIds(node);
  if (!ids)
    return GroupAdvice(status);
  return WyFormat(WyTr("WyPortDoctor", "%1; or else %2"),
                  {RuleAdvice(node, *ids), GroupAdvice(status)});
}

TWyPortDiagnosis NoPermission(const std::string& node, const struct stat& status) {
  return Finding(TWyPortDiagnosis::pdNoPermission, node,
                 WyFormat(WyTr("WyPortDoctor", "cannot open %1: permission denied (%2 %3:%4); %5"),
                          {node, ModeText(status.st_mode), UserName(status.st_uid),
                           GroupName(status.st_gid), PermissionAdvice(node, status)}));
}

// --- busy ---

std::string HolderList(const std::vector<TWyPortHolder>& holders) {
  std::string text;
  for (size_t i = 0; i < holders.size(); ++i) {
    const std::string holder = holders[i].Name + " (pid " + std::to_string(holders[i].Pid) + ")";
    if (i == 0)
      text = holder;
    else if (i + 1 == holders.size())
      text = WyFormat(WyTr("WyPortDoctor", "%1 and %2"), {text, holder});
    else
      text = WyFormat(WyTr("WyPortDoctor", "%1, %2"), {text, holder});
  }
  return holders.size() == 1 ? WyFormat(WyTr("WyPortDoctor", "%1 has it open"), {text})
                             : WyFormat(WyTr("WyPortDoctor", "%1 have it open"), {text});
}

// The advice for a node another program holds.
std::string CloseItThere() {
  return WyTr("WyPortDoctor", "close it there and try again");
}

// "<node> is busy: <who or how>; <advice>".
std::string BusyText(const std::string& node, const std::string& how, const std::string& advice) {
  return WyFormat(WyTr("WyPortDoctor", "%1 is busy: %2; %3"), {node, how, advice});
}

std::string ModemManagerAdvice(const std::string& node) {
  const std::optional<TWyUsbIds> ids = PortUsbIds(node);
  if (!ids)
    return WyTr("WyPortDoctor",
                "stop ModemManager (\"sudo systemctl stop ModemManager\") or tell it to ignore "
                "this device");
  const std::string rule = InstalledUdevRule();
  if (!rule.empty() && UdevRuleCovers(rule, *ids))
    return WyFormat(WyTr("WyPortDoctor",
                         "the udev rule %1 tells ModemManager to leave this keyboard alone: "
                         "replug it"),
                    {rule});
  return WyFormat(WyTr("WyPortDoctor",
                       "to make ModemManager leave this device alone, run %1, then \"sudo udevadm "
                       "control --reload\" and replug the keyboard"),
                  {LocalRuleCommand(node)});
}

TWyPortDiagnosis HeldBy(const std::string& node, std::vector<TWyPortHolder> holders) {
  const bool modem_manager = std::any_of(holders.begin(), holders.end(),
                                         [](const auto& h) { return h.Name == "ModemManager"; });
  TWyPortDiagnosis diagnosis =
      Finding(TWyPortDiagnosis::pdBusy, node,
              BusyText(node, HolderList(holders),
                       modem_manager ? ModemManagerAdvice(node) : CloseItThere()));
  diagnosis.Holders = std::move(holders);
  return diagnosis;
}

TWyPortDiagnosis Busy(const std::string& node, const std::string& how) {
  return Finding(TWyPortDiagnosis::pdBusy, node, BusyText(node, how, CloseItThere()));
}

// --- the rest ---

std::string FileKind(mode_t mode) {
  return S_ISCHR(mode)    ? WyTr("WyPortDoctor", "a character device")
         : S_ISREG(mode)  ? WyTr("WyPortDoctor", "a regular file")
         : S_ISDIR(mode)  ? WyTr("WyPortDoctor", "a directory")
         : S_ISFIFO(mode) ? WyTr("WyPortDoctor", "a pipe")
         : S_ISSOCK(mode) ? WyTr("WyPortDoctor", "a socket")
                          : WyTr("WyPortDoctor", "a block device");
}

TWyPortDiagnosis Gone(const std::string& node) {
  return Finding(TWyPortDiagnosis::pdGone, node,
                 WyFormat(WyTr("WyPortDoctor",
                               "%1 does not exist: the keyboard is unplugged or came back under "
                               "another name; plug it in and pick it again from the refreshed "
                               "port list"),
                          {node}));
}

// The node is there, but opening it finds no device: a keyboard gone while its node stays,
// or /dev/tty in a program that has no controlling terminal.
TWyPortDiagnosis NoDevice(const std::string& node, int error) {
  if (node == "/dev/tty")
    return Finding(TWyPortDiagnosis::pdOther, node,
                   WyFormat(WyTr("WyPortDoctor",
                                 "/dev/tty stands for the controlling terminal of the program, and "
                                 "this one has none (%1): name the keyboard's own port, COMn or "
                                 "its device node"),
                            {std::strerror(error)}));
  return Finding(TWyPortDiagnosis::pdGone, node,
                 WyFormat(WyTr("WyPortDoctor",
                               "%1 is there, but no device answers behind it (%2): the keyboard "
                               "is unplugged or came back under another name; plug it in and "
                               "pick it again from the refreshed port list"),
                          {node, std::strerror(error)}));
}

TWyPortDiagnosis NoAlias(const std::string& port) {
  return Finding(TWyPortDiagnosis::pdNoAlias, "",
                 WyFormat(WyTr("WyPortDoctor",
                               "%1 names no serial port: COM1-COM99 stand for /dev/ttyS0-98, "
                               "COM100-COM199 for /dev/ttyUSB0-99, COM200-COM299 for "
                               "/dev/ttyACM0-99 and COM300-COM399 for /dev/ttyAMA0-99"),
                          {port}));
}

TWyPortDiagnosis Other(const std::string& node, int error) {
  return Finding(
      TWyPortDiagnosis::pdOther, node,
      WyFormat(WyTr("WyPortDoctor", "cannot open %1: %2"), {node, std::strerror(error)}));
}

TWyPortDiagnosis Refused(const std::string& node, int error, const struct stat& status) {
  switch (error) {
    case EACCES:
    case EPERM:
      return NoPermission(node, status);
    case EBUSY:
      return Busy(node, WyTr("WyPortDoctor", "another program has it open for exclusive use"));
    case ENOENT:
      return Gone(node);
    case ENODEV:
    case ENXIO:
      return NoDevice(node, error);
    default:
      return Other(node, error);
  }
}

// What the open node says: a tty that no other process holds, made exclusive or locked.
TWyPortDiagnosis Examine(const std::string& node, int fd, const struct stat& status) {
  if (!isatty(fd))
    return Finding(TWyPortDiagnosis::pdNotTerminal, node,
                   WyFormat(WyTr("WyPortDoctor",
                                 "%1 is not a terminal but %2: pick the keyboard's serial port"),
                            {node, FileKind(status.st_mode)}));
  std::vector<TWyPortHolder> holders = FindPortHolders(node);
  if (!holders.empty())
    return HeldBy(node, std::move(holders));
  if (IsExclusive(fd))
    return Busy(node,
                WyTr("WyPortDoctor",
                     "another program (or another connection) has it open for exclusive use"));
  if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    return Busy(node, WyTr("WyPortDoctor", "another program has locked it"));
  return Finding(TWyPortDiagnosis::pdOk, node,
                 WyFormat(WyTr("WyPortDoctor", "%1 can be opened"), {node}));
}

}  // namespace

TWyPortDiagnosis DiagnosePort(const std::string& port) {
  const std::string node = port.starts_with("/") ? port : ComPortDeviceNode(port);
  if (node.empty())
    return NoAlias(port);
  struct stat status {};
  if (stat(node.c_str(), &status) != 0)
    return errno == ENOENT ? Gone(node) : Other(node, errno);
  const int fd = open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return Refused(node, errno, status);
  TWyPortDiagnosis diagnosis = Examine(node, fd, status);
  close(fd);  // also drops the trial lock
  return diagnosis;
}
