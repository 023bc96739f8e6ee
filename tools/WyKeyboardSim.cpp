#include "tools/WyKeyboardSim.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "keymap/WyKeymap.h"
#include "runtime/WySysUtils.h"

namespace {

const char* const kVersionText = "orvane-sim 1.0";
const char* const kError = "ERR";
// What the misbehaviours that stand in for the firmware answer for done.
const char* const kOk = "OK";
constexpr std::size_t kReadChunk = 4096;
// How long the thread rests while nobody holds the other end of the line open.
constexpr int kIdlePollMs = 20;

// Lines of any length Orvane may send fit the line buffer of a keyboard without a limit,
// with this much room to spare.
constexpr std::size_t kNoLimitRoom = 64 * 1024;

}  // namespace

const TWySimKeyboard& TWySimKeyboard::BuiltIn() {
  // Imported once from the firmware headers built into the program, as Orvane itself does.
  static const TWySimKeyboard keyboard = [] {
    TWyKeymap keymap;
    keymap.LoadSource("");
    return Of(keymap);
  }();
  return keyboard;
}

TWySimKeyboard TWySimKeyboard::Of(const TWyKeymap& keymap) {
  if (keymap.NUM_OF_LAYER < 1 || keymap.KEYMAP_SIZE < 0) {
    throw std::invalid_argument("a keyboard of " + std::to_string(keymap.NUM_OF_LAYER) +
                                " layers of " + std::to_string(keymap.KEYMAP_SIZE) +
                                " keys cannot be simulated");
  }
  if (keymap.NUMPIXELS < 0 || keymap.NUMPIXELS > KEYMAP_MAX_PIXELS) {
    throw std::invalid_argument("NUMPIXELS " + std::to_string(keymap.NUMPIXELS) +
                                " is beyond 0 to " + std::to_string(KEYMAP_MAX_PIXELS));
  }
  TWySimKeyboard keyboard{keymap.KEYMAP_SIZE, keymap.NUMPIXELS, keymap.COMMAND_LINE_MAX, {}};
  for (int32_t layer = 0; layer < keymap.NUM_OF_LAYER; ++layer) {
    std::vector<uint8_t> row(static_cast<std::size_t>(keymap.KEYMAP_SIZE), 0);
    if (static_cast<std::size_t>(layer) < keymap.Keymap.size()) {
      const std::vector<uint8_t>& cells = keymap.Keymap[layer];
      std::copy_n(cells.begin(), std::min(cells.size(), row.size()), row.begin());
    }
    keyboard.Keymap.push_back(std::move(row));
  }
  return keyboard;
}

