#include "cli/WyCliCheck.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/WyControlEscape.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"
#include "session/WyKeyboardSession.h"
#include "session/WyKmsLine.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// More lines than this to one command, or in one drain, are not waited for.
constexpr std::size_t MaxLines = 8;
// Longer replies and commands are shown cut, with "…".
constexpr std::size_t ShownLength = 40;

// The rule does not hold; what() says why.
class ERuleBroken : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The rule cannot be tried; what() says why.
class ERuleNotTried : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void Need(bool condition, const std::string& why) {
  if (!condition) {
    throw ERuleNotTried(why);
  }
}

// The keyboard's answer that it did not carry a command out.
bool Refused(const std::string& reply) {
  return IsErrorAnswer(reply);
}

std::string Quoted(const std::string& text) {
  if (text.size() <= ShownLength) {
    return "'" + EscapeControls(text) + "'";
  }
  return "'" + EscapeControls(text.substr(0, ShownLength)) + "…'";
}

std::string QuotedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += (text.empty() ? "" : ", ") + Quoted(line);
  }
  return text;
}

// A command as a message names it: a KMS line by its keys, a long line by its length.
std::string Shown(const std::string& command) {
  if (command.starts_with("KMS ")) {
    return WyFormat(WyTr("orvane-cli", "KMS of %1 keys"),
                    {std::to_string((command.size() - 4) / 2)});
  }
  if (command.size() > ShownLength) {
    return WyFormat(WyTr("orvane-cli", "a line of %1 characters"),
                    {std::to_string(command.size())});
  }
  return command;
}

std::string Duration(std::chrono::milliseconds time) {
  return time.count() % 1000 == 0
             ? WyFormat(WyTr("orvane-cli", "%1 s"), {std::to_string(time.count() / 1000)})
             : WyFormat(WyTr("orvane-cli", "%1 ms"), {std::to_string(time.count())});
}

bool IsHex(const std::string& text, const char* digits) {
  return text.find_first_not_of(digits) == std::string::npos;
}

constexpr const char* UpperHexDigits = "0123456789ABCDEF";
constexpr const char* HexDigits = "0123456789ABCDEFabcdef";

// Two upper-case hex digits per key, as Orvane writes a layer and compares it read back.
bool IsWholeLayer(const std::string& text, int32_t keys) {
  return text.size() == 2 * static_cast<std::size_t>(keys) && IsHex(text, UpperHexDigits);
}

// Why `text`, which KMS? gave on `layer`, is no whole layer of `keys` keys.
std::string LayerTextProblem(int32_t layer, const std::string& text, int32_t keys) {
  const std::size_t digits = 2 * static_cast<std::size_t>(keys);
  const std::string number = std::to_string(layer);
  if (!text.empty() && IsHex(text, HexDigits) && text.size() % 2 == 0 && text.size() != digits) {
    return WyFormat(WyTr("orvane-cli", "layer %1: KMS? gave %2 keys; the layer has %3"),
                    {number, std::to_string(text.size() / 2), std::to_string(keys)});
  }
  if (text.size() == digits && IsHex(text, HexDigits)) {
    return WyFormat(WyTr("orvane-cli",
                         "layer %1: KMS? gave %2 in lower case; Orvane compares "
                         "the layer it wrote in upper case"),
                    {number, Quoted(text)});
  }
  return WyFormat(WyTr("orvane-cli",
                       "layer %1: KMS? gave %2, which is no layer text (two "
                       "upper-case hex digits per key)"),
                  {number, Quoted(text)});
}

// The first keys where `got` differs from `wanted` (both layer texts of the same length).
std::string KeyDifferences(const std::string& wanted, const std::string& got) {
  std::string text;
  int differing = 0;
  for (std::size_t at = 0; at + 1 < wanted.size(); at += 2) {
    if (wanted.compare(at, 2, got, at, 2) != 0 && ++differing <= 3) {
      const std::string key =
          WyFormat(WyTr("orvane-cli", "key %1: wanted %2, read %3"),
                   {std::to_string(at / 2), wanted.substr(at, 2), got.substr(at, 2)});
      text = text.empty() ? key : WyFormat(WyTr("orvane-cli", "%1, %2"), {text, key});
    }
  }
  if (differing > 3) {
    text =
        WyFormat(WyTr("orvane-cli", "%1 and %2 more keys"), {text, std::to_string(differing - 3)});
  }
  return text;
}

}  // namespace

