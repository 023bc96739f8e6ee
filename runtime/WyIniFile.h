#pragma once
// An INI file held in memory. The constructor reads the file (a missing file is an empty
// one); reads and writes work on the memory copy; UpdateFile writes it back in one piece
// through a temporary file beside the target, so a failed save leaves the old file intact.
//
// Section and key names are compared without regard to ASCII letter case. Values are
// trimmed and read up to 2047 characters. Writing an existing key changes its value in
// place, a new key goes to the end of its section, a new section to the end of the file.
// Files are written as UTF-8 with LF line ends; files with CR LF, UTF-8 byte-order marks
// or bytes that are not UTF-8 (read as CP932) load as well. Writing costs the same for
// every new key, however many the section holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TIniFile {
 public:
  // Raises EInOutError when the file exists but cannot be read.
  explicit TIniFile(std::string file_name);
  // An INI file named `file_name` whose contents are `bytes` instead of what is on disk.
  TIniFile(std::string file_name, std::string_view bytes);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::string& FileName() const;
  // Number of section header lines read or written.
  int SectionCount() const;
  // True when no line holds anything but blanks (U+0000..U+0020).
  bool HasOnlyBlanks() const;
  // Where a value came from, for error details: "key=value in [section] of name.kmp"
  // ("key in [section] of name.kmp" when the key is missing); the file without its folder.
  std::string Where(std::string_view section, std::string_view key) const;
  // The text UpdateFile writes.
  std::string Text() const;

  // True when the section holds the key, whatever its value.
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // Hexadecimal when the value is longer than two characters and starts with "0x"/"0X";
  // otherwise a decimal integer with optional sign ("$" marks hexadecimal). A missing key
  // or a value that is no integer gives `fallback`.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;
  // Read as an integer: not 0 is true; missing or no integer gives `fallback`.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
  // Every key of the section in file order, each with its value as ReadString reads it: a
  // key that stands on several lines is passed once, with the value of its first line.
  void ForEachValue(
      std::string_view section,
      const std::function<void(std::string_view key, std::string_view value)>& entry) const;
  // A value read as ReadInteger reads it.
  static int32_t IntegerValue(std::string_view value, int32_t fallback);

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Writes the memory copy to the file: a temporary file in the same folder, flushed to
  // disk, then renamed over the target. Raises EInOutError and leaves the target as it was.
  void UpdateFile();

 private:
  class TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// The most a Count entry may say, and the words of its error.
struct TWyCountLimit {
  int32_t Most;
  std::string Subject;  // the message's words before the count: "KeyPos Count "
  std::string Unit;     // the message's words after the limit: " keys", or none
  std::string Items;    // what the detail line allows at most: "keys"
};

// The Count entry of `section` (`fallback` when it has none), which says how many numbered
// entries follow. A count above limit.Most raises ERangeError "<Subject><count> exceeds the
// limit of <Most><Unit>", its detail naming the entry: "Count=70000 in [KeyPos] of a.kmp: at
// most 65536 keys".
int32_t ReadCount(const TIniFile& ini, std::string_view section, int32_t fallback,
                  const TWyCountLimit& limit);
