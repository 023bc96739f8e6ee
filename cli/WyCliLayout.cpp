#include "cli/WyCliLayout.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/WyCliError.h"
#include "cli/WyCliKeyboard.h"
#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "keys/WyLayoutFile.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyLines.h"
#include "runtime/WyResourceStream.h"
#include "session/WyProjectFile.h"

namespace {

namespace fs = std::filesystem;

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw ECliError(path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad())
    throw ECliError(path + ": " + std::strerror(errno));
  return text.str();
}

// The import's log lines; those that report a gap become warnings.
class TImportLog : public TWyLines {
 public:
  void Add(std::string_view line) override { Lines.emplace_back(line); }
  std::vector<std::string> Lines;
};

// A firmware header: the folder's file, or the built-in one when the folder has none.
struct THeader {
  std::string Name;      // "config.h"
  std::string Resource;  // "RC_config_h"
  std::string Text;
  std::string Source;  // the file read, or "built-in config.h"
};

THeader LoadHeader(const std::string& folder, const std::string& name, const char* resource) {
  THeader header{name, resource, "", "built-in " + name};
  const fs::path path = fs::path(folder) / name;
  if (!folder.empty() && fs::exists(path)) {
    header.Source = path.string();
    header.Text = ReadTextFile(header.Source);
  } else {
    header.Text = TResourceStream(resource).Text();
  }
  return header;
}

void ImportHeaders(TWyKeymap& keymap, const std::string& folder, std::ostream& err) {
  if (!folder.empty() && !fs::is_directory(folder))
    throw ECliError(folder + ": no such folder");
  const THeader headers[] = {LoadHeader(folder, "config.h", "RC_config_h"),
                             LoadHeader(folder, "keycode.h", "RC_keycode_h"),
                             LoadHeader(folder, "keymap.h", "RC_keymap_h")};
  TImportLog log;
  keymap.MemoLog = &log;
  try {
    keymap.LoadSourceText(headers[0].Text, headers[1].Text, headers[2].Text);
  } catch (const Exception& e) {
    // The detail begins with the header's name; say which file that was.
    std::string detail = e.Detail().empty() ? e.Message() : e.Detail();
    for (const THeader& header : headers) {
      if (detail.starts_with(header.Name + ":"))
        detail = header.Source + detail.substr(header.Name.size());
    }
    throw ECliError(detail);
  }
  keymap.MemoLog = nullptr;
  for (const std::string& line : log.Lines) {
    if (line.find("not found") != std::string::npos)
      err << "orvane-cli: warning: " << line << "\n";
  }
}

TWyLayoutGeometry GeometryOf(const TWyKeymap& keymap) {
  return {keymap.MATRIX_ROWS, keymap.MATRIX_COLS, keymap.SPLIT_KEYBOARD, keymap.KEYMAP_SIZE};
}

bool IsBuiltInGeometry(const TWyLayoutGeometry& geometry) {
  return geometry.MATRIX_ROWS == 6 && geometry.MATRIX_COLS == 8 && geometry.SPLIT_KEYBOARD;
}

TWyKeyList ReadLayout(const std::string& file, const TWyLayoutGeometry& geometry,
                      const std::string& layout_name) {
  try {
    return ReadLayoutFile(ReadTextFile(file), file, geometry, layout_name);
  } catch (const ELayoutError& e) {
    throw ECliError(e.Message());
  }
}

// The keys: the layout file, the folder's keypos.csv, the built-in list for the built-in
// geometry, or a plain grid. `source` says which.
TWyKeyList ChooseLayout(const TWyNewProjectArguments& args, const TWyLayoutGeometry& geometry,
                        std::string& source) {
  if (!args.Layout.empty()) {
    source = args.Layout;
    return ReadLayout(args.Layout, geometry, args.LayoutName);
  }
  const fs::path keypos = fs::path(args.Firmware) / "keypos.csv";
  if (!args.Firmware.empty() && fs::exists(keypos)) {
    source = keypos.string();
    return ReadLayout(source, geometry, "");
  }
  if (IsBuiltInGeometry(geometry)) {
    source = "the built-in key positions";
    TWyKeyPainter painter;
    painter.LoadKeyPos(TResourceStream("RC_keypos_csv"));
    return std::move(painter.Objects);
  }
  source = "a plain grid of the matrix";
  return MatrixGridLayout(geometry);
}

std::size_t VisibleCount(const TWyKeyList& keys) {
  return static_cast<std::size_t>(
      std::count_if(keys.begin(), keys.end(), [](const auto& key) { return key->Visible; }));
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

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file)
    file << text;
  if (file)
    file.close();
  if (!file)
    throw ECliError("cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace

void NewProject(const TWyNewProjectArguments& args, std::ostream& out, std::ostream& err) {
  TWyKeymap keymap;
  ImportHeaders(keymap, args.Firmware, err);
  std::string source;
  TWyKeyPainter painter;
  painter.Objects = ChooseLayout(args, GeometryOf(keymap), source);
  TStringList dict;
  dict.SetText(TResourceStream("RC_keycode_dict_txt").Text());
  try {
    TIniFile ini(args.Output, "");
    WriteProject(ini, keymap, painter, dict);
    ini.UpdateFile();
  } catch (const Exception& e) {
    throw ECliError("cannot write " + args.Output + ": " + e.Message());
  }
  out << args.Output << ": " << painter.Objects.size() << " keys (" << VisibleCount(painter.Objects)
      << " shown) from " << source << ", " << keymap.NUM_OF_LAYER
      << (keymap.NUM_OF_LAYER == 1 ? " layer\n" : " layers\n");
}

void ExportLayout(const std::string& file, const std::string& output, int32_t layer,
                  std::ostream& out) {
  TWyCliKeyboard keyboard;
  TWyKeyboardSession& session = keyboard.Session();
  if (!fs::is_regular_file(file))
    throw ECliError(file + ": no such file");
  try {
    session.LoadProject(file);
  } catch (const std::exception& e) {
    throw ECliError(file + " is no Orvane project file: " + e.what());
  }
  const int32_t layers = session.Keymap().NUM_OF_LAYER;
  if (layer < 0 || layer >= layers) {
    throw ECliError("layer " + std::to_string(layer) + " does not exist: " + file + " has " +
                    std::to_string(layers) + " layers");
  }
  session.ShowLayer(layer);
  const TWyKeyPainter& painter = session.KeyPainter();
  std::vector<std::string> labels;
  for (const auto& key : painter.Objects) {
    const TWyKeycode* entry = painter.FindKeycode(key->Code);
    labels.push_back(entry ? KleLabel(entry->DisplayText()) : "");
  }
  std::string json;
  try {
    json = KleLayoutJson(painter.Objects, session.Keymap().MATRIX_COLS, labels);
  } catch (const ELayoutError& e) {
    throw ECliError(file + ": " + e.Message());
  }
  WriteTextFile(output, json);
  out << output << ": " << VisibleCount(painter.Objects) << " keys, layer " << layer << " labels\n";
}
