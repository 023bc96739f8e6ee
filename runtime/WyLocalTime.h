#pragma once
// The local time of a moment, safely from any thread: localtime_r on Linux, localtime_s on
// Windows. One header, one source file per platform.

#include <ctime>

std::tm LocalTime(std::time_t moment);
