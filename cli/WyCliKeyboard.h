#pragma once
// The keyboard of one orvane-cli command: a keyboard session on one port, driven
// synchronously. Every command goes through the session's queue, one in flight at a time;
// the next one goes out as soon as the reply is in, so the keyboard is paced by the link,
// not by the window's poll timer. A reply that does not come within the time-out is an
// error, never a hang.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "cli/WyCliError.h"
#include "runtime/WyLines.h"
#include "session/WyKeyboardSession.h"

class TWyCliKeyboard {
 public:
  // How long a poll that found nothing to send and nothing to await rests, as the window's
  // timer would.
  static constexpr std::chrono::milliseconds PollStep{100};
  static constexpr std::chrono::seconds ReplyTimeout{3};

  // A session with the embedded data and no port open.
  TWyCliKeyboard();
  ~TWyCliKeyboard();
  TWyCliKeyboard(const TWyCliKeyboard&) = delete;
  TWyCliKeyboard& operator=(const TWyCliKeyboard&) = delete;

  TWyKeyboardSession& Session() { return *FSession; }

  // Opens `port`: a COM name ("COM200") or any terminal's device node ("/dev/ttyACM0",
  // "/dev/pts/3"). Raises ECliError with the system's reason (no such port, busy, no
  // permission, not a terminal).
  void Open(const std::string& port);
  // Sends `command` and returns the keyboard's reply; `layer` is the layer a LAYER reply
  // selects. Raises ECliError when no reply comes within ReplyTimeout, when the keyboard
  // goes away, when it answers out of turn, or when the session refuses the reply.
  std::string Ask(const std::string& command, int32_t layer = 0);
  // Ask for a command that changes what the keyboard holds (SAVE, LOAD, CLRE2P): an error
  // answer raises ECliError naming the command and the answer.
  std::string AskDone(const std::string& command);
  // The keyboard's layer count (NOL?); the keymap gains rows for every layer it has.
  int32_t AskLayerCount();
  // Selects `layer` on the keyboard and makes it the session's layer. Raises ECliError
  // naming the layer when the keyboard refuses it (an error answer) or does not answer.
  void SelectLayer(int32_t layer);

 private:
  // The session's log is not shown.
  class TLog : public TWyLines {
   public:
    void Add(std::string_view) override {}
  };
  // How many replies came, and the last of them.
  class TReplies : public TWyKeyboardSessionListener {
   public:
    void ReplyReceived(const TWyCommandReply& reply) override {
      ++Count;
      Last = reply.Reply;
    }
    std::size_t Count = 0;
    std::string Last;
  };

  void Tick(int32_t layer);

  std::string FPort;
  TLog FLog;
  TReplies FReplies;
  std::unique_ptr<TWyKeyboardSession> FSession;
};

// The name a port argument goes by in messages: "COM200" as it is, "/dev/ttyACM0" by its
// COM alias, a device node without an alias ("/dev/pts/3") by its path. Raises ECliError
// (a usage error) for anything else.
std::string CliPortName(const std::string& port);
