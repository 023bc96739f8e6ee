#include "session/WyLayerChange.h"

#include <algorithm>
#include <map>

#include "runtime/WyExceptions.h"
#include "runtime/WyTranslate.h"

namespace {

// Layers the change names: two for swap, move and copy, one for clear and reset.
std::size_t LayersNamed(TWyLayerChangeKind kind) {
  return kind == TWyLayerChangeKind::Clear || kind == TWyLayerChangeKind::Reset ? 1 : 2;
}

// `what`: the keymap `rows` belong to.
void CheckLayer(const TWyKeymapTable& rows, int32_t layer, const std::string& what) {
  if (layer < 0 || layer >= static_cast<int32_t>(rows.size())) {
    throw Exception(WyFormat(
        rows.size() == 1 ? WyTr("WyLayerChange", "layer %1 does not exist: %2 has %3 layer")
                         : WyTr("WyLayerChange", "layer %1 does not exist: %2 has %3 layers"),
        {std::to_string(layer), what, std::to_string(rows.size())}));
  }
}

// The default row of `layer`, checked against the row it replaces.
const std::vector<uint8_t>& DefaultRow(const TWyKeymapTable& rows, int32_t layer,
                                       const TWyKeymapTable& defaults) {
  CheckLayer(defaults, layer, WyTr("WyLayerChange", "the firmware's default keymap"));
  if (defaults[layer].size() != rows[layer].size()) {
    throw Exception(WyFormat(
        WyTr("WyLayerChange", "the firmware's default keymap has %1 keys a layer, this keymap %2"),
        {std::to_string(defaults[layer].size()), std::to_string(rows[layer].size())}));
  }
  return defaults[layer];
}

void MoveRow(TWyKeymapTable& rows, int32_t from, int32_t to) {
  const auto first = rows.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else {
    std::rotate(first + to, first + from, first + from + 1);
  }
}

}  // namespace

TWyLayerChange LayerChangeOf(const std::string& word, const std::vector<int32_t>& layers) {
  static const std::map<std::string, TWyLayerChangeKind> kinds = {
      {"swap", TWyLayerChangeKind::Swap},   {"move", TWyLayerChangeKind::Move},
      {"copy", TWyLayerChangeKind::Copy},   {"clear", TWyLayerChangeKind::Clear},
      {"reset", TWyLayerChangeKind::Reset},
  };
  const auto kind = kinds.find(word);
  if (kind == kinds.end()) {
    throw Exception(WyFormat(
        WyTr("WyLayerChange", "unknown layer operation \"%1\" (swap, move, copy, clear or reset)"),
        {word}));
  }
  const std::size_t named = LayersNamed(kind->second);
  if (layers.size() != named) {
    throw Exception(WyFormat(named == 1 ? WyTr("WyLayerChange", "%1 takes one layer, not %2")
                                        : WyTr("WyLayerChange", "%1 takes two layers, not %2"),
                             {word, std::to_string(layers.size())}));
  }
  return {kind->second, layers[0], named == 2 ? layers[1] : 0};
}

std::string LayerChangeText(const TWyLayerChange& change) {
  const std::string layer = std::to_string(change.Layer);
  const std::string other = std::to_string(change.Other);
  switch (change.Kind) {
    case TWyLayerChangeKind::Swap:
      return WyFormat(WyTr("WyLayerChange", "Swap layers %1 and %2"), {layer, other});
    case TWyLayerChangeKind::Move:
      return WyFormat(WyTr("WyLayerChange", "Move layer %1 to %2"), {layer, other});
    case TWyLayerChangeKind::Copy:
      return WyFormat(WyTr("WyLayerChange", "Copy layer %1 onto layer %2"), {layer, other});
    case TWyLayerChangeKind::Clear:
      return WyFormat(WyTr("WyLayerChange", "Clear layer %1"), {layer});
    case TWyLayerChangeKind::Reset:
      return WyFormat(WyTr("WyLayerChange", "Reset layer %1 to the firmware's default"), {layer});
  }
  return {};
}

std::vector<int32_t> ApplyLayerChange(TWyKeymapTable& rows, const TWyLayerChange& change,
                                      const TWyKeymapTable& defaults) {
  CheckLayer(rows, change.Layer, WyTr("WyLayerChange", "the keymap"));
  if (LayersNamed(change.Kind) == 2) {
    CheckLayer(rows, change.Other, WyTr("WyLayerChange", "the keymap"));
  }
  const TWyKeymapTable before = rows;
  switch (change.Kind) {
    case TWyLayerChangeKind::Swap:
      std::swap(rows[change.Layer], rows[change.Other]);
      break;
    case TWyLayerChangeKind::Move:
      MoveRow(rows, change.Layer, change.Other);
      break;
    case TWyLayerChangeKind::Copy:
      rows[change.Other] = rows[change.Layer];
      break;
    case TWyLayerChangeKind::Clear:
      rows[change.Layer].assign(rows[change.Layer].size(), 0);  // KC_NONE
      break;
    case TWyLayerChangeKind::Reset:
      rows[change.Layer] = DefaultRow(rows, change.Layer, defaults);
      break;
  }
  std::vector<int32_t> changed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] != before[i]) {
      changed.push_back(static_cast<int32_t>(i));
    }
  }
  return changed;
}
