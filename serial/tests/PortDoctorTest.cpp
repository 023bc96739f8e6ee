#include "serial/WyPortDoctor.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "serial/WyComPortList.h"
#include "serial/WyComm.h"
#include "serial/WyPortHoldersLinux.h"
#include "serial/tests/AsNobody.h"
#include "serial/tests/HoldingProcess.h"
#include "serial/tests/PtyPair.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::StartsWith;

TEST(PortHoldersTest, FindsOtherProcessesOnTheSameDeviceOnly) {
  TPtyPair pty("COM7");  // this process holds the slave and the master
  EXPECT_TRUE(FindPortHolders(pty.SlavePath()).empty());
  THoldingProcess holder(pty.SlavePath(), "minicom");
  EXPECT_THAT(FindPortHolders(pty.SlavePath()),
              ElementsAre(AllOf(Field(&TWyPortHolder::Pid, holder.Pid()),
                                Field(&TWyPortHolder::Name, "minicom"))));
  TPtyPair other("COM8");
  EXPECT_TRUE(FindPortHolders(other.SlavePath()).empty());
  EXPECT_TRUE(FindPortHolders("/dev/orvane-missing-node").empty());
}

struct TDoctorCase {
  const char* Name;
  std::function<std::string(TPtyPair&)> Setup;  // returns the port to diagnose
  TWyPortDiagnosis::TKind Kind;
  std::string Text;  // "%s" stands for the pseudo-terminal's node
};

std::string WithNode(std::string text, const std::string& node) {
  for (size_t at; (at = text.find("%s")) != std::string::npos;)
    text.replace(at, 2, node);
  return text;
}

TEST(PortDoctorTest, SaysWhyAPortCannotBeOpened) {
  int lock_fd = -1;
  const TDoctorCase cases[] = {
      {"free", [](TPtyPair&) { return std::string("COM7"); }, TWyPortDiagnosis::pdOk,
       "%s can be opened"},
      {"no alias", [](TPtyPair&) { return std::string("COM999"); }, TWyPortDiagnosis::pdNoAlias,
       "COM999 names no serial port: COM1-COM99 stand for /dev/ttyS0-98, COM100-COM199 for "
       "/dev/ttyUSB0-99, COM200-COM299 for /dev/ttyACM0-99 and COM300-COM399 for "
       "/dev/ttyAMA0-99"},
      {"gone", [](TPtyPair&) { return std::string("/dev/ttyACM99"); }, TWyPortDiagnosis::pdGone,
       "/dev/ttyACM99 does not exist: the keyboard is unplugged or came back under another "
       "name; plug it in and pick it again from the refreshed port list"},
      {"no terminal", [](TPtyPair&) { return std::string("/dev/null"); },
       TWyPortDiagnosis::pdNotTerminal,
       "/dev/null is not a terminal but a character device: pick the keyboard's serial port"},
      {"exclusive",
       [](TPtyPair& pty) {
         ioctl(pty.Slave(), TIOCEXCL);
         return std::string("COM7");
       },
       TWyPortDiagnosis::pdBusy,
       "%s is busy: another program (or another connection) has it open for exclusive use; "
       "close it there and try again"},
      {"locked",
       [&](TPtyPair& pty) {
         lock_fd = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
         flock(lock_fd, LOCK_EX);
         return std::string("COM7");
       },
       TWyPortDiagnosis::pdBusy,
       "%s is busy: another program has locked it; close it there and try again"},
  };
  for (const TDoctorCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPtyPair pty("COM7");
    const TWyPortDiagnosis diagnosis = DiagnosePort(c.Setup(pty));
    EXPECT_EQ(diagnosis.Kind, c.Kind);
    EXPECT_EQ(diagnosis.Text, WithNode(c.Text, pty.SlavePath()));
    if (lock_fd >= 0)
      close(lock_fd);
    lock_fd = -1;
  }
}

