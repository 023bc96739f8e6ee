#pragma once
// What the lines to and from the keyboard say, as rules without state: the LED line, how a
// message quotes a line, whether an answer refuses, what a reply that cannot be used means,
// and which commands change what the keyboard holds.

#include <cstdint>
#include <string>
#include <string_view>

#include "device/WyCommandSequencer.h"
#include "runtime/WyExceptions.h"

// The layer a "LAYER <n>" line selects; -1 when it names none.
int32_t LayerOfLine(const std::string& line);
// The LED line for LED list entry `entry`: "LED RRGGBB" for 0, "LED1 <entry-1> RRGGBB".
std::string LedLine(int entry, int red, int green, int blue);
// A line from the keyboard as a message quotes it: its first 40 bytes, "..." after a longer
// one, control characters escaped.
std::string ShownLine(const std::string& line);
// The detail line of an error in the handling of `reply`: what was wrong with it.
std::string ReplyErrorDetail(const TWyCommandReply& reply);
// The line that names a keyboard other than the one the project describes, from what
// differs ("this keyboard's layers have 60 keys, the project's 96").
std::string OtherKeyboardLine(const std::string& difference);
// The error of a keyboard other than the one the project describes; its detail is
// OtherKeyboardLine(difference).
Exception OtherKeyboardError(const std::string& difference);
// The keyboard's answer that it did not carry a command out: its first word is ERR, ERROR,
// NG, NAK or FAIL in any letter case, or it is "?", with anything after a character that is
// no letter ("ERR:layer", "err\tlayer", "? unknown"); a reply with a CR inside is one when
// any of its lines is.
bool IsErrorAnswer(std::string_view reply);
// A command that changes what the keyboard holds: KMS, LED, LED1, SAVE, LOAD, CLRE2P.
bool IsWriteCommand(const std::string& line);
