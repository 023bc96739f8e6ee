#pragma once
// The debug channel: silent unless a sink is installed (tests and orvane-sim do).

#include <functional>
#include <string_view>

using TDebugSink = std::function<void(std::string_view)>;

void SetDebugSink(TDebugSink sink);  // an empty sink switches the channel off
void OutputDebugText(std::string_view text);