TWyFirmwareCheck::TWyFirmwareCheck(TWyCheckLine& line, const TWyCheckTarget& target,
                                   std::chrono::milliseconds reply_timeout)
    : FLine(line), FTarget(target), FReplyTimeout(reply_timeout) {}

std::vector<TWyRuleResult> TWyFirmwareCheck::Run() {
  FResults.clear();
  Try(WyTr("orvane-cli", "nothing is sent unasked"), &TWyFirmwareCheck::NothingUnasked);
  Try(WyTr("orvane-cli", "VER is answered by one line"), &TWyFirmwareCheck::VersionLine);
  Try(WyTr("orvane-cli", "NOL? gives the number of layers"), &TWyFirmwareCheck::LayerCount);
  Try(WyTr("orvane-cli", "LAYER n selects every layer"), &TWyFirmwareCheck::EveryLayerSelected);
  Try(WyTr("orvane-cli", "LAYER past the last layer is refused"),
      &TWyFirmwareCheck::LayerPastTheEndRefused);
  Try(WyTr("orvane-cli", "KMS? gives a whole layer on every layer"),
      &TWyFirmwareCheck::WholeLayers);
  Try(WyTr("orvane-cli", "KMS is read back by KMS?"), &TWyFirmwareCheck::KmsReadBack);
  Try(WyTr("orvane-cli", "layers are kept apart"), &TWyFirmwareCheck::LayersKeptApart);
  Try(WyTr("orvane-cli", "KMS of the wrong length is refused"),
      &TWyFirmwareCheck::WrongLengthRefused);
  Try(WyTr("orvane-cli", "a line too long is answered once and changes nothing"),
      &TWyFirmwareCheck::OverlongLine);
  Try(WyTr("orvane-cli", "LED? gives a colour"), &TWyFirmwareCheck::LedColour);
  Try(WyTr("orvane-cli", "LED lines are not answered"), &TWyFirmwareCheck::LedLinesUnanswered);
  Try(WyTr("orvane-cli", "DBG1 is answered by one line"), &TWyFirmwareCheck::DebugLine);
  const std::size_t saved =
      Try(WyTr("orvane-cli", "SAVE and LOAD keep the keymap"), &TWyFirmwareCheck::SaveAndLoad);
  Try(WyTr("orvane-cli", "CLRE2P is answered by one line"), &TWyFirmwareCheck::ClearEeprom);
  try {
    RestoreEeprom();
  } catch (const ERuleBroken& e) {
    Amend(saved, WyFormat(WyTr("orvane-cli", "the EEPROM could not be given back what it held: %1"),
                          {e.what()}));
  }
  try {
    if (FLayersChanged) {
      RestoreLayers(FLayers);
    }
  } catch (const ERuleBroken& e) {
    Amend(saved, WyFormat(WyTr("orvane-cli", "the layers could not be given back their keys: %1"),
                          {e.what()}));
  }
  return FResults;
}

