#pragma once
// The one place a KMS line is made: "KMS " and a layer text, with the check that the
// keyboard's firmware can read it. The window's "KMS" button, the write-back on a layer
// change and orvane-cli push and check all send the line made here.

#include <cstdint>
#include <string>

struct TWyKmsLine {
  // Makes the line of `layer_text` for a firmware that reads `command_line_max` characters
  // with the string's end (0: no limit known).
  TWyKmsLine(const std::string& layer_text, int32_t command_line_max);

  std::string LayerText;
  std::string Line;     // "KMS " and the layer text
  std::string TooLong;  // why the firmware cannot read Line; empty when it can
};
