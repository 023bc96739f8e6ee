#include "runtime/WyIniFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "runtime/WyExceptions.h"
#include "runtime/WyFileReplace.h"
#include "runtime/WyNameIndex.h"
#include "runtime/WyPath.h"
#include "runtime/WyStringList.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTextCodec.h"
#include "runtime/WyTranslate.h"

namespace {

constexpr std::size_t kMaxValueCharacters = 2047;

// The first `count` UTF-8 characters of `text`.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == count) {
      return text.substr(0, i);
    }
  }
  return text;
}

// A stored value as it is read: trimmed, and at most kMaxValueCharacters long.
std::string_view ValueRead(std::string_view stored) {
  return FirstCharacters(TrimmedView(stored), kMaxValueCharacters);
}

// The line feeds in `text`: as many lines as most files have, to size their table once.
std::size_t LineFeedCount(std::string_view text) {
  std::size_t count = 0;
  const char* const end = text.data() + text.size();
  for (const char* at = text.data();
       (at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr; ++at)
    ++count;
  return count;
}

// Everything left in `file`, read in large blocks.
std::string ReadAll(std::streambuf& file) {
  std::string bytes;
  char block[65536];
  for (std::streamsize got; (got = file.sgetn(block, sizeof block)) > 0;)
    bytes.append(block, static_cast<std::size_t>(got));
  return bytes;
}

// One line of the file: an entry (key and value) or any other text kept as it is. Lines
// hold views of the text read or of the written texts, which never move; a line itself
// may move.
struct TIniLine {
  TIniLine(std::string_view key, std::string_view value, bool shadowed)
      : IsEntry(true), Shadowed(shadowed), Key(key), Value(value) {}
  explicit TIniLine(std::string_view text) : Value(text) {}

  bool IsEntry = false;
  bool Shadowed = false;   // entry: an earlier line has the same key, and reads find that one
  std::string_view Key;    // entry: the text before "=", blanks included
  std::string_view Value;  // entry: the value as written; other lines: the whole line
  std::string* Written = nullptr;  // entry: where a value written later is kept
};

// A section's lines read are a range of the file's lines; keys written since are added
// after them and before the blank lines that end the range.
struct TIniSection {
  TIniSection(std::string_view name, std::size_t first)
      : Name(name), First(first), ContentEnd(first), End(first) {}

  std::string_view Name;   // empty for the lines before the first section header
  std::size_t First;       // its first line read
  std::size_t ContentEnd;  // after its last line read that is not blank
  std::size_t End;         // after its trailing blank lines read
  std::vector<TIniLine> Added;
  TWyNameIndex Index;  // key -> line number: lines read up to ContentEnd, then Added
};

// The line numbered `at` in the section's index, of the file's lines read `lines`.
template <typename TSection, typename TLines>
auto& LineOf(TSection& section, TLines& lines, std::size_t at) {
  const std::size_t read = section.ContentEnd - section.First;
  return at < read ? lines[section.First + at] : section.Added[at - read];
}

}  // namespace

class TIniFile::TImpl {
 public:
  explicit TImpl(std::string file_name) : FFileName(std::move(file_name)) {
    Parse(ReadFileBytes());
  }
  TImpl(std::string file_name, std::string_view bytes) : FFileName(std::move(file_name)) {
    Parse(bytes);
  }

  const std::string& FileName() const { return FFileName; }

  int SectionCount() const { return static_cast<int>(FSections.size()) - 1; }

  bool HasOnlyBlanks() const {
    for (const TIniSection& section : FSections) {
      if (section.ContentEnd > section.First || !section.Added.empty())
        return false;
    }
    return SectionCount() == 0;
  }