// Runs one rule and drains the line after it. A rule that changed layer 0 gets it written
// back here, so the next rule starts from the keyboard as it was.
std::size_t TWyFirmwareCheck::Try(const std::string& rule, TRule body) {
  FResults.push_back({rule, TWyRuleResult::roHolds, ""});
  const std::size_t index = FResults.size() - 1;
  if (!FGaveUp.empty()) {
    FResults[index] = {rule, TWyRuleResult::roNotTried, FGaveUp};
    return index;
  }
  try {
    (this->*body)();
  } catch (const ERuleBroken& e) {
    FResults[index] = {rule, TWyRuleResult::roBroken, e.what()};
  } catch (const ERuleNotTried& e) {
    FResults[index] = {rule, TWyRuleResult::roNotTried, e.what()};
  }
  const std::vector<std::string> extra = Settle();
  if (!extra.empty() && FResults[index].Outcome == TWyRuleResult::roHolds) {
    Amend(index, CameAfterLastCommand(extra));
  }
  // Written back once: when the keyboard does not take it, the next rules compare with what
  // they read themselves.
  if (FLayer0Changed) {
    try {
      RestoreLayers({FLayers.at(0)});
    } catch (const ERuleBroken& e) {
      Amend(index, WyFormat(WyTr("orvane-cli", "layer 0's own keys could not be written back: %1"),
                            {e.what()}));
    }
    FLayer0Changed = false;
    Settle();
  }
  return index;
}

void TWyFirmwareCheck::Amend(std::size_t result, const std::string& why) {
  TWyRuleResult& amended = FResults.at(result);
  if (amended.Outcome == TWyRuleResult::roBroken) {
    amended.Why = WyFormat(WyTr("orvane-cli", "%1; %2"), {amended.Why, why});
    return;
  }
  amended.Outcome = TWyRuleResult::roBroken;
  amended.Why = why;
}

// ---- The rules --------------------------------------------------------------------------

// Orvane takes any line as the answer to the command in flight, or to the next one sent.
void TWyFirmwareCheck::NothingUnasked() {
  if (const std::optional<std::string> line = FLine.Receive(IdleWatch)) {
    throw ERuleBroken(WyFormat(WyTr("orvane-cli", "while nothing was asked, the keyboard sent %1"),
                               {Quoted(*line)}));
  }
}

void TWyFirmwareCheck::VersionLine() {
  try {
    Ask("VER");
  } catch (const ERuleBroken&) {
    if (FUnanswered > 0) {
      FGaveUp = WyTr("orvane-cli", "the keyboard did not answer VER");
      throw ERuleBroken(
          WyFormat(WyTr("orvane-cli", "no answer to VER within %1: is this the keyboard's port?"),
                   {Duration(FReplyTimeout)}));
    }
    throw;
  }
}

void TWyFirmwareCheck::LayerCount() {
  const std::string reply = Ask("NOL?");
  const std::optional<int32_t> count = TryStrToInt(reply);
  if (!count) {
    throw ERuleBroken(WyFormat(WyTr("orvane-cli", "NOL? was answered %1, which is no whole number"),
                               {Quoted(reply)}));
  }
  if (*count != FTarget.NUM_OF_LAYER) {
    throw ERuleBroken(WyFormat(WyTr("orvane-cli", "NOL? answered %1; NUM_OF_LAYER is %2"),
                               {std::to_string(*count), std::to_string(FTarget.NUM_OF_LAYER)}));
  }
}

void TWyFirmwareCheck::EveryLayerSelected() {
  for (int32_t layer = 0; layer < FTarget.NUM_OF_LAYER; ++layer) {
    SelectLayer(layer);
  }
}

void TWyFirmwareCheck::LayerPastTheEndRefused() {
  const std::string command = "LAYER " + std::to_string(FTarget.NUM_OF_LAYER);
  const std::string reply = Ask(command);
  if (!Refused(reply)) {
    throw ERuleBroken(WyFormat(
        WyTr("orvane-cli", "%1 was answered %2, not with an error, though the last layer is %3"),
        {command, Quoted(reply), std::to_string(FTarget.NUM_OF_LAYER - 1)}));
  }
}

void TWyFirmwareCheck::WholeLayers() {
  std::vector<std::string> layers;
  for (int32_t layer = 0; layer < FTarget.NUM_OF_LAYER; ++layer) {
    SelectLayer(layer);
    layers.push_back(ReadLayer(layer));
  }
  FLayers = layers;
}

// A layer that differs from every layer at every key is written to layer 0 and read back.
void TWyFirmwareCheck::KmsReadBack() {
  Need(!FLayers.empty(), WyTr("orvane-cli", "KMS? gave no whole layer to write back afterwards"));
  const std::string written = UnusedLayerText(FLayers);
  if (const TWyKmsLine kms(written, FTarget.COMMAND_LINE_MAX); !kms.TooLong.empty()) {
    throw ERuleBroken(kms.TooLong);
  }
  WriteLayer(0, written);
  FKmsReadBack = true;
}

