#pragma once
// What every fuzz target shares: the entry point libFuzzer calls, and a check that stops
// the run with a message when a property fails, so libFuzzer (or the replay) reports it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// While fuzzing (not in the replay), an input that makes more keys, cells, entries or lines
// than this skips the checks whose cost grows with them: each such run costs milliseconds
// under the sanitizers, and the smaller ones go through the same code. The replay runs
// every input in full.
#ifdef ORVANE_FUZZING
inline constexpr int64_t FuzzSizeLimit = 4096;
#else
inline constexpr int64_t FuzzSizeLimit = std::numeric_limits<int64_t>::max();
#endif

inline std::string_view FuzzText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline void FuzzCheck(bool holds, const char* property) {
  if (!holds) {
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
  }
}
