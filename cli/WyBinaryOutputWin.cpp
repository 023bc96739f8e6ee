#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "cli/WyBinaryOutput.h"

void UseBinaryStandardOutput() {
  _setmode(_fileno(stdout), _O_BINARY);
}
