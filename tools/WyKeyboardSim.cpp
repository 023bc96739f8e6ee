#include "tools/WyKeyboardSim.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "keymap/WyKeymap.h"
#include "runtime/WySysUtils.h"

namespace {

const char* const kVersionText = "orvane-sim 1.0";
const char* const kOk = "OK";
const char* const kError = "ERR";
constexpr std::size_t kReadChunk = 4096;
// How long the thread rests while nobody holds the other end of the line open.
constexpr int kIdlePollMs = 20;

// The byte of the hex pair at `pos`, or nothing when either digit is not hexadecimal.
std::optional<uint8_t> HexPairAt(std::string_view text, std::size_t pos) {
  if (pos + 2 > text.size())
    return std::nullopt;
  return TryHexToByte(text.substr(pos, 2));
}

// Three hex pairs RRGGBB as 0xRRGGBB, or nothing.
std::optional<uint32_t> ParseColor(std::string_view text) {
  if (text.size() != 6)
    return std::nullopt;
  uint32_t color = 0;
  for (std::size_t pos = 0; pos < 6; pos += 2) {
    const auto byte = HexPairAt(text, pos);
    if (!byte)
      return std::nullopt;
    color = color << 8 | *byte;
  }
  return color;
}

std::string ColorText(uint32_t color) {
  char text[7];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(color & 0xFFFFFF));
  return text;
}

std::optional<int> ParseDecimal(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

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
    FMisbehaviour = misbehaviour;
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
  return FSelectedLayer;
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
  const std::size_t blank = line.find(' ');
  const std::string word = line.substr(0, blank);
  const std::string arg = blank == std::string::npos ? "" : line.substr(blank + 1);

  std::lock_guard lock(FMutex);
  // The firmware's buffer holds the line and the string's end; a longer line is refused
  // whole, whatever it is.
  if (FKeyboard.COMMAND_LINE_MAX > 0 && FMisbehaviour != mbIgnoresLineLimit &&
      line.size() + 1 > static_cast<std::size_t>(FKeyboard.COMMAND_LINE_MAX)) {
    return std::string(kError) + " line too long";
  }
  if (word == "LED") {
    ApplyLed(arg);
    return FMisbehaviour == mbAnswersLed ? std::optional<std::string>(kOk) : std::nullopt;
  }
  if (word == "LED1") {
    ApplyLed1(arg);
    return FMisbehaviour == mbAnswersLed ? std::optional<std::string>(kOk) : std::nullopt;
  }
  if (line == "VER") {
    if (FMisbehaviour == mbEscapesInVersion)
      return std::string("orvane-sim\x1b[2J\x1b[31m 1.0\a\r\0 red", 30);
    return kVersionText;
  }
  if (word == "LAYER") {
    if (FMisbehaviour == mbRefusesLayer)
      return std::string(kError) + " layer";
    return AnswerLayer(arg);
  }
  if (word == "KMS")
    return AnswerStoreLayer(arg);
  if (line == "KMS?") {
    const std::string text = LayerText(FLayers[FSelectedLayer]);
    if (FMisbehaviour == mbShortLayer)
      return text.substr(0, 100);
    if (FMisbehaviour == mbLongLayer)
      return text + text.substr(0, 8);
    return text;
  }
  if (line == "LED?")
    return FMisbehaviour == mbNoLedColour ? kOk : ColorText(LedZero());
  if (line == "NOL?")
    return std::to_string(FLayers.size() + (FMisbehaviour == mbWrongLayerCount ? 1 : 0));
  if (line == "SAVE") {
    if (FMisbehaviour != mbForgetsSave)
      FEeprom = FLayers;
    return kOk;
  }
  if (line == "LOAD") {
    FLayers = FEeprom;
    return kOk;
  }
  if (line == "CLRE2P") {
    for (TLayer& layer : FEeprom)
      std::fill(layer.begin(), layer.end(), 0);
    return kOk;
  }
  if (line == "DBG1")
    return DebugText();
  return std::string(kError) + " unknown command";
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

std::string TWyKeyboardSim::AnswerLayer(const std::string& arg) {
  const std::optional<int> layer = ParseDecimal(arg);
  const bool exists = layer && *layer >= 0 && static_cast<std::size_t>(*layer) < FLayers.size();
  if (!exists && !(layer && FMisbehaviour == mbTakesPastEnd))
    return std::string(kError) + " layer";
  if (exists && FMisbehaviour != mbOneLayer)
    FSelectedLayer = *layer;
  return kOk;
}

// Only a whole layer is stored.
std::string TWyKeyboardSim::AnswerStoreLayer(const std::string& arg) {
  const std::size_t digits = FLayers[FSelectedLayer].size() * 2;
  const bool fits = FMisbehaviour == mbTakesShortKms ? arg.size() <= digits : arg.size() == digits;
  if (arg.size() % 2 != 0 || !fits)
    return std::string(kError) + " kms";
  if (FMisbehaviour == mbIgnoresKms)
    return kOk;
  TLayer codes = FLayers[FSelectedLayer];
  for (std::size_t pos = 0; pos < arg.size(); pos += 2) {
    const auto code = HexPairAt(arg, pos);
    if (!code)
      return std::string(kError) + " kms";
    codes[pos / 2] = *code;
  }
  FLayers[FSelectedLayer] = codes;
  return kOk;
}

void TWyKeyboardSim::ApplyLed(const std::string& arg) {
  if (const auto color = ParseColor(arg))
    std::fill(FLeds.begin(), FLeds.end(), *color);
}

void TWyKeyboardSim::ApplyLed1(const std::string& arg) {
  const std::size_t blank = arg.find(' ');
  if (blank == std::string::npos)
    return;
  const auto index = ParseDecimal(std::string_view(arg).substr(0, blank));
  const auto color = ParseColor(std::string_view(arg).substr(blank + 1));
  if (index && color && *index >= 0 && static_cast<std::size_t>(*index) < FLeds.size())
    FLeds[*index] = *color;
}

uint32_t TWyKeyboardSim::LedZero() const {
  return FLeds.empty() ? 0 : FLeds[0];
}

std::string TWyKeyboardSim::DebugText() const {
  return "layer=" + std::to_string(FSelectedLayer) + " led0=" + ColorText(LedZero());
}
