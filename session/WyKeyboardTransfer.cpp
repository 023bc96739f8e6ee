#include "session/WyKeyboardTransfer.h"

#include <algorithm>
#include <utility>

#include "runtime/WySysUtils.h"

namespace {

std::string LayerLine(int32_t layer) {
  return "LAYER " + std::to_string(layer);
}

// "layer 0" or "layers 0,1,2".
std::string LayersText(const std::vector<int32_t>& layers) {
  std::string text = layers.size() == 1 ? "layer " : "layers ";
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
    return "checking the keyboard";
  }
  const char* what = step.Phase == tpRead    ? "reading"
                     : step.Phase == tpWrite ? "writing"
                                             : "verifying";
  const auto of_phase = static_cast<std::size_t>(std::count_if(
      FSteps.begin(), FSteps.end(), [&](const TStep& s) { return s.Phase == step.Phase; }));
  return std::string(what) + " layer " + std::to_string(step.Layer) + " (" +
         std::to_string(step.Layer + 1) + "/" + std::to_string(of_phase) + ")";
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
    End(false, "Write keyboard refused: the keyboard has " + std::to_string(count) +
                   " layers, the project " + std::to_string(FLines.size()) +
                   "; nothing was written");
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
  if (FKind == tkRead) {
    End(true, "Read keyboard: " + LayersText(layers) + " read");
  } else if (FNotTaken.empty()) {
    End(true, "Write keyboard: " + LayersText(layers) + " written and verified");
  } else {
    std::string text = "Write keyboard: the keyboard did not take the keymap: ";
    for (std::size_t i = 0; i < FNotTaken.size(); ++i) {
      text += (i == 0 ? "" : "; ") + FNotTaken[i];
    }
    End(false, text);
  }
}

void TWyKeyboardTransfer::Stop(const std::string& why) {
  if (!FEnded) {
    End(false, Name() + " stopped (" + why + "): " + NothingDone());
  }
}

void TWyKeyboardTransfer::Cancel() {
  if (!FEnded) {
    End(false, Name() + " cancelled: " + NothingDone());
  }
}

// Nothing half-done is reported as done: a read applies nothing, a write verified nothing.
std::string TWyKeyboardTransfer::NothingDone() const {
  if (FKind == tkRead) {
    return "nothing was read into the project";
  }
  return FWroteAny ? "the keyboard may hold part of the project; nothing was verified"
                   : "nothing was written";
}

std::string TWyKeyboardTransfer::Name() const {
  return FKind == tkRead ? "Read keyboard" : "Write keyboard";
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
      text += (text.empty() ? "" : ", ") + std::string("layer ") + std::to_string(layer) + " key " +
              std::to_string(at / 2) + ": wrote " + written.substr(at, 2) + ", read " +
              (at < read.size() ? read.substr(at, 2) : std::string("nothing"));
    }
  }
  if (differing > 3) {
    text += " and " + std::to_string(differing - 3) + " more keys";
  }
  return text;
}
