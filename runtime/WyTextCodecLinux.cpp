#include <iconv.h>

#include <cerrno>

#include "runtime/WyExceptions.h"
#include "runtime/WyTextCodec.h"
#include "runtime/WyTranslate.h"

namespace {

class TIconv {
 public:
  TIconv(const char* to, const char* from) : FHandle(iconv_open(to, from)) {
    if (FHandle == reinterpret_cast<iconv_t>(-1)) {
      throw Exception(
          WyFormat(WyTr("WyTextCodec", "text conversion from %1 is not available"), {from}));
    }
  }
  ~TIconv() { iconv_close(FHandle); }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  // Converts `bytes`; a byte sequence the source encoding does not define becomes U+FFFD.
  std::string Convert(std::string_view bytes) {
    std::string result;
    char buffer[4096];
    auto* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    while (in_left > 0) {
      char* out = buffer;
      std::size_t out_left = sizeof buffer;
      const std::size_t done = iconv(FHandle, &in, &in_left, &out, &out_left);
      result.append(buffer, static_cast<std::size_t>(out - buffer));
      if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
        result += kReplacement;  // EILSEQ or EINVAL: skip one byte
        ++in;
        --in_left;
        iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return result;
  }

 private:
  iconv_t FHandle;
};

}  // namespace

std::string DecodeCp932(std::string_view bytes) {
  return TIconv("UTF-8", "CP932").Convert(bytes);
}
