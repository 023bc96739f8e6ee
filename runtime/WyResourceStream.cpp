#include "runtime/WyResourceStream.h"
