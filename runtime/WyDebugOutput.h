#pragma once
// The debug channel: silent unless a sink is installed (tests and orvane-sim do).

#include <functional>
#include <string_view>

using TDebugSink = std::function<void(std::string_view)>;

void SetDebugSink(TDebugSink sink);  // an empty sink switches the channel off
// Writes `prefix` directly followed by `value`; the text is only built while a sink is set,
// so the receive path pays nothing for its traces while the channel is silent.
void OutputDebugText(std::string_view prefix, std::string_view value);
