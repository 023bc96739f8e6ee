#include "runtime/WyDebugOutput.h"
