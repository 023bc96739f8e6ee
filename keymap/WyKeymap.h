#pragma once
// The keymap store: the keyboard's geometry, the keycode of every key on every layer, and
// the two name lists of the firmware headers that turn key names into keycodes. It is
// filled from the embedded firmware headers and saved to and loaded from project files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keymap/WyKeymapGeometry.h"
#include "runtime/WyStringList.h"

class TIniFile;
class TWyLines;

// Limits far above any real keyboard; larger sizes are refused with ERangeError instead of
// exhausting memory.
inline constexpr int32_t KEYMAP_MAX_LAYERS = 256;
inline constexpr int32_t KEYMAP_MAX_LAYER_CELLS = 65536;
inline constexpr int32_t KEYMAP_MAX_CELLS = 1048576;
inline constexpr int32_t KEYMAP_MAX_LIST_COUNT = 65536;
inline constexpr int32_t KEYMAP_MAX_PIXELS = 4096;  // NUMPIXELS of a project file

using TWyKeymapTable = std::vector<std::vector<uint8_t>>;

// The store's sections of a project file, read but not yet applied to a store.
struct TWyKeymapSections : TWyKeymapGeometry {
  TStringList kcxx_to_kcxx;
  TStringList kcxx_to_kc;
  TWyKeymapTable Keymap;
};

// The values a project file names only when they differ from the built-in config.h, so
// that files of the built-in keyboard stay as they were.
struct TWyConfigDefaults {
  int32_t NUMPIXELS = 0;
  int32_t COMMAND_LINE_MAX = 0;
};

class TWyKeymap : public TWyKeymapGeometry {
 public:
  TWyKeymap() = default;

  TWyLines* MemoLog = nullptr;  // not owned
  TWyKeymapTable Keymap;

  // NUMPIXELS and COMMAND_LINE_MAX as the built-in config.h gives them.
  static const TWyConfigDefaults& BuiltInConfig();

  // Imports the firmware headers built into the program; `path` is not used.
  void LoadSource(const std::string& path);
  // The same import on the given header texts.
  void LoadSourceText(std::string_view config_h, std::string_view keycode_h,
                      std::string_view keymap_h);

  // Resizes the table to `layers` rows of `cells` cells; existing cells keep their codes,
  // new cells hold 0. The geometry fields are not changed. Raises ERangeError for a
  // negative count or one beyond the limits above, leaving the table as it was.
  void ResizeKeymap(int32_t layers, int32_t cells);
  // Raises ERangeError unless a table of `layers` rows of `cells` cells is allowed.
  static void CheckKeymapSize(int64_t layers, int64_t cells);

  // Writes the sections kcxx_to_kcxx, kcxx_to_kc and keymap. NUMPIXELS and
  // COMMAND_LINE_MAX are written when they differ from BuiltInConfig or the file names
  // them already; a file without them reads as BuiltInConfig.
  void SaveToIni(TIniFile& ini) const;
  // Reads the three sections into the store; on any error the store stays as it was.
  void LoadFromIni(const TIniFile& ini);
  // Reads the three sections without touching any store. Errors carry a detail line.
  static TWyKeymapSections ReadFromIni(const TIniFile& ini);
  // Replaces lists, geometry, limits and table with `sections`; MemoLog stays.
  void Apply(TWyKeymapSections&& sections) noexcept;

  void SaveToFile(const std::string& fname) const;
  void LoadFromFile(const std::string& fname);

  // Appends `str` as one line to the attached log pane; drops it when none is attached.
  void Memo(std::string_view str) const;

  const TStringList& AliasList() const { return kcxx_to_kcxx; }
  const TStringList& CodeList() const { return kcxx_to_kc; }
  const TStringList& KcToTxtList() const { return kc_to_txt; }

 protected:
  TStringList kcxx_to_kcxx;  // name=target name
  TStringList kcxx_to_kc;    // name=decimal keycode
  TStringList kc_to_txt;     // kept empty

 private:
  void LoadConfig(const TStringList& lines);
  void LoadKeycodeDefines(const TStringList& lines);
  void LoadKeymapDefines(const TStringList& lines);
  void LoadKeymapArray(const TStringList& lines);
};
