#include "runtime/WyResourceStream.h"

#include "runtime/WyExceptions.h"
#include "runtime/WyTextCodec.h"

TResourceStream::TResourceStream(std::string_view name) {
  for (const TEmbeddedResource& resource : EmbeddedResources()) {
    if (name == resource.Name) {
      FBytes = std::string_view(reinterpret_cast<const char*>(resource.Data), resource.Size);
      return;
    }
  }
  throw EResNotFound(std::string(name));
}

std::string TResourceStream::Text() const {
  return DecodeText(FBytes);
}
