#pragma once
// Reads what a descriptor gives until the test has what it waits for.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

// What `fd` gives until `done(text so far)` holds, `wait` has passed or its other end is
// closed.
template <class TDone>
std::string ReadUntil(int fd, std::chrono::milliseconds wait, TDone done) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!done(text) && std::chrono::steady_clock::now() < deadline) {
    pollfd in = {fd, POLLIN, 0};
    if (poll(&in, 1, 20) <= 0)
      continue;
    char buffer[512];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0)
      break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return text;
}
