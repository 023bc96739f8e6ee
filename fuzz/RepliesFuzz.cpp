// The keyboard's replies as the window handles them, through the keyboard session: each
// input line is "<command word> <reply>". Whatever replies the session accepts, the
// project it then saves loads again with the same layers.

#include <algorithm>

#include "device/tests/FakeUniCom.h"
#include "fuzz/FuzzCheck.h"
#include "keymap/WyKeymap.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyLines.h"
#include "session/WyKeyboardSession.h"
#include "session/WyProjectFile.h"

namespace {

class TNoLog : public TWyLines {
 public:
  void Add(std::string_view) override {}
};

// Splits "<command> <reply>" at the first blank.
TWyCommandReply PairOf(std::string_view line) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) {
    return {std::string(line), ""};
  }
  return {std::string(line.substr(0, blank)), std::string(line.substr(blank + 1))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto channel = std::make_shared<TFakeChannelState>();
  TNoLog log;
  TWyKeyboardSessionListener listener;
  TWyKeyboardSession session(std::make_unique<TFakeUniCom>(channel), log, listener);
  session.LoadEmbeddedData("");
  FuzzCheck(session.Open("Keyboard (COM200)", 0), "the fake keyboard opens");

  std::string_view text = FuzzText(data, size);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    try {
      session.HandleReply(PairOf(line), 0);
    } catch (const Exception&) {
      // A reply the session refuses changes nothing that matters here.
    }
  }

  TIniFile saved("replies.kmp", "");
  WriteProject(saved, session.Keymap(), session.KeyPainter(), session.KeycodeDictText());
  TWyProject reloaded;
  try {
    reloaded = ReadProject(TIniFile("replies.kmp", saved.Text()));
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n%s\n", e.what(), e.Detail().c_str());
    FuzzCheck(false, "the project saved after the replies loads again");
  }
  // A smaller layer count keeps the rows above it, out of reach of the view; a project
  // holds the keyboard's layers.
  const TWyKeymap& keymap = session.Keymap();
  FuzzCheck(reloaded.Keymap.NUM_OF_LAYER == keymap.NUM_OF_LAYER, "same layer count");
  const std::size_t count = std::min(keymap.Keymap.size(), std::size_t(keymap.NUM_OF_LAYER));
  const TWyKeymapTable layers(keymap.Keymap.begin(),
                              keymap.Keymap.begin() + static_cast<std::ptrdiff_t>(count));
  FuzzCheck(reloaded.Keymap.Keymap == layers, "same rows of the keyboard's layers");
  return 0;
}