// What is written to layer 0 does not show on the others, and they keep their keys.
void TWyFirmwareCheck::LayersKeptApart() {
  Need(FTarget.NUM_OF_LAYER > 1, WyTr("orvane-cli", "the keyboard has one layer"));
  Need(FKmsReadBack, WyTr("orvane-cli", "KMS is not read back by KMS?"));
  const std::string written = UnusedLayerText(FLayers);
  WriteLayer(0, written);
  for (int32_t layer = 1; layer < FTarget.NUM_OF_LAYER; ++layer) {
    SelectLayer(layer);
    const std::string text = ReadLayer(layer);
    if (text == written) {
      throw ERuleBroken(WyFormat(WyTr("orvane-cli", "layer %1 shows the keys written to layer 0"),
                                 {std::to_string(layer)}));
    }
    if (text != LayerRead(layer)) {
      throw ERuleBroken(
          WyFormat(WyTr("orvane-cli", "layer %1 changed when layer 0 was written: %2"),
                   {std::to_string(layer), KeyDifferences(LayerRead(layer), text)}));
    }
  }
}

// A layer text one key short (a line cut on its way) and one key long.
void TWyFirmwareCheck::WrongLengthRefused() {
  Need(!FLayers.empty(), WyTr("orvane-cli", "KMS? gave no whole layer to compare with"));
  const std::string keys = UnusedLayerText(FLayers);
  std::vector<std::string> wrong = {keys.substr(0, keys.size() - 2)};
  if (TWyKmsLine(keys + "00", FTarget.COMMAND_LINE_MAX).TooLong.empty()) {
    wrong.push_back(keys + keys.substr(0, 2));
  }
  SelectLayer(0);
  const std::string before = ReadLayer(0);
  for (const std::string& text : wrong) {
    const std::string command = TWyKmsLine(text, FTarget.COMMAND_LINE_MAX).Line;
    FLayer0Changed = true;
    const std::string reply = Ask(command);
    const std::string after = ReadLayer(0);
    if (after != before) {
      throw ERuleBroken(WyFormat(WyTr("orvane-cli", "a %1 was answered %2 and stored: %3"),
                                 {Shown(command), Quoted(reply), KeyDifferences(before, after)}));
    }
    FLayer0Changed = false;
    if (!Refused(reply)) {
      throw ERuleBroken(WyFormat(WyTr("orvane-cli", "a %1 was answered %2, not with an error"),
                                 {Shown(command), Quoted(reply)}));
    }
  }
}

// A line of COMMAND_LINE_MAX characters, which leaves no room for the string's end. It
// reads "LAYER 0…01": a firmware that carries it out anyway selects layer 1. Layer 0 gets
// keys of its own first, so that layer 1 cannot look the same.
void TWyFirmwareCheck::OverlongLine() {
  const int32_t max = FTarget.COMMAND_LINE_MAX;
  Need(max > 0, WyTr("orvane-cli",
                     "COMMAND_LINE_MAX is not known (the firmware's config.h does not define it)"));
  Need(max >= 8, WyFormat(WyTr("orvane-cli", "COMMAND_LINE_MAX %1 leaves no room for a command"),
                          {std::to_string(max)}));
  Need(FKmsReadBack, WyTr("orvane-cli", "KMS is not read back by KMS?"));
  const std::string before = UnusedLayerText(FLayers);
  WriteLayer(0, before);
  const std::string line = "LAYER " + std::string(static_cast<std::size_t>(max) - 7, '0') + "1";
  const std::string shown =
      WyFormat(WyTr("orvane-cli", "%1 (COMMAND_LINE_MAX %2)"), {Shown(line), std::to_string(max)});
  const std::vector<std::string> lines = Exchange(line);
  if (lines.empty()) {
    throw ERuleBroken(WyFormat(WyTr("orvane-cli", "no answer to %1 within %2"),
                               {shown, Duration(FReplyTimeout)}));
  }
  if (lines.size() > 1) {
    throw ERuleBroken(WyFormat(WyTr("orvane-cli", "%1 was answered by %2 lines: %3"),
                               {shown, std::to_string(lines.size()), QuotedLines(lines)}));
  }
  const std::string after = ReadLayer(0);
  if (after != before && FTarget.NUM_OF_LAYER > 1 && after == LayerRead(1)) {
    throw ERuleBroken(
        WyFormat(WyTr("orvane-cli", "%1 was carried out: it selected layer 1"), {shown}));
  }
  if (after != before) {
    throw ERuleBroken(WyFormat(WyTr("orvane-cli", "%1 changed layer 0: %2"),
                               {shown, KeyDifferences(before, after)}));
  }
}

