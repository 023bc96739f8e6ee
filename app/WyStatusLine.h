#pragma once
// The window's status line: the project's name with "*" while it has unsaved changes, then
// whether Orvane is in step with the keyboard, and a command still waiting for its reply.

#include <string>

class QLabel;

class TWyStatusLine {
 public:
  // Shows its text in `label`, which it does not own.
  explicit TWyStatusLine(QLabel& label) : FLabel(label) {}

  void ShowProject(const std::string& name, bool saved);
  // "COM200: no reply to VER" until a reply or a disconnect; empty for none.
  void ShowOverdueReply(const std::string& text);
  // "COM200: out of step ..." or "COM200: back in step"; empty for none.
  void ShowStepState(const std::string& text);
  // "COM200: reading layer 2 (3/4)", then how Read or Write keyboard ended; empty for none.
  void ShowTransfer(const std::string& text);

 private:
  void ShowPart(std::string& part, const std::string& text);
  void Show();

  QLabel& FLabel;
  std::string FProject;
  std::string FOverdueReply;
  std::string FStepState;
  std::string FTransfer;
};