TWyKeyboardSim::TWyKeyboardSim(int fd, TWySimKeyboard keyboard)
    : FFd(fd),
      FKeyboard(std::move(keyboard)),
      FLayers(FKeyboard.Keymap),
      FEeprom(FKeyboard.Keymap),
      FLeds(2 * static_cast<std::size_t>(FKeyboard.NUMPIXELS), 0) {
  StartFirmware();
  if (pipe2(FWakeFd, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  // Non-blocking, so that an answer to a line nobody reads cannot hold Stop up for ever.
  if (FFd >= 0)
    fcntl(FFd, F_SETFL, fcntl(FFd, F_GETFL) | O_NONBLOCK);
}

TWyKeyboardSim::~TWyKeyboardSim() {
  HangUp();
  close(FWakeFd[0]);
  close(FWakeFd[1]);
}

void TWyKeyboardSim::Start() {
  if (FThread.joinable())
    return;
  {
    std::lock_guard lock(FMutex);
    FStopping = false;
  }
  FThread = std::thread(&TWyKeyboardSim::Run, this);
}

void TWyKeyboardSim::Stop() {
  if (!FThread.joinable())
    return;
  {
    std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FChanged.notify_all();
  WakeThread();
  FThread.join();
}

void TWyKeyboardSim::HangUp() {
  Stop();
  std::lock_guard lock(FWriteMutex);
  if (FFd >= 0) {
    close(FFd);
    FFd = -1;
  }
}

void TWyKeyboardSim::SetMisbehaviour(TMisbehaviour misbehaviour) {
  {
    std::lock_guard lock(FMutex);
    const bool line_limit_changes =
        (misbehaviour == mbIgnoresLineLimit) != (FMisbehaviour == mbIgnoresLineLimit);
    FMisbehaviour = misbehaviour;
    if (line_limit_changes)
      StartFirmware();
  }
  WakeThread();  // a chatterer starts at once, not with the next line
}

void TWyKeyboardSim::SetSilent(bool silent) {
  std::lock_guard lock(FMutex);
  FSilent = silent;
}

void TWyKeyboardSim::SetReplyDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(FMutex);
  FReplyDelay = delay;
}

void TWyKeyboardSim::SendLine(std::string_view line) {
  std::string bytes(line);
  bytes += "\r\n";
  WriteAll(bytes);
}

void TWyKeyboardSim::SendRaw(std::string_view bytes) {
  WriteAll(bytes);
}

std::vector<std::string> TWyKeyboardSim::ReceivedLines() const {
  std::lock_guard lock(FMutex);
  return FReceived;
}

bool TWyKeyboardSim::WaitReceived(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(FMutex);
  return FChanged.wait_for(lock, timeout, [&] { return FReceived.size() >= count; });
}

int TWyKeyboardSim::SelectedLayer() const {
  std::lock_guard lock(FMutex);
  return FOrvane.layer;
}

TWyKeyboardSim::TLayer TWyKeyboardSim::Layer(int layer) const {
  std::lock_guard lock(FMutex);
  return FLayers.at(layer);
}

void TWyKeyboardSim::SetLayer(int layer, const TLayer& codes) {
  std::lock_guard lock(FMutex);
  if (codes.size() != FLayers.at(layer).size())
    throw std::invalid_argument("a layer of " + std::to_string(codes.size()) + " keys for " +
                                std::to_string(FLayers.at(layer).size()));
  FLayers.at(layer) = codes;
}

uint32_t TWyKeyboardSim::LedColor(int index) const {
  std::lock_guard lock(FMutex);
  return FLeds.at(index);
}

std::optional<std::string> TWyKeyboardSim::Answer(const std::string& line) {
  const std::string word = line.substr(0, line.find(' '));

  std::lock_guard lock(FMutex);
  if (FMisbehaviour == mbEscapesInVersion && line == "VER")
    return std::string("orvane-sim\x1b[2J\x1b[31m 1.0\a\r\0 red", 30);
  if (FMisbehaviour == mbRefusesLayer && word == "LAYER")
    return std::string(kError) + " layer";
  if (FMisbehaviour == mbStaleLayer && line == "KMS?") {
    const std::size_t below = (FOrvane.layer + FLayers.size() - 1) % FLayers.size();
    return LayerText(FLayers[below]);
  }
  if (std::optional<std::string> answer = MisbehavingAnswer(line, word))
    return answer;
  std::optional<std::string> answer = FirmwareAnswer(line);
  if (FMisbehaviour == mbTakesPastEnd && word == "LAYER" &&
      answer == std::string(kError) + " layer")
    return kOk;
  if (FMisbehaviour == mbAnswersLed && (word == "LED" || word == "LED1"))
    return kOk;
  if (answer && line == "KMS?") {
    if (FMisbehaviour == mbShortLayer)
      return answer->substr(0, 100);
    if (FMisbehaviour == mbLongLayer)
      return *answer + answer->substr(0, 8);
  }
  return answer;
}

// The answers of the misbehaviours that stand in for the firmware's whole answer, or
// nothing where the firmware answers.
std::optional<std::string> TWyKeyboardSim::MisbehavingAnswer(const std::string& line,
                                                             const std::string& word) {
  const std::string arg = line.substr(std::min(line.size(), word.size() + 1));
  const std::size_t digits = FLayers[FOrvane.layer].size() * 2;
  switch (FMisbehaviour) {
    case mbOneLayer: {
      const bool digits = !arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos;
      const std::optional<int32_t> layer = digits ? TryStrToInt(arg) : std::nullopt;
      if (word == "LAYER" && layer && static_cast<std::size_t>(*layer) < FLayers.size())
        return kOk;  // and stays on the layer it is on
      break;
    }
    case mbIgnoresKms:
      if (word == "KMS" && arg.size() == digits)
        return kOk;
      break;
    case mbTakesShortKms:
      if (word == "KMS" && arg.size() < digits && arg.size() % 2 == 0) {
        TLayer& layer = FLayers[FOrvane.layer];
        for (std::size_t pos = 0; pos < arg.size(); pos += 2) {
          const std::optional<uint8_t> code = TryHexToByte(std::string_view(arg).substr(pos, 2));
          if (!code)
            return std::string(kError) + " kms";
          layer[pos / 2] = *code;
        }
        return kOk;
      }
      break;
    case mbNoLedColour:
      if (line == "LED?")
        return kOk;
      break;
    case mbWrongLayerCount:
      if (line == "NOL?")
        return std::to_string(FLayers.size() + 1);
      break;
    case mbForgetsSave:
      if (line == "SAVE")
        return kOk;
      break;
    default:
      break;
  }
  return std::nullopt;
}

TWyKeyboardSim::TLayer TWyKeyboardSim::DefaultLayer(int layer) {
  return TWySimKeyboard::BuiltIn().Keymap.at(static_cast<std::size_t>(layer));
}

std::string TWyKeyboardSim::LayerText(const TLayer& codes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(codes.size() * 2);
  for (uint8_t code : codes) {
    text += kDigits[code >> 4];
    text += kDigits[code & 0x0F];
  }
  return text;
}

void TWyKeyboardSim::Run() {
  char buffer[kReadChunk];
  for (;;) {
    pollfd fds[2] = {{FWakeFd[0], POLLIN, 0}, {FFd, POLLIN, 0}};
    if (poll(fds, 2, ChatterWaitMs()) < 0 && errno != EINTR)
      return;
    if (fds[0].revents & POLLIN) {
      while (read(FWakeFd[0], buffer, sizeof buffer) > 0) {
      }
      std::lock_guard lock(FMutex);
      if (FStopping)
        return;
    }
    if (fds[1].revents & POLLIN) {
      const ssize_t count = read(FFd, buffer, sizeof buffer);
      if (count > 0) {
        HandleBytes(std::string_view(buffer, static_cast<std::size_t>(count)));
        continue;
      }
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      // Nobody holds the other end open (or it just closed): rest, then look again.
      poll(fds, 1, kIdlePollMs);
    }
  }
}

int TWyKeyboardSim::ChatterWaitMs() {
  {
    std::lock_guard lock(FMutex);
    if (FMisbehaviour != mbChatters)
      return -1;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now >= FNextChatter) {
    SendLine("tick");
    FNextChatter = now + ChatterInterval;
  }
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(FNextChatter - now).count());
}

void TWyKeyboardSim::HandleBytes(std::string_view bytes) {
  for (char c : bytes) {
    if (c != '\n') {
      FPending += c;
      continue;
    }
    std::string line;
    line.swap(FPending);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!line.empty())
      HandleLine(line);
  }
}

