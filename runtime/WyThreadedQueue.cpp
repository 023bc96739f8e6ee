#include "runtime/WyThreadedQueue.h"
