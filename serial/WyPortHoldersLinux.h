#pragma once
// Linux only: which other processes hold a device node open: those with a descriptor on the same
// device (same device number), found through /proc/<pid>/fd. Only processes the user may
// inspect are seen: all of them as root, otherwise the user's own.

#include <string>
#include <vector>

#include "serial/WyPortDoctor.h"

// Holders of `node` other than this process, in ascending pid; empty when the node is no
// character device or cannot be found. This process is left out: its own ports refuse a
// second open through their lock, and other descriptors it keeps (a test's far end, say)
// are its own business.
std::vector<TWyPortHolder> FindPortHolders(const std::string& node);
