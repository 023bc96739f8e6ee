#include "runtime/WyExceptions.h"

#include "runtime/WyTranslate.h"

EArgumentOutOfRangeException::EArgumentOutOfRangeException() : Exception("引数が範囲外です") {}

ERangeError::ERangeError() : Exception("範囲チェックエラー") {}

ERangeError LimitExceeded(const std::string& subject, long long limit, const std::string& unit) {
  return ERangeError(WyFormat(WyTr("WyExceptions", "%1 exceeds the limit of %2%3"),
                              {subject, std::to_string(limit), unit}));
}

EResNotFound::EResNotFound(const std::string& name)
    : Exception("リソース " + name + " が見つかりません") {}

EConvertError NotAnIntegerError(const std::string& text) {
  return EConvertError("'" + text + "' は整数ではありません");
}

EConvertError NotAFloatError(const std::string& text) {
  return EConvertError("'" + text + "' は浮動小数点数ではありません");
}

EConvertError NotABooleanError(const std::string& text) {
  return EConvertError("'" + text + "' は正しい論理型ではありません");
}

EListError DuplicateItemError() {
  return EListError("複製した項目は使用できません");
}
