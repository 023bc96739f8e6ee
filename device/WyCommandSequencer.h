#pragma once
// Sends queued command lines one at a time and pairs each reply line with the command
// word of the command in flight. Stepped by the poll timer; owns no thread.

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TWyUniCom;

// One reply line with the command word it answers.
struct TWyCommandReply {
  std::string Command;
  std::string Reply;
  std::string Line = {};  // the whole command line that was sent
  bool operator==(const TWyCommandReply&) const = default;
};

class TWyCommandSequencer {
 public:
  using TClock = std::chrono::steady_clock;

  TWyUniCom* Comm = nullptr;             // not owned
  std::deque<std::string> Commands;      // lines waiting to be sent, oldest first
  std::deque<std::string> Response;      // replies taken from the channel, oldest first
  std::deque<std::string> SentCommands;  // command word of every command sent
  // Lines that were waiting when the first command after Clear went out: they answer
  // nothing this sequencer sent (a keyboard's reply to a line of an earlier link, say).
  // The owner takes them out.
  std::deque<std::string> Unasked;
  // When a command counts as sent; tests replace it.
  std::function<TClock::time_point()> Now = TClock::now;

  // One step: send the next command when none is in flight, else take at most one reply
  // (waiting at most the receive queue's pop time-out). True when a reply was taken.
  bool Update();
  // One Update; when it took a reply, hands it back with its command word, both removed
  // from Response and SentCommands.
  std::optional<TWyCommandReply> Step();
  // True while a command waits for its reply.
  bool InFlight() const { return !state_send; }
  // The lines that wait in the channel while no command is in flight, taken out of it: they
  // answer nothing that was asked. None before the first command after Clear has gone out
  // (those lines are moved to Unasked then).
  std::vector<std::string> TakeLinesOutOfTurn();
  // Sends `cmd` at once; no reply is awaited.
  void SendOpenLoop(const std::string& cmd);
  // Forgets every queued command, reply and command in flight: ready to send. Lines that
  // wait in the channel when the next command goes out are moved to Unasked.
  void Clear();
  // The word of the command in flight once it has waited `limit` for its reply; only
  // once per command. It stays in flight, so a late reply is still paired with it.
  std::optional<std::string> TakeOverdueCommand(TClock::duration limit);

 protected:
  bool state_send = true;  // true: ready to send; false: a command is in flight

 private:
  void DropWaitingLines();

  std::string FLineInFlight;
  TClock::time_point FSentAt;
  bool FOverdueReported = false;
  bool FDropWaiting = false;  // Clear ran and no command went out since
};

// The text before the first blank of `line`, trimmed; the whole line trimmed when there
// is no blank or the blank comes first.
std::string CommandWord(const std::string& line);
// The same, as a part of `line`.
std::string_view CommandWordView(std::string_view line);
