#include "session/WyKeyboardTransfer.h"

#include <algorithm>
#include <utility>

#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"

namespace {

std::string LayerLine(int32_t layer) {
  return "LAYER " + std::to_string(layer);
}

// "0" or "0,1,2".
std::string LayerNumbers(const std::vector<int32_t>& layers) {
  std::string text;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    text += (i == 0 ? "" : ",") + std::to_string(layers[i]);
  }
  return text;
}

std::vector<int32_t> FirstLayers(std::size_t count) {
  std::vector<int32_t> layers(count);
  for (std::size_t i = 0; i < count; ++i) {
    layers[i] = static_cast<int32_t>(i);
  }
  return layers;
}

}  // namespace

TWyKeyboardTransfer TWyKeyboardTransfer::Read() {
  TWyKeyboardTransfer transfer(tkRead);
  transfer.FSteps.push_back({tpCount, -1, {"NOL?"}});
  return transfer;
}

TWyKeyboardTransfer TWyKeyboardTransfer::Write(std::vector<TWyKmsLine> lines) {
  TWyKeyboardTransfer transfer(tkWrite);
  transfer.FLines = std::move(lines);
  transfer.FSteps.push_back({tpCheck, -1, {"KMS?"}});
  transfer.FSteps.push_back({tpCount, -1, {"NOL?"}});
  return transfer;
}

std::string TWyKeyboardTransfer::Progress() const {
  if (FSent == 0 || FEnded) {
    return {};
  }
  const TStep& step = FSteps[FSent - 1];
  if (step.Phase == tpCheck || step.Phase == tpCount || step.Phase == tpReturn) {
    return WyTr("WyKeyboardTransfer", "checking the keyboard");
  }
  const std::string format =
      step.Phase == tpRead    ? WyTr("WyKeyboardTransfer", "reading layer %1 (%2/%3)")
      : step.Phase == tpWrite ? WyTr("WyKeyboardTransfer", "writing layer %1 (%2/%3)")
                              : WyTr("WyKeyboardTransfer", "verifying layer %1 (%2/%3)");
  const auto of_phase = static_cast<std::size_t>(std::count_if(
      FSteps.begin(), FSteps.end(), [&](const TStep& s) { return s.Phase == step.Phase; }));
  return WyFormat(format, {std::to_string(step.Layer), std::to_string(step.Layer + 1),
                           std::to_string(of_phase)});
}

std::vector<std::string> TWyKeyboardTransfer::NextLines(int32_t shown_layer) {
  if (FEnded || FOwed > 0 || FSent == FSteps.size()) {
    return {};
  }
  TStep& step = FSteps[FSent++];
  if (step.Phase == tpReturn) {
    step.Lines = {LayerLine(shown_layer)};
  }
  FWroteAny = FWroteAny || step.Phase == tpWrite;
  FOwed = step.Lines.size();
  return step.Lines;
}

void TWyKeyboardTransfer::TakeReply(const TWyCommandReply& reply) {
  if (FEnded || FOwed == 0) {
    return;
  }
  --FOwed;
  const TStep& step = FSteps[FSent - 1];
  if (reply.Command == "NOL?" && step.Phase == tpCount) {
    TakeLayerCount(StrToIntDef(reply.Reply, 0));
  } else if (reply.Command == "KMS?" && step.Phase == tpRead) {
    FTexts[step.Layer] = reply.Reply;
  } else if (reply.Command == "KMS?" && step.Phase == tpVerify) {
    TakeVerifyReply(step.Layer, reply.Reply);
  }
  if (!FEnded && FOwed == 0 && FSent == FSteps.size()) {
    Finish();
  }
}

// A read takes as many layers as the keyboard has; a write needs as many as it brings.
void TWyKeyboardTransfer::TakeLayerCount(int32_t count) {
  if (FKind == tkRead) {
    FTexts.assign(static_cast<std::size_t>(count), {});
    AddLayerSteps(tpRead, count);
  } else if (count != static_cast<int32_t>(FLines.size())) {
    End(false, WyFormat(WyTr("WyKeyboardTransfer",
                             "Write keyboard refused: the keyboard has %1 "
                             "layers, the project %2; nothing was written"),
                        {std::to_string(count), std::to_string(FLines.size())}));
    return;
  } else {
    AddLayerSteps(tpWrite, count);
    AddLayerSteps(tpVerify, count);
  }
  FSteps.push_back({tpReturn, -1, {}});
}

