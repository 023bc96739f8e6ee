#pragma once
// Sends queued command lines one at a time and pairs each reply line with the command
// word of the command in flight. Stepped by the poll timer; owns no thread.

#include <deque>
#include <string>

class TWyUniCom;

class TWyCommandSequencer {
 public:
  TWyUniCom* Comm = nullptr;             // not owned
  std::deque<std::string> Commands;      // lines waiting to be sent, oldest first
  std::deque<std::string> Response;      // replies taken from the channel, oldest first
  std::deque<std::string> SentCommands;  // command word of every command sent

  // One step: send the next command when none is in flight, else take at most one reply
  // (waiting at most the receive queue's pop time-out). True when a reply was taken.
  bool Update();
  // Sends `cmd` at once; no reply is awaited.
  void SendOpenLoop(const std::string& cmd);

 protected:
  bool state_send = true;  // true: ready to send; false: a command is in flight
};

// The text before the first blank of `line`, trimmed; the whole line trimmed when there
// is no blank or the blank comes first.
std::string CommandWord(const std::string& line);
