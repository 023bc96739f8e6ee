#pragma once
// orvane-cli check: whether a keyboard's firmware answers as Orvane relies on. The rules are
// tried one after the other on the keyboard, and each one holds or says what went wrong.
//
// Keeping in step: before each command the lines already waiting are taken (they came after
// the answer to the command before), each answer is awaited ReplyTimeout and then
// AfterReplyWait more for a second line, and after each rule the line is drained until the
// keyboard has been quiet for SettleTime. So a keyboard that answers twice or late is blamed
// on the rule and the command that caused it, and the next rule starts on a quiet line.
//
// What a rule writes to the keyboard it writes back: the layers' own keys, read before; the
// LEDs get the colour LED? reports, as connecting the window does. The EEPROM is only
// touched when asked for, and restored to what LOAD read from it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TWyUniCom;

// The keyboard the firmware should be, as its headers or a project describe it.
struct TWyCheckTarget {
  int32_t NUM_OF_LAYER = 0;
  int32_t KEYMAP_SIZE = 0;
  int32_t COMMAND_LINE_MAX = 0;  // with the string's end; 0: not known
  bool Eeprom = false;           // SAVE, LOAD and CLRE2P are tried too
};

struct TWyRuleResult {
  enum TOutcome { roHolds, roBroken, roNotTried };
  std::string Rule;
  TOutcome Outcome = roHolds;
  std::string Why;  // what went wrong, or why the rule was not tried
};

// The line the check talks over: command lines out, the keyboard's lines in.
class TWyCheckLine {
 public:
  virtual ~TWyCheckLine() = default;
  virtual void Send(const std::string& line) = 0;
  // The oldest line the keyboard sent (terminator removed, trimmed, never empty), waiting
  // at most `within`; nothing when none came.
  virtual std::optional<std::string> Receive(std::chrono::milliseconds within) = 0;
};

class TWyFirmwareCheck {
 public:
  // How long the line is watched for a line nobody asked for, before anything is sent.
  static constexpr std::chrono::milliseconds IdleWatch{500};
  // How long a second line is awaited after an answer: a whole layer's line at 115200 baud.
  static constexpr std::chrono::milliseconds AfterReplyWait{30};
  static constexpr std::chrono::milliseconds SettleTime{100};
  // How long an LED line must stay unanswered.
  static constexpr std::chrono::milliseconds LedQuietTime{250};

  // `reply_timeout`: how long an answer may take; a keyboard on an emulator may take a
  // second for its first one.
  TWyFirmwareCheck(TWyCheckLine& line, const TWyCheckTarget& target,
                   std::chrono::milliseconds reply_timeout);

  // Tries every rule, in order; a keyboard that does not answer VER, or stops answering,
  // gets the rest not tried. Errors of the line itself (the keyboard went away) are raised.
  std::vector<TWyRuleResult> Run();

 private:
  using TRule = void (TWyFirmwareCheck::*)();
  std::size_t Try(const std::string& rule, TRule body);
  void Amend(std::size_t result, const std::string& why);

  // The rules.
  void NothingUnasked();
  void VersionLine();
  void LayerCount();
  void EveryLayerSelected();
  void LayerPastTheEndRefused();
  void WholeLayers();
  void KmsReadBack();
  void LayersKeptApart();
  void WrongLengthRefused();
  void OverlongLine();
  void LedColour();
  void LedLinesUnanswered();
  void DebugLine();
  void SaveAndLoad();
  void ClearEeprom();
  // Writing back what the rules changed.
  void RestoreLayers(const std::vector<std::string>& layers);
  void RestoreEeprom();

  // Talking to the keyboard.
  std::vector<std::string> Exchange(const std::string& command);
  std::string Ask(const std::string& command);
  std::string AskAccepted(const std::string& command);
  void SendUnanswered(const std::string& line);
  void TakeLinesOutOfTurn();
  std::string CameAfterLastCommand(const std::vector<std::string>& lines) const;
  std::vector<std::string> Settle();
  void SelectLayer(int32_t layer);
  std::string ReadLayer(int32_t layer);
  void WriteLayer(int32_t layer, const std::string& text);
  std::string LayerRead(int32_t layer) const;
  std::string UnusedLayerText(const std::vector<std::string>& layers) const;

  TWyCheckLine& FLine;
  const TWyCheckTarget FTarget;
  const std::chrono::milliseconds FReplyTimeout;
  std::vector<TWyRuleResult> FResults;
  std::string FGaveUp;  // why the remaining rules are not tried
  int FUnanswered = 0;  // commands in a row that got no answer
  std::string FLastCommand;
  std::vector<std::string> FLayers;        // every layer as KMS? first gave it, when all were whole
  bool FLayer0Changed = false;             // layer 0 may hold other keys than FLayers[0]
  bool FKmsReadBack = false;               // a layer written was read back
  bool FSaveKept = false;                  // what SAVE saved, LOAD brought back
  std::string FColour;                     // LED?'s colour
  std::vector<std::string> FEepromLayers;  // the layers as LOAD read them from the EEPROM
  bool FEepromChanged = false;
  bool FLayersChanged = false;  // LOAD replaced every layer
};
