#include "session/WyStepKeeper.h"

#include "runtime/WyControlEscape.h"
#include "runtime/WyLines.h"

void TWyStepKeeper::GoOutOfStep(const std::string& reason, TTime now) {
  FStep = stWaitingQuiet;
  FQuietSince = now;
  FLog.Add("out of step with the keyboard (" + reason +
           "): nothing is written until it has been read again");
}

bool TWyStepKeeper::WaitUntilQuiet(const std::vector<std::string>& lines, TTime now) {
  for (const std::string& line : lines) {
    FLog.Add("ignored a line while out of step: " + EscapeControls(line));
    FQuietSince = now;
  }
  if (now - FQuietSince < QuietTime) {
    return false;
  }
  FStep = stAskingVersion;
  return true;
}

std::vector<std::string> TWyStepKeeper::ReadAgainCommands(int32_t selected_layer) const {
  if (FStep == stAskingVersion) {
    return {"VER"};
  }
  if (FStep == stReadingLayer) {
    return {"LAYER " + std::to_string(selected_layer), "KMS?"};
  }
  return {};
}

bool TWyStepKeeper::AdvanceReadAgain(const std::string& command, bool layer_read) {
  if (FStep == stAskingVersion && command == "VER") {
    FStep = stReadingLayer;
  } else if (FStep == stReadingLayer && command == "KMS?" && layer_read) {
    FStep = stInStep;
    FLog.Add("back in step with the keyboard");
    return true;
  }
  return false;
}