void TWyKeyboardTransfer::AddLayerSteps(TPhase phase, int32_t count) {
  for (int32_t layer = 0; layer < count; ++layer) {
    const std::string second = phase == tpWrite ? FLines[layer].Line : "KMS?";
    FSteps.push_back({phase, layer, {LayerLine(layer), second}});
  }
}

void TWyKeyboardTransfer::TakeVerifyReply(int32_t layer, const std::string& reply) {
  const std::string& written = FLines[layer].LayerText;
  if (reply == written) {
    FVerified.push_back(layer);
  } else {
    FNotTaken.push_back(KeyDifferences(written, reply, layer));
  }
}

void TWyKeyboardTransfer::Finish() {
  const std::vector<int32_t> layers = FirstLayers(FKind == tkRead ? FTexts.size() : FLines.size());
  const std::string numbers = LayerNumbers(layers);
  const bool one = layers.size() == 1;
  if (FKind == tkRead) {
    End(true, WyFormat(one ? WyTr("WyKeyboardTransfer", "Read keyboard: layer %1 read")
                           : WyTr("WyKeyboardTransfer", "Read keyboard: layers %1 read"),
                       {numbers}));
  } else if (FNotTaken.empty()) {
    End(true,
        WyFormat(one ? WyTr("WyKeyboardTransfer", "Write keyboard: layer %1 written and verified")
                     : WyTr("WyKeyboardTransfer", "Write keyboard: layers %1 written and verified"),
                 {numbers}));
  } else {
    std::string layers_not_taken;
    for (std::size_t i = 0; i < FNotTaken.size(); ++i) {
      //: Between the differences of two layers the keyboard did not take.
      layers_not_taken += (i == 0 ? "" : WyTr("WyKeyboardTransfer", "; ")) + FNotTaken[i];
    }
    End(false, WyFormat(WyTr("WyKeyboardTransfer",
                             "Write keyboard: the keyboard did not take the keymap: %1"),
                        {layers_not_taken}));
  }
}

void TWyKeyboardTransfer::Stop(const std::string& why) {
  if (!FEnded) {
    End(false,
        WyFormat(FKind == tkRead ? WyTr("WyKeyboardTransfer", "Read keyboard stopped (%1): %2")
                                 : WyTr("WyKeyboardTransfer", "Write keyboard stopped (%1): %2"),
                 {why, NothingDone()}));
  }
}

void TWyKeyboardTransfer::Cancel() {
  if (!FEnded) {
    End(false,
        WyFormat(FKind == tkRead ? WyTr("WyKeyboardTransfer", "Read keyboard cancelled: %1")
                                 : WyTr("WyKeyboardTransfer", "Write keyboard cancelled: %1"),
                 {NothingDone()}));
  }
}

// Nothing half-done is reported as done: a read applies nothing, a write verified nothing.
std::string TWyKeyboardTransfer::NothingDone() const {
  if (FKind == tkRead) {
    return WyTr("WyKeyboardTransfer", "nothing was read into the project");
  }
  return FWroteAny ? WyTr("WyKeyboardTransfer",
                          "the keyboard may hold part of the project; nothing was verified")
                   : WyTr("WyKeyboardTransfer", "nothing was written");
}

void TWyKeyboardTransfer::End(bool succeeded, std::string verdict) {
  FEnded = true;
  FSucceeded = succeeded;
  FVerdict = std::move(verdict);
}

std::string KeyDifferences(const std::string& written, const std::string& read, int32_t layer) {
  std::string text;
  int differing = 0;
  for (std::size_t at = 0; at + 1 < written.size(); at += 2) {
    if (written.compare(at, 2, read, at, 2) != 0 && ++differing <= 3) {
      //: Between two keys the keyboard did not take.
      text +=
          (text.empty() ? "" : WyTr("WyKeyboardTransfer", ", ")) +
          WyFormat(WyTr("WyKeyboardTransfer", "layer %1 key %2: wrote %3, read %4"),
                   {std::to_string(layer), std::to_string(at / 2), written.substr(at, 2),
                    at < read.size() ? read.substr(at, 2) : WyTr("WyKeyboardTransfer", "nothing")});
    }
  }
  if (differing > 3) {
    text = WyFormat(WyTr("WyKeyboardTransfer", "%1 and %2 more keys"),
                    {text, std::to_string(differing - 3)});
  }
  return text;
}
