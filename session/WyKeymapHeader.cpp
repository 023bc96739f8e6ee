#include "session/WyKeymapHeader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "keymap/WyKeymap.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyFileReplace.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"

namespace {

// Every token is padded to this width so the columns line up.
constexpr std::size_t TokenWidth = 9;
// Tokens per line when the store has no matrix width.
constexpr int32_t DefaultTokensPerLine = 8;

std::string NameOf(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

bool IsKeycodeName(std::string_view name) {
  return UpperCase(name.substr(0, 3)) == "KC_";
}

// The name written for a code that has no name of its own.
std::string NumberName(uint8_t code) {
  return "KC_0x" + IntToHex(code, 2);
}

// The keymap's names for codes, as the import resolves them: one alias hop, then the
// code list.
class TKeycodeNames {
 public:
  explicit TKeycodeNames(const TWyKeymap& keymap) : FKeymap(keymap) {
    // The lists hold each header's defines last line first: walking them backwards
    // gives the keymap header's aliases first, each header in its own line order.
    const auto& aliases = keymap.AliasList().Lines();
    const auto& codes = keymap.CodeList().Lines();
    for (auto it = aliases.rbegin(); it != aliases.rend(); ++it) {
      FCandidates.push_back(NameOf(*it));
    }
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
      FCandidates.push_back(NameOf(*it));
    }
  }

  std::string Name(uint8_t code) {
    for (const std::string& name : FCandidates) {
      if (name != NumberName(code) && Resolve(name) == code) {
        return name;
      }
    }
    FUnnamed.insert(code);
    return NumberName(code);
  }

  const std::set<uint8_t>& Unnamed() const { return FUnnamed; }

 private:
  std::optional<int32_t> Resolve(std::string name) const {
    if (auto target = FKeymap.AliasList().Value(name)) {
      name = *target;
    }
    if (auto code = FKeymap.CodeList().Value(name)) {
      return TryStrToInt(*code);
    }
    return std::nullopt;
  }

  const TWyKeymap& FKeymap;
  std::vector<std::string> FCandidates;
  std::set<uint8_t> FUnnamed;
};

// The aliases the keymap header itself defines (names outside the keycode header's KC_
// space), in their line order, so that firmware code using them still builds.
std::string KeymapAliasDefines(const TWyKeymap& keymap) {
  std::string text;
  const auto& aliases = keymap.AliasList().Lines();
  for (auto it = aliases.rbegin(); it != aliases.rend(); ++it) {
    const std::string name = NameOf(*it);
    if (!IsKeycodeName(name)) {
      text += "#define " + name + " " + it->substr(name.size() + 1) + "\n";
    }
  }
  return text;
}

std::string PaddedToken(const std::string& name, bool last) {
  std::string token = name + (last ? "" : ",");
  if (token.size() < TokenWidth) {
    token.resize(TokenWidth, ' ');
  } else {
    token += ' ';
  }
  return token;
}

std::string LayerText(const std::vector<uint8_t>& row, int32_t cells, int32_t per_line,
                      TKeycodeNames& names) {
  std::string text;
  for (int32_t cell = 0; cell < cells; ++cell) {
    if (cell % per_line == 0) {
      text += "    ";
    }
    const uint8_t code = static_cast<std::size_t>(cell) < row.size() ? row[cell] : 0;
    text += PaddedToken(names.Name(code), cell == cells - 1);
    if (cell % per_line == per_line - 1 || cell == cells - 1) {
      text += "\\\n";
    }
  }
  return text;
}

std::string ArrayText(const TWyKeymap& keymap, TKeycodeNames& names) {
  const int32_t layers = std::max(keymap.NUM_OF_LAYER, 0);
  const int32_t cells = std::max(keymap.KEYMAP_SIZE, 0);
  const int32_t per_line = keymap.MATRIX_COLS > 0 ? keymap.MATRIX_COLS : DefaultTokensPerLine;
  std::string text = "uint8_t keymap[NUM_OF_LAYER][KEYMAP_SIZE] = {\n";
  for (int32_t layer = 0; layer < layers; ++layer) {
    static const std::vector<uint8_t> empty;
    const auto& row =
        static_cast<std::size_t>(layer) < keymap.Keymap.size() ? keymap.Keymap[layer] : empty;
    text += "  { \\\n";
    text += LayerText(row, cells, per_line, names);
    text += layer == layers - 1 ? "  } \\\n" : "  }, \\\n";
  }
  text += "};\n";
  return text;
}

std::string UnnamedDefines(const std::set<uint8_t>& codes) {
  std::string text;
  for (uint8_t code : codes) {
    text += "#define " + NumberName(code) + " 0x" + IntToHex(code, 2) + "\n";
  }
  return text.empty() ? text : "/* codes without a name in keycode.h */\n" + text + "\n";
}

}  // namespace

std::string KeymapHeaderText(const TWyKeymap& keymap) {
  TKeycodeNames names(keymap);
  const std::string array = ArrayText(keymap, names);
  const std::string layers = std::to_string(keymap.NUM_OF_LAYER);
  const std::string size = std::to_string(keymap.KEYMAP_SIZE);
  std::string text =
      "/*\n"
      " * keymap.h - keymap of every layer, written by Orvane\n"
      " */\n"
      "#ifndef KEYMAP_H\n"
      "#define KEYMAP_H\n\n";
  text += KeymapAliasDefines(keymap);
  text +=
      "\n#include \"config.h\"\n"
      "#include \"keycode.h\"\n\n";
  text += "#if NUM_OF_LAYER != " + layers + " || KEYMAP_SIZE != " + size + "\n";
  text += "#error \"this keymap has " + layers + " layers of " + size +
          " keys: config.h must say the same\"\n";
  text += "#endif\n\n";
  text += UnnamedDefines(names.Unnamed());
  text += array;
  text += "\n#endif /* KEYMAP_H */\n";
  return text;
}

void SaveKeymapHeader(const TWyKeymap& keymap, const std::string& file_name) {
  SaveTextFile(file_name, KeymapHeaderText(keymap));
}

void SaveTextFile(const std::string& file_name, const std::string& text) {
  if (const std::string reason = ReplaceFileContents(file_name, text); !reason.empty()) {
    throw EInOutError(WyFormat(WyTr("WyKeymapHeader", "cannot write %1: %2"), {file_name, reason}));
  }
}
