/*
 * config.h - a 60 % board of one piece, for the stacked sheet in the README
 */
#ifndef CONFIG_H
#define CONFIG_H

#define no  0
#define yes 1

#define SPLIT_KEYBOARD no
#define MATRIX_ROWS 5
#define MATRIX_COLS 14
#define NUM_OF_LAYER 3
#define KEYMAP_SIZE (MATRIX_ROWS * MATRIX_COLS)

#define NUMPIXELS 0
#define COMMAND_LINE_MAX 256

#endif /* CONFIG_H */
