#include "runtime/WyStringList.h"
