#include "app/WyStatusLine.h"

#include <QCoreApplication>
#include <QLabel>

#include "app/WyQtText.h"

void TWyStatusLine::ShowProject(const std::string& name, bool saved) {
  FProject = S(QCoreApplication::translate("TWyStatusLine", "Project: %1").arg(Q(name))) +
             (saved ? "" : "*");
  Show();
}

void TWyStatusLine::ShowOverdueReply(const std::string& text) {
  ShowPart(FOverdueReply, text);
}

void TWyStatusLine::ShowStepState(const std::string& text) {
  ShowPart(FStepState, text);
}

void TWyStatusLine::ShowTransfer(const std::string& text) {
  ShowPart(FTransfer, text);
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
