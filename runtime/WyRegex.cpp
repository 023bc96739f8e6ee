#include "runtime/WyRegex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

#include "runtime/WyExceptions.h"
#include "runtime/WyTranslate.h"

namespace {

struct TMatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

std::string CompileErrorText(int code, PCRE2_SIZE offset) {
  PCRE2_UCHAR buffer[256];
  pcre2_get_error_message(code, buffer, sizeof buffer);
  return WyFormat(WyTr("WyRegex", "regular expression error at %1: %2"),
                  {std::to_string(offset), reinterpret_cast<const char*>(buffer)});
}

}  // namespace

TWyRegex::TWyRegex(std::string_view pattern) {
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0,
                        &error_code, &error_offset, nullptr);
  if (FCode == nullptr) {
    throw Exception(CompileErrorText(error_code, error_offset));
  }
}

TWyRegex::~TWyRegex() {
  pcre2_code_free(FCode);
}

std::optional<std::vector<std::string>> TWyRegex::Match(std::string_view subject) const {
  std::unique_ptr<pcre2_match_data, TMatchDataDeleter> data(
      pcre2_match_data_create_from_pattern(FCode, nullptr));
  if (!data) {
    throw std::bad_alloc();
  }
  int rc = pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                       data.get(), nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) {
    return std::nullopt;
  }
  if (rc < 0) {
    throw Exception(
        WyFormat(WyTr("WyRegex", "regular expression match error %1"), {std::to_string(rc)}));
  }
  uint32_t group_count = pcre2_get_ovector_count(data.get());
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  std::vector<std::string> groups(group_count);
  for (uint32_t i = 0; i < group_count; ++i) {
    PCRE2_SIZE start = ovector[2 * i];
    PCRE2_SIZE end = ovector[2 * i + 1];
    if (start != PCRE2_UNSET && end >= start) {
      groups[i] = std::string(subject.substr(start, end - start));
    }
  }
  return groups;
}
