// The session's part in reading and writing the whole keyboard: it starts a
// TWyKeyboardTransfer, queues its lines when the sequencer is idle, checks its replies as any
// reply is checked, and ends it, applying what it read and what it verified.

#include "session/WyKeyboardSession.h"

#include <algorithm>

#include "keymap/WyKeymap.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyLines.h"
#include "runtime/WyTranslate.h"

void TWyKeyboardSession::StartReadKeyboard() {
  CheckTransferMayStart(WyTr("WyKeyboardSession", "Read keyboard"));
  StartTransfer(TWyKeyboardTransfer::Read());
}

// Every line is made before anything is sent: one the firmware cannot read refuses all.
void TWyKeyboardSession::StartWriteKeyboard() {
  CheckTransferMayStart(WyTr("WyKeyboardSession", "Write keyboard"));
  std::vector<TWyKmsLine> lines;
  for (int32_t layer = 0; layer < Keymap().NUM_OF_LAYER; ++layer) {
    lines.push_back(FView.RowKmsLine(layer));
    if (!lines.back().TooLong.empty()) {
      FLog.Add(WyFormat(WyTr("WyKeyboardSession", "Write keyboard refused: %1"),
                        {lines.back().TooLong}));
      throw WithDetail(Exception(WyTr("WyKeyboardSession",
                                      "Write keyboard refused: the keyboard cannot read a line "
                                      "that long; nothing was written")),
                       WyFormat(WyTr("WyKeyboardSession", "layer %1: %2"),
                                {std::to_string(layer), lines.back().TooLong}));
    }
  }
  StartTransfer(TWyKeyboardTransfer::Write(std::move(lines)));
}

void TWyKeyboardSession::CheckTransferMayStart(const std::string& what) const {
  if (!FConnected) {
    throw Exception(WyFormat(WyTr("WyKeyboardSession", "%1 needs a connected keyboard"), {what}));
  }
  if (!InStep()) {
    throw Exception(WyFormat(
        WyTr("WyKeyboardSession", "%1 waits until Orvane is back in step with the keyboard"),
        {what}));
  }
  if (FTransfer) {
    throw Exception(
        WyFormat(WyTr("WyKeyboardSession", "%1 waits until the keyboard's transfer under way ends"),
                 {what}));
  }
}

void TWyKeyboardSession::StartTransfer(TWyKeyboardTransfer&& transfer) {
  FTransfer.emplace(std::move(transfer));
  FLog.Add(FTransfer->Kind() == TWyKeyboardTransfer::tkRead
               ? WyTr("WyKeyboardSession", "Read keyboard started")
               : WyTr("WyKeyboardSession", "Write keyboard started"));
}

// The transfer's lines go out only when nothing else is queued or in flight, so its
// replies are the next ones and the lines of one layer follow each other.
void TWyKeyboardSession::QueueTransferLines() {
  if (!FTransfer || !InStep() || FTransferLines > 0 || FSequencer.InFlight() ||
      !FSequencer.Commands.empty()) {
    return;
  }
  const std::vector<std::string> lines = FTransfer->NextLines(CurrentLayer());
  for (const std::string& line : lines) {
    QueueCommand(line);
  }
  FTransferLines = lines.size();
  if (!lines.empty()) {
    FListener.TransferProgress(FTransfer->Progress());
  }
}

// The transfer's replies are checked as any are, but read into nothing and move no view:
// the transfer keeps them until it ends. False: no layer was read into the view.
bool TWyKeyboardSession::TakeTransferReply(const TWyCommandReply& reply) {
  if (reply.Command == "LAYER") {
    TakeKeyboardLayer(reply);
  } else if (reply.Command == "KMS?") {
    CheckLayerText(reply.Reply);
  } else if (reply.Command == "KMS") {
    CheckKeymapTaken(reply.Reply);
  } else if (reply.Command == "NOL?") {
    CheckLayerCount(reply.Reply);
  }
  if (FTransfer) {
    FTransfer->TakeReply(reply);
    if (!FTransfer->Running()) {
      EndTransfer();
    }
  }
  return false;
}

// The line in flight is still answered; the transfer's queued lines are not sent.
void TWyKeyboardSession::CancelTransfer() {
  if (!FTransfer) {
    return;
  }
  auto& queued = FSequencer.Commands;
  const std::size_t in_flight = FSequencer.InFlight() && FTransferLines > 0 ? 1 : 0;
  const std::size_t drop = std::min(FTransferLines - in_flight, queued.size());
  for (std::size_t i = 0; i < drop; ++i) {
    FLog.Add(WyFormat(WyTr("WyKeyboardSession", "not sent, cancelled: %1"),
                      {CommandWord(queued.front())}));
    queued.pop_front();
  }
  FTransferLines = in_flight;
  FTransfer->Cancel();
  EndTransfer();
}

void TWyKeyboardSession::StopTransfer(const std::string& why) {
  if (FTransfer) {
    FTransfer->Stop(why);
    EndTransfer();
  }
}

// A read is applied only whole; a write leaves the rows the keyboard was read back holding
// as what it holds, so a layer change does not write them again.
void TWyKeyboardSession::EndTransfer() {
  const TWyKeyboardTransfer transfer = std::move(*FTransfer);
  FTransfer.reset();
  if (transfer.Kind() == TWyKeyboardTransfer::tkRead && transfer.Succeeded()) {
    FView.ReadKeyboardRows(transfer.LayerTexts());
  }
  for (int32_t layer : transfer.VerifiedLayers()) {
    FView.SetRowWritable(layer, false);
  }
  FLog.Add(transfer.Verdict());
  FListener.TransferEnded(transfer.Verdict(), transfer.Succeeded());
}