void TWyKeyboardSim::HandleLine(const std::string& line) {
  // Silence and delay apply as they stand when the line is logged, so a test that waited
  // for the line knows how it will be treated.
  bool silent;
  std::chrono::milliseconds delay;
  TMisbehaviour misbehaviour;
  {
    std::lock_guard lock(FMutex);
    FReceived.push_back(line);
    silent = FSilent;
    misbehaviour = FMisbehaviour;
    delay = misbehaviour == mbAnswersLate ? LateAnswerDelay : FReplyDelay;
  }
  FChanged.notify_all();

  const std::optional<std::string> answer = Answer(line);
  if (!answer || silent)
    return;
  if (delay.count() > 0 && !WaitUnlessStopping(delay))
    return;
  WriteAll(AnswerBytes(*answer, misbehaviour));
}

std::string TWyKeyboardSim::AnswerBytes(const std::string& answer,
                                        TMisbehaviour misbehaviour) const {
  const std::string line = answer + "\r\n";
  switch (misbehaviour) {
    case mbAnswersTwice:
      return line + line;  // in one write: both copies arrive together
    case mbStopsMidLine:
      return answer.substr(0, (answer.size() + 1) / 2);
    case mbFloods:
      return std::string(64 * 1024, 'A');
    default:
      return line;
  }
}

bool TWyKeyboardSim::WaitUnlessStopping(std::chrono::milliseconds delay) {
  std::unique_lock lock(FMutex);
  return !FChanged.wait_for(lock, delay, [&] { return FStopping; });
}

void TWyKeyboardSim::WriteAll(std::string_view bytes) {
  std::lock_guard lock(FWriteMutex);
  while (FFd >= 0 && !bytes.empty()) {
    const ssize_t count = write(FFd, bytes.data(), bytes.size());
    if (count > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
    } else if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (Stopping())
        return;  // nobody reads the line: what was not written is lost
      pollfd out = {FFd, POLLOUT, 0};
      poll(&out, 1, kIdlePollMs);
    } else {
      return;  // the line is gone; what was not written is lost, as on a real cable
    }
  }
}