  // The stored value of the key, or none.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const {
    const TIniSection* found = FindSection(section);
    if (found == nullptr)
      return std::nullopt;
    const std::size_t line = found->Index.Find(key);
    if (line == TWyNameIndex::npos)
      return std::nullopt;
    return LineOf(*found, FLines, line).Value;
  }

  // The first section of that name, or none.
  const TIniSection* FindSection(std::string_view name) const {
    const std::size_t s = FSectionIndex.Find(name);
    return s == TWyNameIndex::npos ? nullptr : &FSections[s];
  }

  void Write(std::string_view section, std::string_view key, std::string_view value) {
    TIniSection& target = SectionForWriting(section);
    if (const std::size_t line = target.Index.Find(key); line != TWyNameIndex::npos) {
      SetValue(LineOf(target, FLines, line), value);
      return;
    }
    // A new key goes after the last line of its section, before any trailing blank lines.
    TIniLine& added = target.Added.emplace_back(Keep(key), std::string_view(), false);
    SetValue(added, value);
    target.Index.Add(added.Key, target.ContentEnd - target.First + target.Added.size() - 1);
  }

  // Calls `visit` with each line of the section in file order.
  template <typename TVisit>
  void ForEachLineOf(const TIniSection& section, TVisit visit) const {
    for (std::size_t i = section.First; i < section.ContentEnd; ++i)
      visit(FLines[i]);
    for (const TIniLine& added : section.Added)
      visit(added);
    for (std::size_t i = section.ContentEnd; i < section.End; ++i)
      visit(FLines[i]);
  }

  void UpdateFile() const {
    const std::string target = ResolvedTarget();
    if (const std::string reason = ReplaceFileContents(target, Text()); !reason.empty())
      throw CreateError(target, reason);
  }

 private:
  std::string ReadFileBytes() const {
    const std::filesystem::path path = Utf8Path(FFileName);
    std::error_code exists_error;
    if (!std::filesystem::exists(path, exists_error))
      return {};
    // A folder, a pipe or a device is refused before it is opened: reading a pipe or a
    // device could wait for ever or never end.
    if (const std::string kind = WhyNoRegularFile(FFileName); !kind.empty())
      throw ReadError(kind);
    std::ifstream stream(path, std::ios::binary);
    std::string bytes;
    if (stream) {
      bytes = ReadAll(*stream.rdbuf());
    }
    if (!stream || stream.bad())
      throw ReadError(std::strerror(errno));
    return bytes;
  }

  // The fixed message, and the same in the user's language as its detail line.
  EInOutError ReadError(const std::string& reason) const {
    return WithDetail(EInOutError("ファイル " + FFileName + " を開けません。" + reason),
                      WyFormat(WyTr("WyIniFile", "cannot read %1: %2"), {FFileName, reason}));
  }

  void Parse(std::string_view bytes) {
    FText = DecodeText(bytes);
    FLines.reserve(LineFeedCount(FText) + 1);
    FSections.emplace_back(std::string_view(), 0);
    for (std::string_view rest = FText; !rest.empty();)
      ParseLine(CutLine(rest));
  }

  // A copy of `text` that stays where it is for the life of the file.
  std::string_view Keep(std::string_view text) { return FWritten.emplace_back(text); }

  // A line keeps one written value, however often it is written.
  void SetValue(TIniLine& line, std::string_view value) {
    if (line.Written == nullptr)
      line.Written = &FWritten.emplace_back();
    *line.Written = value;
    line.Value = *line.Written;
  }

  void ParseLine(std::string_view line) {
    const std::string_view trimmed = TrimmedView(line);
    if (trimmed.starts_with('[')) {
      const auto close = trimmed.find(']');
      AddSection(TrimmedView(
          trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      return;
    }
    TIniSection& section = FSections.back();
    section.End = FLines.size() + 1;
    if (trimmed.empty()) {
      FLines.emplace_back(line);
      return;
    }
    section.ContentEnd = section.End;
    const auto equals = line.find('=');
    const std::string_view key =
        TrimmedView(line.substr(0, equals == std::string::npos ? 0 : equals));
    if (equals == std::string::npos || key.empty()) {
      FLines.emplace_back(line);
      return;
    }
    // The key is kept with its blanks, so the line is saved as it was read.
    const bool shadowed = !section.Index.Add(key, FLines.size() - section.First);
    FLines.emplace_back(line.substr(0, equals), line.substr(equals + 1), shadowed);
  }

  TIniSection& AddSection(std::string_view name) {
    FSections.emplace_back(name, FLines.size());
    FSectionIndex.Add(name, FSections.size() - 1);
    return FSections.back();
  }

  TIniSection& SectionForWriting(std::string_view name) {
    if (const std::size_t s = FSectionIndex.Find(name); s != TWyNameIndex::npos) {
      return FSections[s];
    }
    return AddSection(Keep(name));
  }

 public:
  // Built in one piece: the pieces are measured first.
  std::string Text() const {
    std::size_t size = 0;
    ForEachPiece([&size](std::string_view piece) { size += piece.size(); });
    std::string text(size, '\0');
    char* out = text.data();
    ForEachPiece(
        [&out](std::string_view piece) { out = std::copy(piece.begin(), piece.end(), out); });
    return text;
  }

 private:
  // Saving through a symbolic link replaces the file it points to, not the link.
  std::string ResolvedTarget() const {
    std::error_code error;
    const std::filesystem::path path = Utf8Path(FFileName);
    if (std::filesystem::is_symlink(path, error)) {
      const auto resolved = std::filesystem::weakly_canonical(path, error);
      if (!error)
        return PathUtf8(resolved);
    }
    return FFileName;
  }

  // The fixed message, and the same in the user's language as its detail line.
  static EInOutError CreateError(const std::string& target, const std::string& reason) {
    return WithDetail(EInOutError("ファイル " + target + " を作成できません。" + reason),
                      WyFormat(WyTr("WyIniFile", "cannot write %1: %2"), {target, reason}));
  }

  // Calls `piece` with each piece of the saved text in order.
  template <typename TPiece>
  void ForEachPiece(TPiece piece) const {
    for (std::size_t i = 0; i < FSections.size(); ++i) {
      const TIniSection& section = FSections[i];
      if (i > 0) {
        piece("[");
        piece(section.Name);
        piece("]\n");
      }
      ForEachLineOf(section, [&piece](const TIniLine& line) {
        if (line.IsEntry) {
          piece(line.Key);
          piece("=");
        }
        piece(line.Value);
        piece("\n");
      });
    }
  }

  std::string FFileName;
  std::string FText;                   // the text read, which the lines read are views of
  std::vector<TIniLine> FLines;        // the lines read, sections in file order
  std::deque<std::string> FWritten;    // keys, values and section names written since
  std::vector<TIniSection> FSections;  // [0] holds the lines before the first header
  TWyNameIndex FSectionIndex;          // views of the section names
};

TIniFile::TIniFile(std::string file_name) : FImpl(std::make_unique<TImpl>(std::move(file_name))) {}

TIniFile::TIniFile(std::string file_name, std::string_view bytes)
    : FImpl(std::make_unique<TImpl>(std::move(file_name), bytes)) {}

TIniFile::~TIniFile() = default;

const std::string& TIniFile::FileName() const {
  return FImpl->FileName();
}

int TIniFile::SectionCount() const {
  return FImpl->SectionCount();
}

bool TIniFile::HasOnlyBlanks() const {
  return FImpl->HasOnlyBlanks();
}

std::string TIniFile::Where(std::string_view section, std::string_view key) const {
  std::string entry(key);
  if (ValueExists(section, key))
    entry += "=" + ReadString(section, key, "");
  return WyFormat(WyTr("WyIniFile", "%1 in [%2] of %3"),
                  {entry, std::string(section), ExtractFileName(FileName())});
}

std::string TIniFile::Text() const {
  return FImpl->Text();
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FImpl->Find(section, key).has_value();
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
  const std::optional<std::string_view> value = FImpl->Find(section, key);
  if (!value)
    return std::string(fallback);
  return std::string(ValueRead(*value));
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                              int32_t fallback) const {
  const std::optional<std::string_view> stored = FImpl->Find(section, key);
  if (!stored)
    return fallback;
  return IntegerValue(ValueRead(*stored), fallback);
}

int32_t TIniFile::IntegerValue(std::string_view value, int32_t fallback) {
  if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    return StrToIntDef("$" + std::string(value.substr(2)), fallback);
  }
  return StrToIntDef(value, fallback);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TIniFile::ForEachValue(
    std::string_view section,
    const std::function<void(std::string_view key, std::string_view value)>& entry) const {
  const TIniSection* found = FImpl->FindSection(section);
  if (found == nullptr)
    return;
  FImpl->ForEachLineOf(*found, [&entry](const TIniLine& line) {
    if (line.IsEntry && !line.Shadowed)
      entry(TrimmedView(line.Key), ValueRead(line.Value));
  });
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  FImpl->Write(section, key, value);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  FImpl->Write(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  FImpl->Write(section, key, value ? "1" : "0");
}

void TIniFile::UpdateFile() {
  FImpl->UpdateFile();
}

int32_t ReadCount(const TIniFile& ini, std::string_view section, int32_t fallback,
                  const TWyCountLimit& limit) {
  const int32_t count = ini.ReadInteger(section, "Count", fallback);
  if (count > limit.Most) {
    throw WithDetail(
        LimitExceeded(limit.Subject + std::to_string(count), limit.Most, limit.Unit),
        WyFormat(WyTr("WyIniFile", "%1: at most %2 %3"),
                 {ini.Where(section, "Count"), std::to_string(limit.Most), limit.Items}));
  }
  return count;
}
