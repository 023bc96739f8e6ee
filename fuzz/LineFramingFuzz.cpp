// The line link's receive framing: the first byte picks the line end, the rest arrives
// from the port. Every line is trimmed UTF-8 without the line end, the queue holds the
// non-empty ones, and bytes arriving one at a time give the same lines as in one piece.

#include "fuzz/FuzzCheck.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTextCodec.h"
#include "serial/WyQueueComm.h"

namespace {

// A line link that is never opened: bytes go straight into its receive path.
class TFramingLink : public TWyQueueComm {
 public:
  explicit TFramingLink(TWyNewLine new_line) {
    SetNewLine(new_line);
    SetOnReceivedLine([this](const std::string& line) { Take(line); });
  }
  using TWyQueueComm::ReceiveBytes;
  std::vector<std::string> Lines;

 private:
  void Take(const std::string& line) {
    FuzzCheck(IsValidUtf8(line), "a line is UTF-8");
    FuzzCheck(TrimmedView(line) == line, "a line is trimmed");
    FuzzCheck(line.find(static_cast<char>(NewLineByte.load())) == std::string::npos,
              "a line holds no line end");
    std::string queued;
    if (!line.empty()) {
      FuzzCheck(RxQueue.QueueSize() == 1, "a non-empty line is queued");
      RxQueue.PopItem(queued);
    }
    FuzzCheck(queued == line, "the queue holds the line");
    Lines.push_back(line);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  const auto new_line = static_cast<TWyNewLine>(data[0] % 4);
  TFramingLink whole(new_line);
  whole.ReceiveBytes(data + 1, size - 1);
  TFramingLink bytewise(new_line);
  for (size_t i = 1; i < size; ++i)
    bytewise.ReceiveBytes(data + i, 1);
  FuzzCheck(whole.Lines == bytewise.Lines, "framing does not depend on how bytes arrive");
  return 0;
}