bool TWyKeyboardSim::Stopping() const {
  std::lock_guard lock(FMutex);
  return FStopping;
}

void TWyKeyboardSim::WakeThread() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = write(FWakeFd[1], &byte, 1);
}

// The command loop plays this keyboard: its layers, LEDs and EEPROM are the sim's state,
// which every hook is called with FMutex held (from Answer).
void TWyKeyboardSim::StartFirmware() {
  const std::size_t keys = static_cast<std::size_t>(std::max(FKeyboard.KEYMAP_SIZE, 0));
  if (FLayers.empty() || FLayers.size() > UINT16_MAX || FLeds.size() > UINT16_MAX)
    throw std::invalid_argument("a keyboard of " + std::to_string(FLayers.size()) + " layers and " +
                                std::to_string(FLeds.size()) + " LEDs cannot be simulated");
  for (const TLayer& row : FLayers) {
    if (row.size() != keys)
      throw std::invalid_argument("a layer of " + std::to_string(row.size()) +
                                  " keys for a keyboard of " + std::to_string(keys));
  }
  // A keyboard that ignores its line limit has a buffer larger than it says.
  const std::size_t line_max = FKeyboard.COMMAND_LINE_MAX > 0 && FMisbehaviour != mbIgnoresLineLimit
                                   ? static_cast<std::size_t>(FKeyboard.COMMAND_LINE_MAX)
                                   : 2 * keys + kNoLimitRoom;
  FLineBuffer.reset(new char[line_max]);

  FHooks.context = this;
  FHooks.write = [](void* self, const char* bytes, std::size_t count) {
    static_cast<TWyKeyboardSim*>(self)->FFirmwareOutput.append(bytes, count);
  };
  FHooks.get_key = [](void* self, uint16_t layer, std::size_t key) {
    return static_cast<TWyKeyboardSim*>(self)->FLayers[layer][key];
  };
  FHooks.set_key = [](void* self, uint16_t layer, std::size_t key, uint8_t code) {
    static_cast<TWyKeyboardSim*>(self)->FLayers[layer][key] = code;
  };
  FHooks.set_led = [](void* self, uint16_t led, uint8_t red, uint8_t green, uint8_t blue) {
    static_cast<TWyKeyboardSim*>(self)->FLeds[led] = uint32_t{red} << 16 | green << 8 | blue;
  };
  FHooks.set_all_leds = [](void* self, uint8_t red, uint8_t green, uint8_t blue) {
    std::vector<uint32_t>& leds = static_cast<TWyKeyboardSim*>(self)->FLeds;
    std::fill(leds.begin(), leds.end(), uint32_t{red} << 16 | green << 8 | blue);
  };
  FHooks.eeprom_save = [](void* self) {
    auto* sim = static_cast<TWyKeyboardSim*>(self);
    sim->FEeprom = sim->FLayers;
  };
  FHooks.eeprom_load = [](void* self) {
    auto* sim = static_cast<TWyKeyboardSim*>(self);
    sim->FLayers = sim->FEeprom;
  };
  FHooks.eeprom_clear = [](void* self) {
    for (TLayer& layer : static_cast<TWyKeyboardSim*>(self)->FEeprom)
      std::fill(layer.begin(), layer.end(), 0);
  };
  FHooks.version = kVersionText;
  const TWyOrvaneKeyboard keyboard{keys, static_cast<uint16_t>(FLayers.size()),
                                   static_cast<uint16_t>(FLeds.size()), FLineBuffer.get(),
                                   line_max};
  if (WyOrvaneInit(&FOrvane, &keyboard, &FHooks) != 0)
    throw std::invalid_argument("the firmware's command loop refused the keyboard");
}

std::optional<std::string> TWyKeyboardSim::FirmwareAnswer(const std::string& line) {
  FFirmwareOutput.clear();
  // Ended by CR LF, both of which the loop drops: it sees the line as given, a CR that the
  // line ends with too (of "VER\r\r\n" the sim took only the last CR), as a keyboard does.
  WyOrvaneReceiveBytes(&FOrvane, reinterpret_cast<const uint8_t*>(line.data()), line.size());
  WyOrvaneReceive(&FOrvane, '\r');
  WyOrvaneReceive(&FOrvane, '\n');
  if (FFirmwareOutput.empty())
    return std::nullopt;
  if (FFirmwareOutput.ends_with("\r\n"))
    FFirmwareOutput.resize(FFirmwareOutput.size() - 2);
  return FFirmwareOutput;
}
