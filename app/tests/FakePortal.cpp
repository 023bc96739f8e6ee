// A stand-in for the desktop portal's settings on the session bus, for the colour scheme
// tests: `fake-portal VALUE` serves org.freedesktop.appearance color-scheme as VALUE (a
// number, or "text" for a value of the wrong type), prints "ready" once it owns the portal's
// name, and takes a new value from each line of its standard input, announcing it with
// SettingChanged. A line "other" announces a change of another setting. With --unnamed it
// takes no name and only announces, as a program posing as the portal would.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString Appearance = QStringLiteral("org.freedesktop.appearance");

QVariant ValueOf(const QString& text) {
  bool number = false;
  const uint value = text.toUInt(&number);
  return number ? QVariant(value) : QVariant(text);
}

}  // namespace

class TFakeSettings : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  explicit TFakeSettings(QVariant value) : FValue(std::move(value)) {}

  void Announce(const QString& key, const QVariant& value) {
    QDBusMessage signal = QDBusMessage::createSignal(Path, Interface, "SettingChanged");
    signal << Appearance << key << QVariant::fromValue(QDBusVariant(value));
    QDBusConnection::sessionBus().send(signal);
  }

  void Take(const QString& line) {
    if (line == "other") {
      Announce("accent-color", ValueOf("1"));
      return;
    }
    FValue = ValueOf(line);
    Announce("color-scheme", FValue);
  }

 public slots:
  QDBusVariant Read(const QString& name_space, const QString& key) {
    if (name_space != Appearance || key != "color-scheme") {
      sendErrorReply("org.freedesktop.portal.Error.NotFound", "Requested setting not found");
      return {};
    }
    return QDBusVariant(QVariant::fromValue(QDBusVariant(FValue)));
  }

 private:
  QVariant FValue;
};

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  const bool unnamed = arguments.contains("--unnamed");
  TFakeSettings settings(ValueOf(arguments.value(1)));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!unnamed) {
    if (!bus.registerObject(Path, &settings, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(Service)) {
      std::fprintf(stderr, "fake-portal: %s\n", qPrintable(bus.lastError().message()));
      return 1;
    }
  }
  std::printf("ready\n");
  std::fflush(stdout);
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string line;
    if (!std::getline(std::cin, line)) {
      QCoreApplication::quit();
      return;
    }
    settings.Take(QString::fromStdString(line));
    std::printf("sent\n");
    std::fflush(stdout);
  });
  return QCoreApplication::exec();
}

#include "FakePortal.moc"
