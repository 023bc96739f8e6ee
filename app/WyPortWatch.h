#pragma once
// Tells the window when serial ports may have come or gone. The channel says how: a
// descriptor that turns readable (Linux), or an interval to ask at (Windows); a channel
// with neither is not watched.

#include <QObject>

class TWyUniCom;

class TPortWatch : public QObject {
  Q_OBJECT

 public:
  // Watches as `channel` says; the channel is asked only here.
  TPortWatch(const TWyUniCom& channel, QObject* parent);

 signals:
  // Time to take the channel's device changes (TWyUniCom::TakeDeviceChanges).
  void PortsMayHaveChanged();
};
