/*
 * keymap.h - a 60 % board: letters, then the function and arrow layer, then the symbols
 */
#ifndef KEYMAP_H
#define KEYMAP_H

#include "config.h"
#include "keycode.h"

/* no key */
#define _____ KC_NONE

uint8_t keymap[NUM_OF_LAYER][KEYMAP_SIZE] = {
  { \
    KC_ESC  , KC_1    , KC_2    , KC_3    , KC_4    , KC_5    , KC_6    , KC_7    , KC_8    , KC_9    , KC_0    , KC_MINS , KC_EQL  , KC_BS, \
    KC_TAB  , KC_Q    , KC_W    , KC_E    , KC_R    , KC_T    , KC_Y    , KC_U    , KC_I    , KC_O    , KC_P    , KC_LBRC , KC_RBRC , KC_BSLS, \
    KC_CAPS , KC_A    , KC_S    , KC_D    , KC_F    , KC_G    , KC_H    , KC_J    , KC_K    , KC_L    , KC_SCLN , KC_QUOT , KC_ENT  , _____, \
    KC_LSFT , KC_Z    , KC_X    , KC_C    , KC_V    , KC_B    , KC_N    , KC_M    , KC_COMM , KC_DOT  , KC_SLSH , KC_RSFT , _____   , _____, \
    KC_LCTL , KC_LGUI , KC_LALT , KC_SPC  , KC_RALT , KC_RGUI , KC_APP  , KC_RCTL , _____   , _____   , _____   , _____   , _____   , _____ \
  }, \
  { \
    KC_GRAVE, KC_F1   , KC_F2   , KC_F3   , KC_F4   , KC_F5   , KC_F6   , KC_F7   , KC_F8   , KC_F9   , KC_F10  , KC_F11  , KC_F12  , KC_DEL, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , KC_PGUP , KC_UP   , KC_PGDN , _____   , KC_PRT  , _____   , _____, \
    _____   , KC_INS  , _____   , _____   , _____   , _____   , KC_HOME , KC_LEFT , KC_DOWN , KC_RGHT , KC_END  , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____ \
  }, \
  { \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , KC_EXLM , KC_AT   , KC_HASH , KC_DLR  , KC_PERC , KC_CIRC , KC_AMPR , KC_ASTR , KC_LPRN , KC_RPRN , _____   , _____   , _____, \
    _____   , KC_GRAVE, KC_TILD , KC_UNDS , KC_PLUS , KC_PIPE , KC_LCBR , KC_RCBR , KC_COLN , KC_DQUO , KC_QUES , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____, \
    _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____   , _____ \
  } \
};

#endif /* KEYMAP_H */
