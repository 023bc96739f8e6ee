#include "runtime/WyTextCodec.h"
