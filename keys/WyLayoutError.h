#pragma once
// The error of a key layout file that cannot be read.

#include "runtime/WyExceptions.h"

// A layout file that cannot be read: the message says where and what.
class ELayoutError : public Exception {
  using Exception::Exception;
};
