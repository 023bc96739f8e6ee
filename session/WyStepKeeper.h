#pragma once
// Getting back in step with a keyboard that answered out of turn. Once a line no command
// asked for came, or a reply was refused, the pairing of replies and commands can no longer
// be trusted: the keeper waits until the keyboard has sent nothing for QuietTime, then has
// it asked VER and its selected layer read again whole ("LAYER n", "KMS?"); the reply that
// reads that layer brings it back in step. It sees only the lines and the times it is
// given, and says which commands to queue; the session sends them and drops the rest.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "device/WyCommandSequencer.h"

class TWyLines;

// How long a keyboard out of step must send nothing before it is read again.
inline constexpr std::chrono::milliseconds QuietTime{500};

class TWyStepKeeper {
 public:
  using TTime = TWyCommandSequencer::TClock::time_point;

  // `log` receives the keeper's log lines; not owned.
  explicit TWyStepKeeper(TWyLines& log) : FLog(log) {}

  bool InStep() const { return FStep == stInStep; }
  // Still waiting for the keyboard to be quiet before it is read again.
  bool WaitingQuiet() const { return FStep == stWaitingQuiet; }
  // A new link or none: in step.
  void Reset() { FStep = stInStep; }
  // Out of step for `reason` at `now`: logged; the keyboard is read again once quiet.
  void GoOutOfStep(const std::string& reason, TTime now);
  // While waiting: `lines` that still came at `now` are logged and dropped and the quiet
  // starts again. True once none came for QuietTime.
  bool WaitUntilQuiet(const std::vector<std::string>& lines, TTime now);
  // The commands that read the keyboard again, to queue when nothing else is queued or in
  // flight: "VER", then "LAYER <selected_layer>" and "KMS?". None in step or while waiting.
  std::vector<std::string> ReadAgainCommands(int32_t selected_layer) const;
  // The reply to `command` came while reading again; `layer_read`: it was a KMS? reply read
  // into the layer still selected. True when this brought the keeper back in step (logged).
  bool AdvanceReadAgain(const std::string& command, bool layer_read);

 private:
  TWyLines& FLog;
  // In step, or which part of reading the keyboard again comes next.
  enum TStep : uint8_t { stInStep, stWaitingQuiet, stAskingVersion, stReadingLayer };
  TStep FStep = stInStep;
  TTime FQuietSince;
};
