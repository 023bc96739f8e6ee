/*
 * keymap.h - the built-in split keyboard with a number and arrow layer and a symbol layer
 */
#ifndef KEYMAP_H
#define KEYMAP_H

#include "config.h"
#include "keycode.h"

/* no key */
#define _____ KC_NONE

uint8_t keymap[NUM_OF_LAYER][KEYMAP_SIZE] = {
  { \
    _____   , KC_ESC  , _____   , KC_F1   , KC_F2   , KC_F3   , KC_F4   , KC_F5, \
    KC_HOME , KC_INS  , KC_GRAVE, KC_1    , KC_2    , KC_3    , KC_4    , KC_5, \
    KC_END  , _____   , KC_TAB  , KC_Q    , KC_W    , KC_E    , KC_R    , KC_T, \
    KC_PGUP , _____   , KC_CAPS , KC_A    , KC_S    , KC_D    , KC_F    , KC_G, \
    KC_PGDN , _____   , KC_LSFT , KC_Z    , KC_X    , KC_C    , KC_V    , KC_B, \
    KC_LGUI , KC_APP  , KC_LCTL , KC_LCTL , KC_LALT , KC_BS   , KC_SPC  , KC_LSFT, \
    KC_F6   , KC_F7   , KC_F8   , KC_F9   , KC_F10  , KC_F11  , KC_F12  , KC_PRT, \
    KC_6    , KC_7    , KC_8    , KC_9    , KC_0    , KC_MINS , KC_EQL  , KC_DEL, \
    KC_Y    , KC_U    , KC_I    , KC_O    , KC_P    , KC_LBRC , KC_RBRC , KC_BSLS, \
    KC_H    , KC_J    , KC_K    , KC_L    , KC_SCLN , KC_QUOT , KC_ENT  , KC_RSFT, \
    KC_N    , KC_M    , KC_COMM , KC_DOT  , KC_SLSH , KC_HOME , KC_UP   , KC_END, \
    KC_RSFT , KC_ENT  , KC_RCTL , KC_RALT , KC_RCTL , KC_LEFT , KC_DOWN , KC_RGHT \
  }, \
  { \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , KC_1    , KC_2    , KC_3    , KC_4    , KC_5, \
    _____   , _____   , _____   , KC_F1   , KC_F2   , KC_F3   , KC_F4   , KC_F5, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    KC_6    , KC_7    , KC_8    , KC_9    , KC_0    , _____   , _____   , _____, \
    KC_LEFT , KC_DOWN , KC_UP   , KC_RGHT , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____ \
  }, \
  { \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , KC_EXLM , KC_AT   , KC_HASH , KC_DLR  , KC_PERC, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , KC_UNDS , KC_PLUS , KC_LCBR , KC_RCBR , KC_PIPE, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    KC_CIRC , KC_AMPR , KC_ASTR , KC_LPRN , KC_RPRN , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____ \
  } \
};

#endif /* KEYMAP_H */
