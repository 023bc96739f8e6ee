#pragma once
// The whole keyboard read or written, one layer after another, through the session's
// sequencer. The transfer only says which lines go out next and takes the replies the
// session's rules have already accepted; the session stops it when the keyboard answers
// out of turn, refuses a command or goes away. The lines of one layer (LAYER n and its KMS
// or KMS?) go out together, so that no other command comes between them.

#include <cstdint>
#include <string>
#include <vector>

#include "device/WyCommandSequencer.h"
#include "session/WyKmsLine.h"

class TWyKeyboardTransfer {
 public:
  enum TKind : uint8_t { tkRead, tkWrite };

  // Reads every layer: NOL?, then LAYER n and KMS? for each layer the keyboard has.
  static TWyKeyboardTransfer Read();
  // Writes `lines` (layer 0 first): KMS? and NOL? check that the keyboard has layers of
  // that size and that many, then LAYER n and KMS for each, then LAYER n and KMS? for each,
  // compared with what was written. Every layer is written before any is read back.
  static TWyKeyboardTransfer Write(std::vector<TWyKmsLine> lines);

  TKind Kind() const { return FKind; }
  bool Running() const { return !FEnded; }
  // True once it ended with everything done and, for a write, verified.
  bool Succeeded() const { return FSucceeded; }
  // What the user is told at the end.
  const std::string& Verdict() const { return FVerdict; }
  // The step under way: "reading layer 2 (3/4)".
  std::string Progress() const;

  // The lines to send now, together; empty while replies are owed or once it ended. At
  // the end the keyboard is put back on `shown_layer`.
  std::vector<std::string> NextLines(int32_t shown_layer);
  // The reply to the next line sent, in order; the session's rules have taken it.
  void TakeReply(const TWyCommandReply& reply);
  // Ends it, not done: the keyboard went out of step or away (`why`).
  void Stop(const std::string& why);
  // Ends it at the user's wish: the lines already sent are answered, no more go out.
  void Cancel();

  // After a read: the layer texts, layer 0 first.
  const std::vector<std::string>& LayerTexts() const { return FTexts; }
  // After a write: the layers the keyboard was read back holding what was written.
  const std::vector<int32_t>& VerifiedLayers() const { return FVerified; }

 private:
  enum TPhase : uint8_t { tpCheck, tpCount, tpRead, tpWrite, tpVerify, tpReturn };
  struct TStep {
    TPhase Phase;
    int32_t Layer;
    std::vector<std::string> Lines;
  };

  explicit TWyKeyboardTransfer(TKind kind) : FKind(kind) {}
  void TakeLayerCount(int32_t count);
  void AddLayerSteps(TPhase phase, int32_t count);
  void TakeVerifyReply(int32_t layer, const std::string& reply);
  void Finish();
  void End(bool succeeded, std::string verdict);
  std::string NothingDone() const;

  TKind FKind;
  std::vector<TWyKmsLine> FLines;
  std::vector<TStep> FSteps;
  std::size_t FSent = 0;   // steps whose lines went out
  std::size_t FOwed = 0;   // replies still owed to the last step sent
  bool FWroteAny = false;  // a KMS line went out
  bool FEnded = false;
  bool FSucceeded = false;
  std::string FVerdict;
  std::vector<std::string> FTexts;
  std::vector<int32_t> FVerified;
  std::vector<std::string> FNotTaken;  // per layer not taken: its differing keys
};

// The first keys of `layer` where the keyboard's `read` differs from `written`: "layer 1
// key 3: wrote 04, read 00" and how many more.
std::string KeyDifferences(const std::string& written, const std::string& read, int32_t layer);
