/*
 * WyOrvane.c - the command loop of WyOrvane.h: frames lines, answers them through the hooks.
 * Numbers and hex are formatted by hand: printf would pull in far more than the loop itself.
 */
#include "WyOrvane.h"

#include <string.h>

static const char kHexDigits[] = "0123456789ABCDEF";

/* ---- Output ---------------------------------------------------------------------------- */

static void Write(const TWyOrvane* orvane, const char* bytes, size_t count) {
  orvane->hooks->write(orvane->hooks->context, bytes, count);
}

static void WriteText(const TWyOrvane* orvane, const char* text) {
  Write(orvane, text, strlen(text));
}

static void EndLine(const TWyOrvane* orvane) {
  Write(orvane, "\r\n", 2);
}

static void AnswerLine(const TWyOrvane* orvane, const char* text) {
  WriteText(orvane, text);
  EndLine(orvane);
}

static void WriteHexPair(const TWyOrvane* orvane, uint8_t value) {
  char pair[2];
  pair[0] = kHexDigits[value >> 4];
  pair[1] = kHexDigits[value & 0x0F];
  Write(orvane, pair, 2);
}

static void WriteDecimal(const TWyOrvane* orvane, uint16_t value) {
  char digits[5];
  size_t count = 0;
  do {
    digits[sizeof digits - 1 - count++] = (char)('0' + value % 10);
    value /= 10;
  } while (value != 0);
  Write(orvane, digits + sizeof digits - count, count);
}

/* ---- Reading arguments ----------------------------------------------------------------- */

static int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

