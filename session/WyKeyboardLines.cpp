#include "session/WyKeyboardLines.h"

#include <algorithm>

#include "keymap/WyKeymap.h"
#include "runtime/WyControlEscape.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"

namespace {

// One line of an answer refuses: its first word, up to the first character that is no
// letter, is a refusal word, or it is "?" and no word follows.
bool RefusesCommand(std::string_view line) {
  static const std::string words[] = {"ERR", "ERROR", "NG", "NAK", "FAIL"};
  line = TrimmedView(line);
  const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (line.starts_with('?')) {
    return line.size() == 1 || !is_letter(line[1]);
  }
  const std::string word = UpperCase(
      line.substr(0, std::find_if_not(line.begin(), line.end(), is_letter) - line.begin()));
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

}  // namespace

int32_t LayerOfLine(const std::string& line) {
  const std::size_t blank = line.find(' ');
  return blank == std::string::npos ? -1 : StrToIntDef(Trim(line.substr(blank + 1)), -1);
}

std::string ShownLine(const std::string& line) {
  constexpr std::size_t Shown = 40;  // a layer text is a few hundred characters
  return EscapeControls(line.size() > Shown ? line.substr(0, Shown) + "..." : line);
}

std::string ReplyErrorDetail(const TWyCommandReply& reply) {
  const std::string text = ShownLine(reply.Reply);
  const auto detail = [&](const std::string& format) {
    return WyFormat(format, {text, reply.Command, std::to_string(KEYMAP_MAX_LAYERS)});
  };
  if (reply.Command == "LAYER") {
    return detail(WyTr("WyKeyboardLines",
                       "reply \"%1\" to %2: the keyboard stayed on its layer; the commands after "
                       "it were not sent"));
  }
  if (reply.Command == "KMS") {
    return detail(WyTr("WyKeyboardLines", "reply \"%1\" to %2: the keyboard refused the keymap"));
  }
  if (reply.Command == "KMS?" && IsErrorAnswer(reply.Reply)) {
    return detail(
        WyTr("WyKeyboardLines", "reply \"%1\" to %2: the keyboard refused to send its layer"));
  }
  if (reply.Command == "KMS?") {
    return detail(WyTr("WyKeyboardLines",
                       "reply \"%1\" to %2: not a layer text (two hex digits per key): garbled "
                       "on the way"));
  }
  if (reply.Command == "LED?") {
    return detail(WyTr("WyKeyboardLines", "reply \"%1\" to %2: not a hex colour (RRGGBB)"));
  }
  if (reply.Command == "NOL?") {
    return detail(
        WyTr("WyKeyboardLines", "reply \"%1\" to %2: expected a layer count from 1 to %3"));
  }
  return detail(WyTr("WyKeyboardLines", "reply \"%1\" to %2: cannot be used"));
}

std::string OtherKeyboardLine(const std::string& difference) {
  return WyFormat(WyTr("WyKeyboardLines",
                       "%1: open the keyboard's own firmware folder with Open keyboard… (or "
                       "`orvane-cli new`)"),
                  {difference});
}

Exception OtherKeyboardError(const std::string& difference) {
  return WithDetail(
      Exception(WyTr("WyKeyboardLines", "this keyboard is not the one the project describes")),
      OtherKeyboardLine(difference));
}

// A CR inside a reply starts a line of its own on the keyboard's terminal: "OK\rERR layer"
// shows as the refusal it ends with, so each of its lines is judged.
bool IsErrorAnswer(std::string_view reply) {
  for (std::size_t start = 0; start <= reply.size();) {
    const std::size_t end = std::min(reply.find('\r', start), reply.size());
    if (RefusesCommand(reply.substr(start, end - start))) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

bool IsWriteCommand(const std::string& line) {
  static const std::string words[] = {"KMS", "LED", "LED1", "SAVE", "LOAD", "CLRE2P"};
  return std::find(std::begin(words), std::end(words), CommandWord(line)) != std::end(words);
}

std::string LedLine(int entry, int red, int green, int blue) {
  const std::string color = IntToHex(static_cast<uint32_t>(red), 2) +
                            IntToHex(static_cast<uint32_t>(green), 2) +
                            IntToHex(static_cast<uint32_t>(blue), 2);
  return entry == 0 ? "LED " + color : "LED1 " + std::to_string(entry - 1) + " " + color;
}
