#include "runtime/WyTranslate.h"

#include <atomic>

namespace {

// Set once when a program starts; read by whichever thread words a message.
std::atomic<TWyTranslator> Translator{nullptr};

}  // namespace

std::string WyTr(const char* context, const char* text) {
  const TWyTranslator translator = Translator.load(std::memory_order_acquire);
  if (translator == nullptr) {
    return text;
  }
  std::string translated = translator(context, text);
  return translated.empty() ? std::string(text) : translated;
}

std::string WyFormat(const std::string& format, std::initializer_list<std::string> args) {
  std::string result;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(format[i + 1] - '1');
      if (index < args.size()) {
        result += *(args.begin() + index);
        ++i;
        continue;
      }
    }
    result += c;
  }
  return result;
}

void WySetTranslator(TWyTranslator translator) {
  Translator.store(translator, std::memory_order_release);
}
