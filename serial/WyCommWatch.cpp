#include "serial/WyCommWatch.h"

void TWyCommWatch::StartThread() {
  FThread = std::thread([this] { FOwner->RunWatch([this] { return WatchLoop(); }); });
}

void TWyCommWatch::StopThread() {
  if (!FThread.joinable())
    return;
  FEnding = true;
  Wake();
  FThread.join();
}
