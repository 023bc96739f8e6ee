#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>
#include <functional>
#include <utility>

#include "app/WyColorScheme.h"

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString ColorSchemeKey = QStringLiteral("color-scheme");
// The first answer may have to start the portal; a desktop without one is light as its
// theme is, and should not wait long for that.
constexpr int ReadTimeout = 1000;  // ms

// The portal's value: 1 prefers dark, 2 prefers light, 0 and anything else no preference.
// Read wraps it in a variant inside a variant; SettingChanged in one.
TColorScheme SchemeOf(QVariant value) {
  while (value.userType() == qMetaTypeId<QDBusVariant>())
    value = value.value<QDBusVariant>().variant();
  if (value.userType() != QMetaType::UInt)
    return TColorScheme::csNoPreference;
  switch (value.toUInt()) {
    case 1:
      return TColorScheme::csDark;
    case 2:
      return TColorScheme::csLight;
    default:
      return TColorScheme::csNoPreference;
  }
}

}  // namespace

// Hears the portal's SettingChanged; only the portal's own bus name is listened to.
class TPortalListener : public QObject {
  Q_OBJECT

 public:
  explicit TPortalListener(std::function<void(TColorScheme)> take) : FTake(std::move(take)) {}

 public slots:
  // The signal's arguments: the setting's namespace, its key and its value.
  void SettingChanged(const QDBusMessage& signal) {
    const QList<QVariant> arguments = signal.arguments();
    if (arguments.size() == 3 && arguments[0].toString() == AppearanceNamespace &&
        arguments[1].toString() == ColorSchemeKey)
      FTake(SchemeOf(arguments[2]));
  }

 private:
  std::function<void(TColorScheme)> FTake;
};

class TColorSchemeWatcher::TPlatform {
 public:
  explicit TPlatform(TColorSchemeWatcher& watcher)
      : FListener([&watcher](TColorScheme scheme) { watcher.Take(scheme); }) {}
  TPortalListener FListener;
};

TColorSchemeWatcher::TColorSchemeWatcher(QObject* parent)
    : QObject(parent), FPlatform(std::make_unique<TPlatform>(*this)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected())
    return;
  bus.connect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"),
              &FPlatform->FListener, SLOT(SettingChanged(QDBusMessage)));
  QDBusMessage read = QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface,
                                                     QStringLiteral("Read"));
  read << AppearanceNamespace << ColorSchemeKey;
  const QDBusMessage reply = bus.call(read, QDBus::Block, ReadTimeout);
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
    FScheme = SchemeOf(reply.arguments().first());
}

TColorSchemeWatcher::~TColorSchemeWatcher() = default;

// The title bar is the window manager's, which follows the desktop itself.
void TColorSchemeWatcher::SetTitleBarDark(QWidget& /*window*/, bool /*dark*/) {}

#include "WyColorSchemeLinux.moc"
