#include "app/WyPortWatch.h"

#include <QSocketNotifier>
#include <QTimer>

#include "device/WyUniCom.h"

TPortWatch::TPortWatch(const TWyUniCom& channel, QObject* parent) : QObject(parent) {
  const int fd = channel.DeviceChangeFd();
  if (fd >= 0) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TPortWatch::PortsMayHaveChanged);
    return;
  }
  const std::chrono::milliseconds interval = channel.DeviceChangePollInterval();
  if (interval.count() > 0) {
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &TPortWatch::PortsMayHaveChanged);
    poll->start(interval);
  }
}
