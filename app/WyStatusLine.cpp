#include "app/WyStatusLine.h"

#include <QCoreApplication>
#include <QLabel>

#include "app/WyQtText.h"

void TWyStatusLine::ShowProject(const std::string& name, bool saved) {
  FProject = S(QCoreApplication::translate("TWyStatusLine", "Project: %1").arg(Q(name))) +
             (saved ? "" : "*");
  Show();
}

void TWyStatusLine::ShowNoReply(const std::string& port, const std::string& command) {
  ShowPart(FOverdueReply, S(QCoreApplication::translate("TWyStatusLine", "%1: no reply to %2")
                                .arg(Q(port), Q(command))));
}

void TWyStatusLine::ClearOverdueReply() {
  ShowPart(FOverdueReply, {});
}

void TWyStatusLine::ShowOutOfStep(const std::string& port, const std::string& reason) {
  ShowPart(FStepState,
           S(QCoreApplication::translate("TWyStatusLine",
                                         "%1: out of step with the keyboard (%2), reading it again")
                 .arg(Q(port), Q(reason))));
}

void TWyStatusLine::ShowBackInStep(const std::string& port) {
  ShowPart(FStepState,
           S(QCoreApplication::translate("TWyStatusLine", "%1: back in step with the keyboard")
                 .arg(Q(port))));
}

void TWyStatusLine::ClearStepState() {
  ShowPart(FStepState, {});
}

void TWyStatusLine::ShowTransfer(const std::string& port, const std::string& text) {
  ShowPart(FTransfer, port + ": " + text);
}

void TWyStatusLine::ClearTransfer() {
  ShowPart(FTransfer, {});
}

void TWyStatusLine::ShowPart(std::string& part, const std::string& text) {
  if (text != part) {
    part = text;
    Show();
  }
}

void TWyStatusLine::Show() {
  std::string text = FProject;
  for (const std::string* state : {&FStepState, &FTransfer, &FOverdueReply}) {
    if (!state->empty()) {
      text += "    " + *state;
    }
  }
  FLabel.setText(Q(text));
}
