#pragma once
// A new, empty folder of the test's own under the system's temporary folder, and what a test
// reads back from it. A name that exists already (process ids wrap, a run that was killed
// leaves its folder) is passed over.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/WyPath.h"

inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
  std::random_device random;
  for (;;) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
    if (std::filesystem::create_directory(folder))
      return folder;
  }
}

// The bytes of `file`; none when it cannot be read.
inline std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

// The UTF-8 names in `folder` as the system lists them, sorted.
inline std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(PathUtf8(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}
