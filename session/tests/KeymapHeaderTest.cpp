// The keymap written as a firmware keymap header and read back by the header import.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "keymap/WyKeymap.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyResourceStream.h"
#include "runtime/tests/TempFolder.h"
#include "session/WyKeymapHeader.h"

namespace {

std::string Resource(const char* name) {
  return TResourceStream(name).Text();
}

// The embedded config.h with another layer count.
std::string ConfigWithLayers(int32_t layers) {
  // If the embedded config.h no longer has exactly this line, find returns npos and replace throws
  // std::out_of_range, so the test fails instead of importing with the wrong count.
  std::string config = Resource("RC_config_h");
  const std::string line = "#define NUM_OF_LAYER 3";
  config.replace(config.find(line), line.size(), "#define NUM_OF_LAYER " + std::to_string(layers));
  return config;
}

TWyKeymap EmbeddedKeymap() {
  TWyKeymap keymap;
  keymap.LoadSource("");
  return keymap;
}

// The header import of `keymap_h` beside the embedded keycode header.
TWyKeymap Import(const std::string& keymap_h, int32_t layers) {
  TWyKeymap keymap;
  // The layer count reaches the import through config.h, so the caller must pass the count of the
  // keymap it wrote.
  keymap.LoadSourceText(ConfigWithLayers(layers), Resource("RC_keycode_h"), keymap_h);
  return keymap;
}

struct TRoundTripCase {
  const char* Name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*Edit)(TWyKeymap&);
};

const TRoundTripCase RoundTripCases[] = {
    {"embedded", [](TWyKeymap&) {}},
    {"edited keys",
     [](TWyKeymap& k) {
       // The edits take the first cell of a layer, the last one (95 of 96) and one in the middle.
       k.Keymap[0][0] = 0x41;
       k.Keymap[1][95] = 0x00;
       k.Keymap[2][40] = 0x0D;
     }},
    {"every code, named or not",
     [](TWyKeymap& k) {
       for (int32_t cell = 0; cell < k.KEYMAP_SIZE; ++cell) {
         // With 96 cells the layers hold 0x00 to 0x5F, 0x60 to 0xBF and 0xA0 to 0xFF, which
         // together are all 256 codes. The last cell of layer 2 is 95 + 160 = 255, so nothing
         // wraps.
         k.Keymap[0][cell] = static_cast<uint8_t>(cell);
         k.Keymap[1][cell] = static_cast<uint8_t>(cell + 96);
         k.Keymap[2][cell] = static_cast<uint8_t>(cell + 160);
       }
     }},
    {"more layers than the embedded file",
     [](TWyKeymap& k) {
       // The table and NUM_OF_LAYER are set one after the other and must agree, since the import
       // below is given NUM_OF_LAYER.
       k.ResizeKeymap(6, k.KEYMAP_SIZE);
       k.NUM_OF_LAYER = 6;
       // A single key in the last layer shows up a writer or reader that stops early.
       k.Keymap[5][7] = 0xFF;
       k.Keymap[4] = k.Keymap[0];
     }},
};

class KeymapHeaderRoundTrip : public testing::TestWithParam<TRoundTripCase> {};

TEST_P(KeymapHeaderRoundTrip, ImportGivesBackTheSameKeymap) {
  TWyKeymap keymap = EmbeddedKeymap();
  GetParam().Edit(keymap);

  const std::string text = KeymapHeaderText(keymap);
  TWyKeymap back = Import(text, keymap.NUM_OF_LAYER);

  EXPECT_EQ(back.NUM_OF_LAYER, keymap.NUM_OF_LAYER);
  EXPECT_EQ(back.KEYMAP_SIZE, keymap.KEYMAP_SIZE);
  EXPECT_EQ(back.SPLIT_KEYBOARD, keymap.SPLIT_KEYBOARD);
  // A failure prints the header text, which shows whether the writing or the reading went wrong.
  EXPECT_EQ(back.Keymap, keymap.Keymap) << text;
  // Writing the imported keymap again gives the same text: names stay names.
  EXPECT_EQ(KeymapHeaderText(back), text);
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "edited keys" turns into "edited_keys".
INSTANTIATE_TEST_SUITE_P(Keymaps, KeymapHeaderRoundTrip, testing::ValuesIn(RoundTripCases),
                         [](const auto& info) {
                           std::string name;
                           for (char c : std::string(info.param.Name)) {
                             // The cast is needed because std::isalnum is undefined for negative
                             // char values.
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

TEST(KeymapHeader, WritesNamesFromTheHeadersAndNumbersOnlyForUnnamedCodes) {
  TWyKeymap keymap = EmbeddedKeymap();
  const std::string embedded = KeymapHeaderText(keymap);
  // The embedded keymap's own names and aliases are written as the firmware source has them.
  for (const char* name : {"_____", "KC_ESC", "KC_ENT", "KC_LCTL", "KC_LEFT"}) {
    // The blank before and the comma after make this match a whole table entry, not part of a
    // longer name.
    EXPECT_NE(embedded.find(std::string(" ") + name + ","), std::string::npos) << name;
  }
  EXPECT_NE(embedded.find("#define LOWER KC_SAFE_RANGE_0\n"), std::string::npos);
  // All embedded codes have names, so no made-up KC_0x name may appear.
  EXPECT_EQ(embedded.find("KC_0x"), std::string::npos);

  // No name in the headers stands for 0x90, so the writer has to define one and then use it in the
  // table; the two checks below look for both.
  keymap.Keymap[0][0] = 0x90;
  const std::string edited = KeymapHeaderText(keymap);
  EXPECT_NE(edited.find("#define KC_0x90 0x90\n"), std::string::npos);
  EXPECT_NE(edited.find("    KC_0x90,"), std::string::npos);
}

TEST(KeymapHeader, StatesTheLayerCountAndSizeConfigMustHave) {
  TWyKeymap keymap = EmbeddedKeymap();
  keymap.ResizeKeymap(4, keymap.KEYMAP_SIZE);
  keymap.NUM_OF_LAYER = 4;
  // The generated check makes the compiler stop when config.h disagrees with the table. 96 is the
  // embedded KEYMAP_SIZE, which the resize left alone.
  EXPECT_NE(KeymapHeaderText(keymap).find("#if NUM_OF_LAYER != 4 || KEYMAP_SIZE != 96\n#error"),
            std::string::npos);
}

TEST(KeymapHeader, SaveWritesTheTextOrLeavesTheOldFile) {
  const std::filesystem::path dir = MakeTempFolder("orvane-header-");
  const std::string file = (dir / "keymap.h").string();
  TWyKeymap keymap = EmbeddedKeymap();

  SaveKeymapHeader(keymap, file);
  {
    // Read in binary, so the file is compared byte for byte with the text.
    std::ifstream stream(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stream), {}), KeymapHeaderText(keymap));
  }

  EXPECT_THROW(SaveKeymapHeader(keymap, (dir / "no-dir" / "keymap.h").string()), EInOutError);
  // The one entry is keymap.h from the first save; the failed save may add neither a temporary
  // file nor the folder it lacked.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no leftovers";
  std::filesystem::remove_all(dir);
}

}  // namespace