TEST(PortDoctorTest, NamesTheProgramsThatHoldThePort) {
  TPtyPair pty("COM7");
  THoldingProcess screen(pty.SlavePath(), "screen");
  THoldingProcess minicom(pty.SlavePath(), "minicom");
  const TWyPortDiagnosis diagnosis = DiagnosePort("COM7");
  EXPECT_EQ(diagnosis.Kind, TWyPortDiagnosis::pdBusy);
  EXPECT_EQ(diagnosis.Node, pty.SlavePath());
  EXPECT_EQ(diagnosis.Holders.size(), 2u);
  EXPECT_EQ(diagnosis.Text, pty.SlavePath() + " is busy: screen (pid " +
                                std::to_string(screen.Pid()) + ") and minicom (pid " +
                                std::to_string(minicom.Pid()) +
                                ") have it open; close it there and try again");
}

// Any process may name itself: an escape sequence or a CR in its name is shown escaped.
TEST(PortDoctorTest, ProgramNamesAreShownEscaped) {
  TPtyPair pty("COM7");
  THoldingProcess holder(pty.SlavePath(), "x\x1b[2J\rcu");
  const TWyPortDiagnosis diagnosis = DiagnosePort("COM7");
  EXPECT_EQ(diagnosis.Text, pty.SlavePath() + " is busy: x\\x1b[2J\\x0dcu (pid " +
                                std::to_string(holder.Pid()) +
                                ") has it open; close it there and try again");
}

// A refused Open keeps its fixed message and gains the system's error and the finding.
TEST(PortDoctorTest, OpenErrorCarriesTheFinding) {
  TPtyPair pty("COM7");
  THoldingProcess holder(pty.SlavePath(), "cu");
  TWyComm port;
  port.SetPort("COM7");
  try {
    port.Open();
    FAIL() << "opened a port another process holds";
  } catch (const EWyCommOpenError& e) {
    EXPECT_STREQ(e.what(), "オープンエラー ErrorCode = -1");
    EXPECT_EQ(e.SystemError(), EBUSY);
    EXPECT_EQ(e.Reason(), DiagnosePort("COM7").Text);
    EXPECT_THAT(e.Reason(), StartsWith(pty.SlavePath() + " is busy: cu (pid "));
  }
  const EWyCommOpenError plain(-1);
  EXPECT_EQ(plain.SystemError(), 0);
  EXPECT_EQ(plain.Reason(), "");
}

// The node belongs to root:dialout with mode 0660, as udev makes serial nodes on Debian,
// and a user outside that group asks.
TEST(PortDoctorTest, NoPermissionSaysWhichGroupToJoin) {
  const group* dialout = getgrnam("dialout");
  if (!dialout)
    GTEST_SKIP() << "this machine has no dialout group";
  TPtyPair pty("COM7");
  ASSERT_EQ(chown(pty.SlavePath().c_str(), 0, dialout->gr_gid), 0);
  ASSERT_EQ(chmod(pty.SlavePath().c_str(), 0660), 0);
  const std::string answer = AsNobody([] {
    const TWyPortDiagnosis diagnosis = DiagnosePort("COM7");
    std::string reason;
    TWyComm port;
    port.SetPort("COM7");
    try {
      port.Open();
    } catch (const EWyCommOpenError& e) {
      reason = e.SystemError() == EACCES ? e.Reason() : "wrong system error";
    }
    return std::to_string(diagnosis.Kind) + "|" + diagnosis.Text + "|" + reason;
  });
  if (answer.starts_with("SKIP: "))
    GTEST_SKIP() << answer.substr(6);
  const std::string text = "cannot open " + pty.SlavePath() +
                           ": permission denied (crw-rw---- root:dialout); you are not in group "
                           "dialout: run \"sudo usermod -aG dialout $USER\", then log out and in";
  EXPECT_EQ(answer, std::to_string(TWyPortDiagnosis::pdNoPermission) + "|" + text + "|" + text);
}

}  // namespace
