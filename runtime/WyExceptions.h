#pragma once
// The one exception hierarchy of Orvane. Every error carries the message text that the
// error report shows to the user, and may carry a detail line in plain words that says
// what was read where and what was expected (empty when nobody knew more).

#include <stdexcept>
#include <string>
#include <utility>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
  const std::string& Detail() const { return FDetail; }
  void SetDetail(std::string detail) { FDetail = std::move(detail); }

 private:
  std::string FDetail;
};

// `error` with `detail` as its detail line, for `throw WithDetail(...)`.
template <class TError>
TError WithDetail(TError error, std::string detail) {
  error.SetDetail(std::move(detail));
  return error;
}

// A text that is no integer, floating-point number or Boolean.
class EConvertError : public Exception {
  using Exception::Exception;
};

// A keyed container refused a second item with the same key.
class EListError : public Exception {
  using Exception::Exception;
};

// An index outside a list.
class EArgumentOutOfRangeException : public Exception {
 public:
  EArgumentOutOfRangeException();
};

// A negative size or a size beyond what a table may hold.
class ERangeError : public Exception {
 public:
  ERangeError();
  using Exception::Exception;
};

// The error of a size beyond its limit: "<subject> exceeds the limit of <limit><unit>", as
// "NUM_OF_LAYER = 257 exceeds the limit of 256" or "... of 65536 keys" (unit " keys").
ERangeError LimitExceeded(const std::string& subject, long long limit,
                          const std::string& unit = "");

// No embedded resource of that name.
class EResNotFound : public Exception {
 public:
  explicit EResNotFound(const std::string& name);
};

// A file that cannot be read or written.
class EInOutError : public Exception {
  using Exception::Exception;
};

// Message of an integer conversion error: "'text' は整数ではありません".
EConvertError NotAnIntegerError(const std::string& text);
// "'text' は浮動小数点数ではありません".
EConvertError NotAFloatError(const std::string& text);
// "'text' は正しい論理型ではありません".
EConvertError NotABooleanError(const std::string& text);
// "複製した項目は使用できません".
EListError DuplicateItemError();
