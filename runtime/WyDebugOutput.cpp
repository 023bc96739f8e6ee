#include "runtime/WyDebugOutput.h"

#include <atomic>
#include <mutex>
#include <string>

namespace {
std::mutex sink_mutex;
TDebugSink sink;
std::atomic<bool> enabled{false};  // lets the receive path skip the lock while silent
}  // namespace

void SetDebugSink(TDebugSink new_sink) {
  std::lock_guard lock(sink_mutex);
  enabled = static_cast<bool>(new_sink);
  sink = std::move(new_sink);
}

void OutputDebugText(std::string_view prefix, std::string_view value) {
  if (!enabled)
    return;
  const std::string text = std::string(prefix) + std::string(value);
  std::lock_guard lock(sink_mutex);
  if (sink)
    sink(text);
}