void TWyFirmwareCheck::LedColour() {
  const std::string reply = Ask("LED?");
  if (reply.size() < 6 || !IsHex(reply.substr(0, 6), HexDigits)) {
    throw ERuleBroken(WyFormat(WyTr("orvane-cli",
                                    "LED? was answered %1, which does not start "
                                    "with a colour RRGGBB (three hex pairs)"),
                               {Quoted(reply)}));
  }
  FColour = UpperCase(reply.substr(0, 6));
}

// Both LED lines give the first LED the colour it has; the second gives it to every LED,
// as connecting the window does.
void TWyFirmwareCheck::LedLinesUnanswered() {
  Need(!FColour.empty(), WyTr("orvane-cli", "LED? gave no colour to send back"));
  SendUnanswered("LED1 0 " + FColour);
  SendUnanswered("LED " + FColour);
}

void TWyFirmwareCheck::DebugLine() {
  Ask("DBG1");
}

// LOAD first, to learn what the EEPROM holds; then a layer 0 of its own is saved, layer 0
// overwritten and loaded back.
void TWyFirmwareCheck::SaveAndLoad() {
  Need(FTarget.Eeprom, WyTr("orvane-cli", "it changes the keyboard's EEPROM (--eeprom tries it)"));
  Need(FKmsReadBack, WyTr("orvane-cli", "KMS is not read back by KMS?"));
  FLayersChanged = true;
  AskAccepted("LOAD");
  std::vector<std::string> eeprom;
  for (int32_t layer = 0; layer < FTarget.NUM_OF_LAYER; ++layer) {
    SelectLayer(layer);
    eeprom.push_back(ReadLayer(layer));
  }
  FEepromLayers = eeprom;
  std::vector<std::string> every = FLayers;
  every.insert(every.end(), eeprom.begin(), eeprom.end());
  const std::string saved = UnusedLayerText(every);
  WriteLayer(0, saved);
  FEepromChanged = true;
  AskAccepted("SAVE");
  WriteLayer(0, LayerRead(0));
  AskAccepted("LOAD");
  SelectLayer(0);
  const std::string loaded = ReadLayer(0);
  if (loaded != saved) {
    throw ERuleBroken(WyFormat(
        WyTr("orvane-cli", "after SAVE and LOAD layer 0 holds other keys than were saved: %1"),
        {KeyDifferences(saved, loaded)}));
  }
  FSaveKept = true;
}

void TWyFirmwareCheck::ClearEeprom() {
  Need(FTarget.Eeprom, WyTr("orvane-cli", "it changes the keyboard's EEPROM (--eeprom tries it)"));
  Need(FSaveKept,
       WyTr("orvane-cli",
            "SAVE and LOAD do not keep the keymap, so the EEPROM could not be restored"));
  FEepromChanged = true;
  AskAccepted("CLRE2P");
}

// ---- Writing back --------------------------------------------------------------------------

void TWyFirmwareCheck::RestoreLayers(const std::vector<std::string>& layers) {
  for (std::size_t layer = 0; layer < layers.size(); ++layer) {
    WriteLayer(static_cast<int32_t>(layer), layers[layer]);
  }
}