/* The byte of the two hex digits at `text`, or -1. */
static int HexPairValue(const char* text) {
  const int high = HexDigitValue(text[0]);
  const int low = HexDigitValue(text[1]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

/* The decimal number that `length` characters at `text` are, when it is below `limit`;
 * else -1. */
static int32_t DecimalBelow(const char* text, size_t length, uint16_t limit) {
  int32_t value = 0;
  size_t i;
  if (length == 0)
    return -1;
  for (i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return -1;
    value = value * 10 + (text[i] - '0');
    if (value >= limit)
      return -1;
  }
  return value;
}

/* Reads exactly three hex pairs, RRGGBB, into `color`; 0 when `text` is not that. */
static int ReadColor(const char* text, size_t length, uint8_t color[3]) {
  int i;
  if (length != 6)
    return 0;
  for (i = 0; i < 3; ++i) {
    const int value = HexPairValue(text + 2 * i);
    if (value < 0)
      return 0;
    color[i] = (uint8_t)value;
  }
  return 1;
}

/* ---- The keymap ------------------------------------------------------------------------ */

static uint8_t GetKey(const TWyOrvane* orvane, uint16_t layer, size_t key) {
  const TWyOrvaneHooks* hooks = orvane->hooks;
  if (hooks->keymap != NULL)
    return hooks->keymap[(size_t)layer * orvane->keyboard.keymap_size + key];
  return hooks->get_key(hooks->context, layer, key);
}

static void SetKey(const TWyOrvane* orvane, uint16_t layer, size_t key, uint8_t code) {
  const TWyOrvaneHooks* hooks = orvane->hooks;
  if (hooks->keymap != NULL)
    hooks->keymap[(size_t)layer * orvane->keyboard.keymap_size + key] = code;
  else
    hooks->set_key(hooks->context, layer, key, code);
}

/* ---- The commands ---------------------------------------------------------------------- */

/* Orvane drops an empty line, and would wait for ever for the answer: a keyboard without a
 * version text still says something. */
static void AnswerVersion(const TWyOrvane* orvane) {
  const char* version = orvane->hooks->version;
  AnswerLine(orvane, version != NULL && version[0] != '\0' ? version : "unnamed keyboard");
}

static void AnswerReadLayer(const TWyOrvane* orvane) {
  size_t key;
  for (key = 0; key < orvane->keyboard.keymap_size; ++key)
    WriteHexPair(orvane, GetKey(orvane, orvane->layer, key));
  EndLine(orvane);
}

/* Stores a layer text into the selected layer, checked whole first: a text of another
 * length, or with one pair that is not hex, stores nothing. */
static void AnswerStoreLayer(const TWyOrvane* orvane, const char* text, size_t length) {
  size_t key;
  if (length / 2 != orvane->keyboard.keymap_size || length % 2 != 0) {
    AnswerLine(orvane, "ERR kms");
    return;
  }
  for (key = 0; key < orvane->keyboard.keymap_size; ++key) {
    if (HexPairValue(text + 2 * key) < 0) {
      AnswerLine(orvane, "ERR kms");
      return;
    }
  }
  for (key = 0; key < orvane->keyboard.keymap_size; ++key)
    SetKey(orvane, orvane->layer, key, (uint8_t)HexPairValue(text + 2 * key));
  AnswerLine(orvane, "OK");
}

static void AnswerSelectLayer(TWyOrvane* orvane, const char* text, size_t length) {
  const int32_t layer = DecimalBelow(text, length, orvane->keyboard.num_of_layer);
  if (layer < 0) {
    AnswerLine(orvane, "ERR layer");
    return;
  }
  orvane->layer = (uint16_t)layer;
  AnswerLine(orvane, "OK");
}

static void AnswerLayerCount(const TWyOrvane* orvane) {
  WriteDecimal(orvane, orvane->keyboard.num_of_layer);
  EndLine(orvane);
}

static void WriteLed0(const TWyOrvane* orvane) {
  int i;
  for (i = 0; i < 3; ++i)
    WriteHexPair(orvane, orvane->led0[i]);
}

static void AnswerLedColor(const TWyOrvane* orvane) {
  WriteLed0(orvane);
  EndLine(orvane);
}

static void AnswerDebug(const TWyOrvane* orvane) {
  WriteText(orvane, "layer=");
  WriteDecimal(orvane, orvane->layer);
  WriteText(orvane, " led0=");
  WriteLed0(orvane);
  EndLine(orvane);
}

static void AnswerEeprom(const TWyOrvane* orvane, void (*hook)(void* context)) {
  if (hook == NULL) {
    AnswerLine(orvane, "ERR no eeprom");
    return;
  }
  hook(orvane->hooks->context);
  AnswerLine(orvane, "OK");
}

/* "LED RRGGBB": every LED. */
static void ApplyLed(TWyOrvane* orvane, const char* text, size_t length) {
  uint8_t color[3];
  if (orvane->keyboard.num_of_leds == 0 || !ReadColor(text, length, color))
    return;
  if (orvane->hooks->set_all_leds != NULL)
    orvane->hooks->set_all_leds(orvane->hooks->context, color[0], color[1], color[2]);
  memcpy(orvane->led0, color, 3);
}

/* "LED1 i RRGGBB": LED i. */
static void ApplyLed1(TWyOrvane* orvane, const char* text, size_t length) {
  const char* blank = (const char*)memchr(text, ' ', length);
  int32_t led;
  uint8_t color[3];
  if (blank == NULL)
    return;
  led = DecimalBelow(text, (size_t)(blank - text), orvane->keyboard.num_of_leds);
  if (led < 0 || !ReadColor(blank + 1, length - (size_t)(blank - text) - 1, color))
    return;
  if (orvane->hooks->set_led != NULL)
    orvane->hooks->set_led(orvane->hooks->context, (uint16_t)led, color[0], color[1], color[2]);
  if (led == 0)
    memcpy(orvane->led0, color, 3);
}

static int Is(const char* text, size_t length, const char* word) {
  return length == strlen(word) && memcmp(text, word, length) == 0;
}

/* One whole line that fitted the buffer: its command word is the text before the first
 * blank, its argument the text after that blank. */
static void RunLine(TWyOrvane* orvane) {
  const char* line = orvane->keyboard.line;
  const size_t length = orvane->length;
  const char* blank = (const char*)memchr(line, ' ', length);
  const size_t word = blank != NULL ? (size_t)(blank - line) : length;
  const char* arg = blank != NULL ? blank + 1 : line + length;
  const size_t arg_length = length - (size_t)(arg - line);
  const TWyOrvaneHooks* hooks = orvane->hooks;

  if (Is(line, word, "LED"))
    ApplyLed(orvane, arg, arg_length);
  else if (Is(line, word, "LED1"))
    ApplyLed1(orvane, arg, arg_length);
  else if (Is(line, length, "VER"))
    AnswerVersion(orvane);
  else if (Is(line, word, "LAYER"))
    AnswerSelectLayer(orvane, arg, arg_length);
  else if (Is(line, word, "KMS"))
    AnswerStoreLayer(orvane, arg, arg_length);
  else if (Is(line, length, "KMS?"))
    AnswerReadLayer(orvane);
  else if (Is(line, length, "LED?"))
    AnswerLedColor(orvane);
  else if (Is(line, length, "NOL?"))
    AnswerLayerCount(orvane);
  else if (Is(line, length, "SAVE"))
    AnswerEeprom(orvane, hooks->eeprom_save);
  else if (Is(line, length, "LOAD"))
    AnswerEeprom(orvane, hooks->eeprom_load);
  else if (Is(line, length, "CLRE2P"))
    AnswerEeprom(orvane, hooks->eeprom_clear);
  else if (Is(line, length, "DBG1"))
    AnswerDebug(orvane);
  else
    AnswerLine(orvane, "ERR unknown command");
}

/* ---- Framing --------------------------------------------------------------------------- */

/* Keeps one character of the line; one that does not fit (with the string's end) marks the
 * line as too long. */
static void Keep(TWyOrvane* orvane, char c) {
  if (orvane->overflow)
    return;
  if (orvane->length + 1 >= orvane->keyboard.line_max) {
    orvane->overflow = 1;
    return;
  }
  orvane->keyboard.line[orvane->length++] = c;
}

static void EndOfLine(TWyOrvane* orvane) {
  if (orvane->overflow) {
    AnswerLine(orvane, "ERR line too long");
  } else if (orvane->length > 0) {
    orvane->keyboard.line[orvane->length] = '\0';
    RunLine(orvane);
  }
  orvane->length = 0;
  orvane->overflow = 0;
}

int WyOrvaneInit(TWyOrvane* orvane, const TWyOrvaneKeyboard* keyboard,
                 const TWyOrvaneHooks* hooks) {
  memset(orvane, 0, sizeof *orvane);
  if (keyboard->num_of_layer == 0 || keyboard->line == NULL || keyboard->line_max < 2 ||
      hooks->write == NULL ||
      (hooks->keymap == NULL && (hooks->get_key == NULL || hooks->set_key == NULL)))
    return -1;
  orvane->keyboard = *keyboard;
  orvane->hooks = hooks;
  return 0;
}

void WyOrvaneReceive(TWyOrvane* orvane, uint8_t byte) {
  if (orvane->hooks == NULL)
    return; /* a loop that WyOrvaneInit refused stays silent */
  if (byte == '\n') {
    orvane->cr = 0;
    EndOfLine(orvane);
    return;
  }
  if (orvane->cr) {
    orvane->cr = 0;
    Keep(orvane, '\r');
  }
  if (byte == '\r')
    orvane->cr = 1;
  else
    Keep(orvane, (char)byte);
}

void WyOrvaneReceiveBytes(TWyOrvane* orvane, const uint8_t* bytes, size_t count) {
  size_t i;
  for (i = 0; i < count; ++i)
    WyOrvaneReceive(orvane, bytes[i]);
}
