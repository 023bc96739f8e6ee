#pragma once
// A new, empty folder of the test's own under the system's temporary folder. A name that
// exists already (process ids wrap, a run that was killed leaves its folder) is passed over.

#include <filesystem>
#include <random>
#include <string>

inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
  std::random_device random;
  for (;;) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
    if (std::filesystem::create_directory(folder))
      return folder;
  }
}
