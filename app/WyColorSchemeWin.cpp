#include <windows.h>

#include <dwmapi.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>
#include <functional>

#include "app/WyColorScheme.h"

namespace {

constexpr const wchar_t* PersonalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
// The attribute's number since Windows 10 20H1; older SDK headers lack the name.
constexpr DWORD UseImmersiveDarkMode = 20;

// The apps' colour setting: 0 dark, 1 light, missing no preference (Windows before 10).
TColorScheme RegistryScheme() {
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (RegGetValueW(HKEY_CURRENT_USER, PersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD,
                   nullptr, &value, &size) != ERROR_SUCCESS)
    return TColorScheme::csNoPreference;
  return value == 0 ? TColorScheme::csDark : TColorScheme::csLight;
}

// Windows tells every top-level window of a change of the colour setting with
// WM_SETTINGCHANGE and the text "ImmersiveColorSet".
bool IsColorSetChange(const MSG& message) {
  return message.message == WM_SETTINGCHANGE && message.lParam != 0 &&
         lstrcmpiW(reinterpret_cast<const wchar_t*>(message.lParam), L"ImmersiveColorSet") == 0;
}

}  // namespace

class TColorSchemeWatcher::TPlatform : public QAbstractNativeEventFilter {
 public:
  explicit TPlatform(std::function<void()> reread) : FReread(std::move(reread)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~TPlatform() override {
    if (QCoreApplication::instance() != nullptr)
      QCoreApplication::instance()->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
    if (type == "windows_generic_MSG" && IsColorSetChange(*static_cast<const MSG*>(message)))
      FReread();
    return false;
  }

 private:
  std::function<void()> FReread;
};

TColorSchemeWatcher::TColorSchemeWatcher(QObject* parent)
    : QObject(parent),
      FScheme(RegistryScheme()),
      FPlatform(std::make_unique<TPlatform>([this] { Take(RegistryScheme()); })) {}

TColorSchemeWatcher::~TColorSchemeWatcher() = default;

// Windows 10 before 20H1 and Wine know no such attribute and refuse it, which leaves the
// title bar as it is.
void TColorSchemeWatcher::SetTitleBarDark(QWidget& window, bool dark) {
  const BOOL value = dark ? TRUE : FALSE;
  DwmSetWindowAttribute(reinterpret_cast<HWND>(window.winId()), UseImmersiveDarkMode, &value,
                        sizeof(value));
}
