#pragma once
// The window's status line: the project's name with "*" while it has unsaved changes, then
// whether Orvane is in step with the keyboard, and a command still waiting for its reply.
// The texts about the keyboard begin with its port.

#include <string>

class QLabel;

class TWyStatusLine {
 public:
  // Shows its text in `label`, which it does not own.
  explicit TWyStatusLine(QLabel& label) : FLabel(label) {}

  void ShowProject(const std::string& name, bool saved);
  // "COM200: no reply to VER" until a reply or a disconnect clears it.
  void ShowNoReply(const std::string& port, const std::string& command);
  void ClearOverdueReply();
  // "COM200: out of step with the keyboard (...), reading it again", then "COM200: back in
  // step with the keyboard".
  void ShowOutOfStep(const std::string& port, const std::string& reason);
  void ShowBackInStep(const std::string& port);
  void ClearStepState();
  // "COM200: reading layer 2 (3/4)", then how Read or Write keyboard ended.
  void ShowTransfer(const std::string& port, const std::string& text);
  void ClearTransfer();

 private:
  void ShowPart(std::string& part, const std::string& text);
  void Show();

  QLabel& FLabel;
  std::string FProject;
  std::string FOverdueReply;
  std::string FStepState;
  std::string FTransfer;
};
