#pragma once
// Runs a piece of a test as an ordinary user: in a child process that has dropped root to
// nobody:nogroup without supplementary groups.

#include <functional>
#include <string>

// What `body` returned in the child; "SKIP: ..." when the test does not run as root or the
// machine does not let root drop its privileges.
std::string AsNobody(const std::function<std::string()>& body);
