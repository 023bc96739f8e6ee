#include "runtime/WyIniFile.h"
