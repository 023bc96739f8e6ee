#pragma once
// Standard output as bytes: what "-o -" writes reaches a pipe exactly as a file gets it (on
// Windows, standard output would otherwise turn each line feed into CR LF). One header, one
// source file per platform.

// Called before the output goes to standard output, which then holds nothing else.
void UseBinaryStandardOutput();
