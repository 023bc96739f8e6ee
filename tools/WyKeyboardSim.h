#pragma once
// A stand-in for the keyboard's firmware: answers the keyboard command set on a serial line
// through the same command loop a maker builds into their firmware (firmware/WyOrvane.h), so
// the two cannot answer differently. It works on a file descriptor (the master end of a
// pseudo-terminal, or the descriptor that umockdev gives for a fake device node) and runs on its
// own thread once started.
//
// Received lines end at LF (a CR before it is dropped); every answer is one line sent with
// CR LF. Every sequenced command gets exactly one answer; "LED " and "LED1 " lines are applied
// and not answered. What only the sim has stays here: tests can make it silent, slow, chatty
// or hang up, and can read and wait for what it received. It plays the built-in keyboard, or any
// other it is given: its layer size, layers, LEDs, default keymap and command line buffer.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "firmware/WyOrvane.h"

class TWyKeymap;

// The keyboard a sim plays, as its firmware's headers describe it.
struct TWySimKeyboard {
  int32_t KEYMAP_SIZE = 0;
  int32_t NUMPIXELS = 0;         // LEDs on each half
  int32_t COMMAND_LINE_MAX = 0;  // the line buffer, the string's end included; 0: no limit
                                 // (room for the longest line Orvane sends, and far more)
  std::vector<std::vector<uint8_t>> Keymap;  // the default keymap, one row per layer

  // The keyboard of the firmware headers built into the program.
  static const TWySimKeyboard& BuiltIn();
  // The keyboard `keymap` describes: NUM_OF_LAYER rows of KEYMAP_SIZE keys. Raises
  // std::invalid_argument for a keyboard without layers or with more LEDs than a project
  // may hold.
  static TWySimKeyboard Of(const TWyKeymap& keymap);
};

class TWyKeyboardSim {
 public:
  // The built-in keyboard's size.
  static constexpr int NUM_OF_LAYER = 3;
  static constexpr int KEYMAP_SIZE = 96;
  static constexpr int NUM_OF_LEDS = 12;  // NUMPIXELS on each half
  using TLayer = std::vector<uint8_t>;

  // Takes ownership of `fd` (closed by HangUp or the destructor); hand it a dup() of a
  // descriptor that something else closes (umockdev_testbed_get_dev_fd). -1 gives a sim
  // without a line, for calling Answer alone. Every layer starts with the keyboard's default
  // keymap, layer 0 selected, every LED off, the EEPROM image equal to the layers. The
  // descriptor is made non-blocking. Raises std::invalid_argument for a keyboard the command
  // loop cannot play (no layers, more than 65535 layers or LEDs, a row of another size).
  explicit TWyKeyboardSim(int fd, TWySimKeyboard keyboard = TWySimKeyboard::BuiltIn());
  ~TWyKeyboardSim();  // stops the thread and closes the descriptor
  TWyKeyboardSim(const TWyKeyboardSim&) = delete;
  TWyKeyboardSim& operator=(const TWyKeyboardSim&) = delete;

  // Starts answering on the sim's own thread. Stop waits for the thread to end.
  void Start();
  void Stop();
  // Stops and closes the descriptor: the other end sees the line hang up.
  void HangUp();

  // Ways a keyboard answers wrongly, for tests of what Orvane does with them.
  enum TMisbehaviour : uint8_t {
    mbNone,
    mbShortLayer,        // KMS? is answered with the first 50 keys of the layer
    mbLongLayer,         // KMS? is answered with the layer and 4 keys more
    mbAnswersTwice,      // every answer is sent twice
    mbRefusesLayer,      // LAYER is answered "ERR layer" and the selected layer stays
    mbStopsMidLine,      // every answer stops half-way, without a line end
    mbFloods,            // every answer is 64 KiB of text without a line end
    mbEscapesInVersion,  // VER is answered with escape sequences, BEL, CR and NUL in it
    mbAnswersLate,       // every answer comes LateAnswerDelay after its line
    mbChatters,          // sends "tick" every ChatterInterval, asked or not
    mbWrongLayerCount,   // NOL? is answered with one layer more than it has
    mbTakesPastEnd,      // LAYER past the last layer is answered "OK" and selects nothing
    mbOneLayer,          // LAYER is answered "OK" and selects nothing: all is layer 0
    mbIgnoresKms,        // KMS is answered "OK" and stores nothing
    mbTakesShortKms,     // a KMS shorter than a layer is stored as far as it goes
    mbIgnoresLineLimit,  // a line longer than the line buffer is carried out whole
    mbNoLedColour,       // LED? is answered "OK"
    mbAnswersLed,        // LED and LED1 lines are carried out and answered "OK"
    mbForgetsSave,       // SAVE is answered "OK" and saves nothing
    mbStaleLayer         // KMS? is answered with the layer below the selected one (of layer
                         // 0: the last one), as a keyboard a layer behind
  };
  static constexpr std::chrono::milliseconds LateAnswerDelay{150};
  static constexpr std::chrono::milliseconds ChatterInterval{200};
  // Applies to lines received from now on.
  void SetMisbehaviour(TMisbehaviour misbehaviour);
  // Silent: lines received from now on are logged and applied, not answered.
  void SetSilent(bool silent);
  // Answers to lines received from now on are sent this long after the line (0: at once).
  void SetReplyDelay(std::chrono::milliseconds delay);
  // Sends `line` followed by CR LF now, whatever is in flight.
  void SendLine(std::string_view line);
  // Sends `bytes` exactly as given (garbage, partial lines, bare terminators).
  void SendRaw(std::string_view bytes);

