#include "tools/WySimKeyboardFiles.h"

#include <filesystem>
#include <stdexcept>

#include "keymap/WyKeymap.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyPath.h"
#include "session/WyKeyboardFiles.h"
#include "session/WyProjectFile.h"

namespace {

TWyKeymap ProjectKeymap(const std::string& project) {
  if (!std::filesystem::is_regular_file(Utf8Path(project)))
    throw WithDetail(Exception("The project could not be read."), project + ": no such file");
  TWyKeymap keymap;
  try {
    keymap.Apply(ReadProject(TIniFile(project)).Keymap);
  } catch (Exception& e) {
    if (e.Detail().empty())
      e.SetDetail(project + ": " + e.Message());
    throw;
  }
  return keymap;
}

}  // namespace

TWySimKeyboard ReadSimKeyboard(const std::string& firmware, const std::string& project) {
  if (firmware.empty() && project.empty())
    return TWySimKeyboard::BuiltIn();
  TWyKeymap keymap;
  if (project.empty())
    ImportFirmwareHeaders(keymap, firmware);
  else
    keymap = ProjectKeymap(project);
  try {
    return TWySimKeyboard::Of(keymap);
  } catch (const std::invalid_argument& e) {
    throw WithDetail(Exception("The keyboard cannot be simulated."),
                     (project.empty() ? firmware : project) + ": " + e.what());
  }
}
