#include "session/WyStepKeeper.h"

#include "runtime/WyControlEscape.h"
#include "runtime/WyLines.h"
#include "runtime/WyTranslate.h"

void TWyStepKeeper::GoOutOfStep(const std::string& reason, TTime now) {
  FStep = stWaitingQuiet;
  FQuietSince = now;
  FLog.Add(WyFormat(WyTr("WyStepKeeper",
                         "out of step with the keyboard (%1): nothing is written until it has "
                         "been read again"),
                    {reason}));
}

bool TWyStepKeeper::WaitUntilQuiet(const std::vector<std::string>& lines, TTime now) {
  for (const std::string& line : lines) {
    FLog.Add(WyFormat(WyTr("WyStepKeeper", "ignored a line while out of step: %1"),
                      {EscapeControls(line)}));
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
    FLog.Add(WyTr("WyStepKeeper", "back in step with the keyboard"));
    return true;
  }
  return false;
}