  // Every non-empty line received so far, terminator removed, oldest first.
  std::vector<std::string> ReceivedLines() const;
  // Waits until at least `count` lines were received; false when the time-out passed first.
  bool WaitReceived(std::size_t count,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  // The keyboard's state, safe to read and set from any thread.
  int SelectedLayer() const;
  TLayer Layer(int layer) const;
  // `codes` must have the layer's size (std::invalid_argument).
  void SetLayer(int layer, const TLayer& codes);
  int LayerCount() const { return static_cast<int>(FKeyboard.Keymap.size()); }
  // Colour of one LED as 0xRRGGBB.
  uint32_t LedColor(int index) const;

  // The answer to one received line, or nothing for a line that is not answered. Applies the
  // command to the state. A line that does not fit the keyboard's line buffer is answered
  // with an error and changes nothing, as its firmware would; so is a KMS that is not one
  // whole layer. Used by the thread; public so the command set can be tested alone. The
  // firmware's command loop answers; the misbehaviour set for the sim changes that answer.
  std::optional<std::string> Answer(const std::string& line);

  // The default keymap of one layer of the built-in keyboard.
  static TLayer DefaultLayer(int layer = 0);
  // Two upper-case hex digits per keycode, nothing between them.
  static std::string LayerText(const TLayer& codes);

 private:
  void Run();
  // How long the thread may wait for bytes before it has something to say unasked (-1: for
  // ever); says it when the time has come.
  int ChatterWaitMs();
  void HandleBytes(std::string_view bytes);
  void HandleLine(const std::string& line);
  bool WaitUnlessStopping(std::chrono::milliseconds delay);
  void WriteAll(std::string_view bytes);
  bool Stopping() const;
  void WakeThread();

  // The bytes that go out for `answer` (line end included), as the misbehaviour has it.
  std::string AnswerBytes(const std::string& answer, TMisbehaviour misbehaviour) const;
  // The firmware's answer to `line`, without its line end; FMutex held.
  std::optional<std::string> FirmwareAnswer(const std::string& line);
  std::optional<std::string> MisbehavingAnswer(const std::string& line, const std::string& word);
  void StartFirmware();

  int FFd;
  int FWakeFd[2] = {-1, -1};  // self-pipe: a byte on [1] wakes the poll on [0]
  std::thread FThread;
  std::string FPending;  // bytes after the last LF; touched by the thread only
  std::chrono::steady_clock::time_point FNextChatter;  // mbChatters: when "tick" is due; ditto

  mutable std::mutex FMutex;  // guards everything below
  mutable std::condition_variable FChanged;
  bool FStopping = false;
  bool FSilent = false;
  TMisbehaviour FMisbehaviour = mbNone;
  std::chrono::milliseconds FReplyDelay{0};
  std::vector<std::string> FReceived;
  const TWySimKeyboard FKeyboard;
  std::vector<TLayer> FLayers;
  std::vector<TLayer> FEeprom;
  std::vector<uint32_t> FLeds;
  // The firmware's command loop, its hooks on the state above, its line buffer, and the
  // bytes it wrote for the line being answered.
  TWyOrvane FOrvane{};
  TWyOrvaneHooks FHooks{};
  std::unique_ptr<char[]> FLineBuffer;
  std::string FFirmwareOutput;

  std::mutex FWriteMutex;  // one writer at a time: the thread's answers and SendLine/SendRaw
};
