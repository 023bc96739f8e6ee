#pragma once
// Read-only access to the data built into the program (resources/), by resource name.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

struct TEmbeddedResource {
  const char* Name;
  const unsigned char* Data;
  std::size_t Size;
};

// The table generated from resources/ at build time.
std::span<const TEmbeddedResource> EmbeddedResources();

class TResourceStream {
 public:
  // Raises EResNotFound when no resource has that name.
  explicit TResourceStream(std::string_view name);
  // The raw bytes.
  std::string_view Bytes() const { return FBytes; }
  // The bytes as text (DecodeText: BOM, UTF-8 or CP932).
  std::string Text() const;

 private:
  std::string_view FBytes;
};
