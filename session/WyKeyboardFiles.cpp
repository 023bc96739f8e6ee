#include "session/WyKeyboardFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "keys/WyKleLayout.h"
#include "keys/WyLayoutFile.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyLines.h"
#include "runtime/WyPath.h"
#include "runtime/WyResourceStream.h"
#include "runtime/WyTranslate.h"

namespace {

namespace fs = std::filesystem;

// The message of every failure; its detail line says which file and why.
[[noreturn]] void Fail(std::string detail) {
  throw WithDetail(Exception(WyTr("WyKeyboardFiles", "The keyboard files could not be read.")),
                   std::move(detail));
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(Utf8Path(path), std::ios::binary);
  if (!in)
    Fail(path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad())
    Fail(path + ": " + std::strerror(errno));
  return text.str();
}

// The import's log lines, kept to pick out the gaps.
class TImportLog : public TWyLines {
 public:
  void Add(std::string_view line) override { Lines.emplace_back(line); }
  std::vector<std::string> Lines;
};

// A firmware header: the folder's file, or the built-in one when the folder has none.
struct THeader {
  std::string Name;  // "config.h"
  std::string Text;
  std::string Source;  // the file read, or "built-in config.h"
};

THeader LoadHeader(const std::string& folder, const std::string& name, const char* resource) {
  THeader header{name, "", WyFormat(WyTr("WyKeyboardFiles", "built-in %1"), {name})};
  const fs::path path = Utf8Path(folder) / name;
  if (!folder.empty() && fs::exists(path)) {
    header.Source = PathUtf8(path);
    header.Text = ReadTextFile(header.Source);
  } else {
    header.Text = TResourceStream(resource).Text();
  }
  return header;
}

}  // namespace

std::vector<std::string> ImportFirmwareHeaders(TWyKeymap& keymap, const std::string& folder) {
  if (!folder.empty() && !fs::is_directory(Utf8Path(folder)))
    Fail(WyFormat(WyTr("WyKeyboardFiles", "%1: no such folder"), {folder}));
  const THeader headers[] = {LoadHeader(folder, "config.h", "RC_config_h"),
                             LoadHeader(folder, "keycode.h", "RC_keycode_h"),
                             LoadHeader(folder, "keymap.h", "RC_keymap_h")};
  TImportLog log;
  keymap.MemoLog = &log;
  try {
    keymap.LoadSourceText(headers[0].Text, headers[1].Text, headers[2].Text);
  } catch (const Exception& e) {
    keymap.MemoLog = nullptr;
    // The detail begins with the header's name; say which file that was.
    std::string detail = e.Detail().empty() ? e.Message() : e.Detail();
    for (const THeader& header : headers) {
      if (detail.starts_with(header.Name + ":"))
        detail = header.Source + detail.substr(header.Name.size());
    }
    Fail(detail);
  }
  keymap.MemoLog = nullptr;
  std::vector<std::string> warnings;
  std::copy_if(log.Lines.begin(), log.Lines.end(), std::back_inserter(warnings),
               [](const std::string& line) { return line.find("not found") != std::string::npos; });
  return warnings;
}

namespace {

bool IsBuiltInGeometry(const TWyKeymapGeometry& geometry) {
  return geometry.MATRIX_ROWS == 6 && geometry.MATRIX_COLS == 8 && geometry.SPLIT_KEYBOARD;
}

TWyKeyList ReadLayout(const std::string& file, const TWyKeymapGeometry& geometry,
                      const std::string& layout_name, std::vector<std::string>& warnings) {
  try {
    TWyLayoutFileKeys read = ReadLayoutFile(ReadTextFile(file), file, geometry, layout_name);
    warnings.insert(warnings.end(), read.Warnings.begin(), read.Warnings.end());
    return std::move(read.Keys);
  } catch (const ELayoutError& e) {
    Fail(e.Message());
  }
}

TWyKeyList ChooseLayout(const TWyKeyboardFiles& files, const TWyKeymapGeometry& geometry,
                        std::string& source, std::vector<std::string>& warnings) {
  if (!files.Layout.empty()) {
    source = files.Layout;
    return ReadLayout(files.Layout, geometry, files.LayoutName, warnings);
  }
  const fs::path keypos = Utf8Path(files.Firmware) / "keypos.csv";
  if (!files.Firmware.empty() && fs::exists(keypos)) {
    source = PathUtf8(keypos);
    return ReadLayout(source, geometry, "", warnings);
  }
  if (IsBuiltInGeometry(geometry)) {
    source = WyTr("WyKeyboardFiles", "the built-in key positions");
    TWyKeyPainter painter;
    painter.LoadKeyPos(TResourceStream("RC_keypos_csv"));
    return std::move(painter.Objects);
  }
  source = WyTr("WyKeyboardFiles", "a plain grid of the matrix");
  return MatrixGridLayout(geometry);
}

// A label as KLE shows it: its legends are HTML, a line break is <br>.
std::string KleLabel(const std::string& text) {
  std::string label;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      label += "<br>";
      ++i;
    } else if (text[i] == '&') {
      label += "&amp;";
    } else if (text[i] == '<') {
      label += "&lt;";
    } else if (text[i] == '>') {
      label += "&gt;";
    } else {
      label += text[i];
    }
  }
  return label;
}

}  // namespace

std::string KeyboardName(const TWyKeyboardFiles& files) {
  fs::path folder = Utf8Path(files.Firmware);
  if (!folder.has_filename())
    folder = folder.parent_path();  // "dir/"
  return folder.empty() ? std::string("built-in keyboard") : PathUtf8(folder.filename());
}

std::unique_ptr<TWyKeyboardProject> ReadKeyboardFiles(const TWyKeyboardFiles& files) {
  auto project = std::make_unique<TWyKeyboardProject>();
  project->Warnings = ImportFirmwareHeaders(project->Keymap, files.Firmware);
  project->Painter.Objects =
      ChooseLayout(files, project->Keymap, project->LayoutSource, project->Warnings);
  project->Dict.SetText(TResourceStream("RC_keycode_dict_txt").Text());
  return project;
}

std::string KeyLayoutJson(const TWyKeyPainter& painter, int32_t matrix_cols) {
  std::vector<std::string> labels;
  for (const auto& key : painter.Objects) {
    const TWyKeycode* entry = painter.FindKeycode(key->Code);
    labels.push_back(entry ? KleLabel(entry->DisplayText()) : "");
  }
  return KleLayoutJson(painter.Objects, matrix_cols, labels);
}