// The EEPROM gets back what LOAD read from it: saved, then loaded and compared. The layers
// are written back afterwards (Run).
void TWyFirmwareCheck::RestoreEeprom() {
  if (!FEepromChanged) {
    return;
  }
  FLayersChanged = true;
  RestoreLayers(FEepromLayers);
  AskAccepted("SAVE");
  AskAccepted("LOAD");
  for (int32_t layer = 0; layer < FTarget.NUM_OF_LAYER; ++layer) {
    SelectLayer(layer);
    const std::string loaded = ReadLayer(layer);
    const std::string& saved = FEepromLayers[static_cast<std::size_t>(layer)];
    if (loaded != saved) {
      throw ERuleBroken(
          WyFormat(WyTr("orvane-cli", "layer %1 was saved and loaded back with other keys: %2"),
                   {std::to_string(layer), KeyDifferences(saved, loaded)}));
    }
  }
}

// ---- Talking to the keyboard ----------------------------------------------------------------

// Sends `command` and takes its answer: no line when none came within the reply time-out,
// more than one when more came right after it.
std::vector<std::string> TWyFirmwareCheck::Exchange(const std::string& command) {
  TakeLinesOutOfTurn();
  FLine.Send(command);
  FLastCommand = command;
  std::vector<std::string> lines;
  const std::optional<std::string> first = FLine.Receive(FReplyTimeout);
  if (!first) {
    if (++FUnanswered >= 2) {
      FGaveUp = WyTr("orvane-cli", "the keyboard stopped answering");
    }
    return lines;
  }
  FUnanswered = 0;
  lines.push_back(*first);
  while (lines.size() < MaxLines) {
    const std::optional<std::string> more = FLine.Receive(AfterReplyWait);
    if (!more) {
      break;
    }
    lines.push_back(*more);
  }
  return lines;
}

// Exactly one line.
std::string TWyFirmwareCheck::Ask(const std::string& command) {
  const std::vector<std::string> lines = Exchange(command);
  if (lines.empty()) {
    throw ERuleBroken(WyFormat(WyTr("orvane-cli", "no answer to %1 within %2"),
                               {Shown(command), Duration(FReplyTimeout)}));
  }
  if (lines.size() > 1) {
    throw ERuleBroken(WyFormat(WyTr("orvane-cli", "%1 was answered by %2 lines: %3"),
                               {Shown(command), std::to_string(lines.size()), QuotedLines(lines)}));
  }
  return lines.front();
}

// Exactly one line, and no error.
std::string TWyFirmwareCheck::AskAccepted(const std::string& command) {
  const std::string reply = Ask(command);
  if (Refused(reply)) {
    throw ERuleBroken(
        WyFormat(WyTr("orvane-cli", "%1 was refused: %2"), {Shown(command), Quoted(reply)}));
  }
  return reply;
}

void TWyFirmwareCheck::SendUnanswered(const std::string& line) {
  TakeLinesOutOfTurn();
  FLine.Send(line);
  FLastCommand = line;
  if (const std::optional<std::string> answer = FLine.Receive(LedQuietTime)) {
    throw ERuleBroken(WyFormat(WyTr("orvane-cli", "%1 was answered %2"), {line, Quoted(*answer)}));
  }
}

// Lines that wait before a command goes out came after the answer to the one before.
void TWyFirmwareCheck::TakeLinesOutOfTurn() {
  std::vector<std::string> lines;
  while (lines.size() < MaxLines) {
    const std::optional<std::string> line = FLine.Receive(0ms);
    if (!line) {
      break;
    }
    lines.push_back(*line);
  }
  if (!lines.empty()) {
    throw ERuleBroken(CameAfterLastCommand(lines));
  }
}

