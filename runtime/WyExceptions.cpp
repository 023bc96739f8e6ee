#include "runtime/WyExceptions.h"
