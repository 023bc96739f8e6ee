#include <windows.h>

#include <dwmapi.h>

#include <QMetaObject>
#include <QWidget>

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
bool IsColorSetChange(UINT message, LPARAM text) {
  return message == WM_SETTINGCHANGE && text != 0 &&
         lstrcmpiW(reinterpret_cast<const wchar_t*>(text), L"ImmersiveColorSet") == 0;
}

constexpr const wchar_t* ListenerClass = L"OrvaneColorSchemeListener";

}  // namespace

// A hidden top-level window of our own that hears the change: Qt's window procedure keeps
// WM_SETTINGCHANGE to itself, so a native event filter never gets it, and a message-only
// window gets no broadcasts.
class TColorSchemeWatcher::TPlatform {
 public:
  explicit TPlatform(TColorSchemeWatcher& watcher) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = &TPlatform::WindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = ListenerClass;
    RegisterClassW(&window_class);
    FWindow = CreateWindowExW(0, ListenerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              window_class.hInstance, nullptr);
    if (FWindow != nullptr)
      SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&watcher));
  }
  ~TPlatform() {
    if (FWindow != nullptr)
      DestroyWindow(FWindow);
  }

 private:
  // The registry is read once the message is handled, so the style never changes inside
  // a message sent from elsewhere.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* watcher =
        reinterpret_cast<TColorSchemeWatcher*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (watcher != nullptr && IsColorSetChange(message, lparam)) {
      QMetaObject::invokeMethod(
          watcher, [watcher] { watcher->Take(RegistryScheme()); }, Qt::QueuedConnection);
      return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  HWND FWindow = nullptr;
};

TColorSchemeWatcher::TColorSchemeWatcher(QObject* parent)
    : QObject(parent), FScheme(RegistryScheme()), FPlatform(std::make_unique<TPlatform>(*this)) {}

TColorSchemeWatcher::~TColorSchemeWatcher() = default;

// Windows 10 before 20H1 and Wine know no such attribute and refuse it, which leaves the
// title bar as it is.
void TColorSchemeWatcher::SetTitleBarDark(QWidget& window, bool dark) {
  const BOOL value = dark ? TRUE : FALSE;
  DwmSetWindowAttribute(reinterpret_cast<HWND>(window.winId()), UseImmersiveDarkMode, &value,
                        sizeof(value));
}
