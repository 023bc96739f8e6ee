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

// Splits "<command> <reply>" at the first blank. The command line sent is the word itself,
// and "LAYER 0" for LAYER: the view shows layer 0, so a layer read after it is taken.
TWyCommandReply PairOf(std::string_view line) {
  const std::size_t blank = line.find(' ');
  const std::string word(line.substr(0, blank));
  const std::string reply(blank == std::string_view::npos ? "" : line.substr(blank + 1));
  return {word, reply, word == "LAYER" ? "LAYER 0" : word};
}

// What `load` reads from a saved project; a saved project that does not load fails.
template <class TLoad>
auto LoadSaved(TLoad&& load) {
  try {
    return load();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n%s\n", e.what(), e.Detail().c_str());
    FuzzCheck(false, "the project saved after the replies loads again");
    throw;
  }
}

// The keymap store saved loads again with the same layer count and the same rows of those
// layers. A smaller layer count keeps the rows above it, out of reach of the view; a project
// holds the keyboard's layers.
void CheckSavedStore(const TWyKeymap& keymap) {
  TIniFile saved("replies.kmp", "");
  keymap.SaveToIni(saved);
  const TWyKeymapSections reloaded =
      LoadSaved([&] { return TWyKeymap::ReadFromIni(TIniFile("replies.kmp", saved.Text())); });
  FuzzCheck(reloaded.NUM_OF_LAYER == keymap.NUM_OF_LAYER, "same layer count");
  const std::size_t count = std::min(keymap.Keymap.size(), std::size_t(keymap.NUM_OF_LAYER));
  const TWyKeymapTable layers(keymap.Keymap.begin(),
                              keymap.Keymap.begin() + static_cast<std::ptrdiff_t>(count));
  FuzzCheck(reloaded.Keymap == layers, "same rows of the keyboard's layers");
}

// The session and its starting state, made once per process; each input starts from it.
// The whole project as it starts is checked to save and load here once; each input's check
// is then the keymap store's part, when the replies changed it.
struct TFixture {
  std::shared_ptr<TFakeChannelState> Channel = std::make_shared<TFakeChannelState>();
  TNoLog Log;
  TWyKeyboardSessionListener Listener;
  TWyKeyboardSession Session{std::make_unique<TFakeUniCom>(Channel), Log, Listener};
  TWyKeymapTable Rows;
  int32_t Layers = 0;

  TFixture() {
    Session.LoadEmbeddedData("");
    Rows = Session.Keymap().Keymap;
    Layers = Session.Keymap().NUM_OF_LAYER;
    TIniFile saved("replies.kmp", "");
    WriteProject(saved, Session.Keymap(), Session.KeyPainter(), Session.KeycodeDictText());
    LoadSaved([&] { return ReadProject(TIniFile("replies.kmp", saved.Text())); });
    CheckSavedStore(Session.Keymap());
  }

  // Connected to a fresh keyboard, as after start-up.
  void Reset() {
    Session.Keymap().Keymap = Rows;
    Session.Keymap().NUM_OF_LAYER = Layers;
    Session.SelectShownLayer(0);
    FuzzCheck(Session.Open("Keyboard (COM200)", 0), "the fake keyboard opens");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFixture fixture;
  fixture.Reset();
  TWyKeyboardSession& session = fixture.Session;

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

  // A store no reply changed is the one the fixture saved and loaded.
  const TWyKeymap& keymap = session.Keymap();
  if (keymap.NUM_OF_LAYER == fixture.Layers && keymap.Keymap == fixture.Rows)
    return 0;
  CheckSavedStore(keymap);
  return 0;
}
