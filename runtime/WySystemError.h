#pragma once
// The system's own text for an error code: strerror of an errno on Linux, FormatMessage of
// a GetLastError code on Windows. One header, one source file per platform.

#include <string>

std::string SystemErrorText(int code);
