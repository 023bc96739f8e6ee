#include "runtime/WySysUtils.h"
