#pragma once
// The end of a start-up program: its window on screen and painted, with no paint left
// pending. A first paint is part of every start-up, and whether the event loop gets to it
// before a queued exit is chance.

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

// Runs the event loop until `window` is exposed, which paints it, then delivers the events
// already posted, which paints what was changed since (a project loaded, say).
inline void WaitForFirstPaint(const QWidget& window) {
  while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
    QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
}