std::string TWyFirmwareCheck::CameAfterLastCommand(const std::vector<std::string>& lines) const {
  if (FLastCommand.empty()) {
    return WyFormat(WyTr("orvane-cli", "while nothing was asked, the keyboard sent %1"),
                    {QuotedLines(lines)});
  }
  const std::string count = std::to_string(lines.size());
  const std::string command = Shown(FLastCommand);
  // An LED line gets no answer: what follows it is all unasked.
  if (FLastCommand.starts_with("LED ") || FLastCommand.starts_with("LED1 ")) {
    return WyFormat(lines.size() == 1 ? WyTr("orvane-cli", "after %1 came %2 line: %3")
                                      : WyTr("orvane-cli", "after %1 came %2 lines: %3"),
                    {command, count, QuotedLines(lines)});
  }
  return WyFormat(lines.size() == 1
                      ? WyTr("orvane-cli", "after the answer to %1 came %2 more line: %3")
                      : WyTr("orvane-cli", "after the answer to %1 came %2 more lines: %3"),
                  {command, count, QuotedLines(lines)});
}

// Takes lines until the keyboard has been quiet for SettleTime. One that talks on for the
// reply time-out gets the remaining rules not tried.
std::vector<std::string> TWyFirmwareCheck::Settle() {
  const TClock::time_point give_up = TClock::now() + FReplyTimeout;
  std::vector<std::string> lines;
  for (;;) {
    const std::optional<std::string> line = FLine.Receive(SettleTime);
    if (!line) {
      return lines;
    }
    if (lines.size() < MaxLines) {
      lines.push_back(*line);
    }
    if (TClock::now() >= give_up) {
      FGaveUp = WyTr("orvane-cli", "the keyboard does not stop sending lines");
      return lines;
    }
  }
}

void TWyFirmwareCheck::SelectLayer(int32_t layer) {
  AskAccepted("LAYER " + std::to_string(layer));
}

// KMS? of the selected layer, `layer`: a whole layer.
std::string TWyFirmwareCheck::ReadLayer(int32_t layer) {
  const std::string text = Ask("KMS?");
  if (!IsWholeLayer(text, FTarget.KEYMAP_SIZE)) {
    throw ERuleBroken(LayerTextProblem(layer, text, FTarget.KEYMAP_SIZE));
  }
  return text;
}

// Selects `layer`, writes `text` to it and reads it back.
void TWyFirmwareCheck::WriteLayer(int32_t layer, const std::string& text) {
  SelectLayer(layer);
  if (layer == 0) {
    FLayer0Changed = true;
  }
  AskAccepted(TWyKmsLine(text, FTarget.COMMAND_LINE_MAX).Line);
  const std::string back = ReadLayer(layer);
  if (back != text) {
    throw ERuleBroken(WyFormat(WyTr("orvane-cli", "layer %1 read back other keys than written: %2"),
                               {std::to_string(layer), KeyDifferences(text, back)}));
  }
  if (layer == 0 && text == LayerRead(0)) {
    FLayer0Changed = false;
  }
}

std::string TWyFirmwareCheck::LayerRead(int32_t layer) const {
  return FLayers.at(static_cast<std::size_t>(layer));
}

// A layer text that differs at every key from each of `layers`. Where a key holds every
// code in one layer or another (256 layers or more), no such text exists and the rule asking
// for it cannot be tried.
std::string TWyFirmwareCheck::UnusedLayerText(const std::vector<std::string>& layers) const {
  std::string text;
  for (int32_t key = 0; key < FTarget.KEYMAP_SIZE; ++key) {
    const auto code_of = [key](const std::string& layer) {
      return TryHexToByte(std::string_view(layer).substr(2 * static_cast<std::size_t>(key), 2))
          .value_or(0);
    };
    const auto used = [&](uint8_t code) {
      return std::any_of(layers.begin(), layers.end(),
                         [&](const std::string& layer) { return code_of(layer) == code; });
    };
    uint8_t code = static_cast<uint8_t>(code_of(layers.front()) + 1);
    for (int tries = 1; used(code); ++tries) {
      Need(tries < 256, WyFormat(WyTr("orvane-cli",
                                      "key %1 holds every code in one layer or "
                                      "another, so no layer differs from them all"),
                                 {std::to_string(key)}));
      ++code;
    }
    text += IntToHex(code, 2);
  }
  return text;
}
