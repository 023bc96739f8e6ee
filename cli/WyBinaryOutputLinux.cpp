#include "cli/WyBinaryOutput.h"

// Standard output takes bytes as they are.
void UseBinaryStandardOutput() {}
