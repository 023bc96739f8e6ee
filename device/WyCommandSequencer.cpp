/*
 * Sends queued command lines one at a time and pairs each with the next line received. state_send
 * switches between the two halves: while true, Update sends from Commands; while false, it waits
 * for the reply, so at most one queued command is in flight. Step hands the finished pair to the
 * caller. After Clear, the next send first moves waiting lines to Unasked, so that an old reply is
 * not paired with a new command.
 */
#include "device/WyCommandSequencer.h"

#include "device/WyUniCom.h"
#include "runtime/WySysUtils.h"

bool TWyCommandSequencer::Update() {
  if (state_send) {
    if (Commands.empty())
      return false;
    DropWaitingLines();
    const std::string line = std::move(Commands.front());
    Commands.pop_front();
    SentCommands.push_back(CommandWord(line));
    // In flight before the send: a send that fails still waits for a reply.
    state_send = false;
    FLineInFlight = line;
    FSentAt = Now();
    FOverdueReported = false;
    Comm->SendLine(line);
    return false;
  }
  std::string reply;
  if (Comm->ReceiveLine(reply) == TWaitResult::wrTimeout)
    return false;
  state_send = true;
  Response.push_back(std::move(reply));
  return true;
}

std::optional<TWyCommandReply> TWyCommandSequencer::Step() {
  if (!Update())
    return std::nullopt;
  TWyCommandReply pair{std::move(SentCommands.front()), std::move(Response.front()), FLineInFlight};
  SentCommands.pop_front();
  Response.pop_front();
  return pair;
}

std::vector<std::string> TWyCommandSequencer::TakeLinesOutOfTurn() {
  // While a reply is due, a waiting line may be that reply, so it stays queued. After Clear, the
  // lines are left for DropWaitingLines.
  std::vector<std::string> lines;
  if (!state_send || FDropWaiting)
    return lines;
  std::string line;
  while (Comm->RxQueue->QueueSize() > 0 && Comm->RxQueue->PopItem(line) == TWaitResult::wrSignaled)
    lines.push_back(std::move(line));
  return lines;
}

void TWyCommandSequencer::SendOpenLoop(const std::string& cmd) {
  Comm->SendLine(cmd);
}

void TWyCommandSequencer::Clear() {
  Commands.clear();
  Response.clear();
  SentCommands.clear();
  Unasked.clear();
  state_send = true;
  FDropWaiting = true;
}

void TWyCommandSequencer::DropWaitingLines() {
  if (!FDropWaiting)
    return;
  FDropWaiting = false;
  std::string line;
  while (Comm->RxQueue->QueueSize() > 0 && Comm->RxQueue->PopItem(line) == TWaitResult::wrSignaled)
    Unasked.push_back(std::move(line));
}

std::optional<std::string> TWyCommandSequencer::TakeOverdueCommand(TClock::duration limit) {
  if (state_send || FOverdueReported || SentCommands.empty() || Now() - FSentAt < limit)
    return std::nullopt;
  // Reported once for each send; the command stays in flight and its reply is still awaited.
  FOverdueReported = true;
  return SentCommands.back();
}

std::string CommandWord(const std::string& line) {
  return std::string(CommandWordView(line));
}

std::string_view CommandWordView(std::string_view line) {
  // "LED1 2 0000FF" gives "LED1". A line with no blank, or with one at the start, is trimmed and
  // returned whole.
  const std::size_t blank = line.find(' ');
  if (blank == std::string::npos || blank == 0)
    return TrimmedView(line);
  return TrimmedView(line.substr(0, blank));
}
