#include "cli/WyCliOutput.h"

#include "cli/WyBinaryOutput.h"
#include "cli/WyCliError.h"
#include "runtime/WyFileReplace.h"
#include "runtime/WyTranslate.h"

bool IsStandardOutput(const std::string& output) {
  return output == "-";
}

void CheckOutput(const std::string& output) {
  if (IsStandardOutput(output))
    return;
  if (const std::string why = WhyNotReplaceable(output); !why.empty())
    throw ECliError(WyFormat(WyTr("orvane-cli", "cannot write %1: %2"), {output, why}));
}

void WriteOutput(const std::string& output, const std::string& text, std::ostream& out) {
  if (IsStandardOutput(output)) {
    UseBinaryStandardOutput();
    if (!out.write(text.data(), static_cast<std::streamsize>(text.size())).flush())
      throw ECliError(WyTr("orvane-cli", "cannot write the standard output"));
    return;
  }
  if (const std::string why = ReplaceFileContents(output, text); !why.empty())
    throw ECliError(WyFormat(WyTr("orvane-cli", "cannot write %1: %2"), {output, why}));
}
