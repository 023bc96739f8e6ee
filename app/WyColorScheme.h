#pragma once
// The desktop's colour scheme, as the user set it for applications, and word when it changes.
// One source file per platform: Linux asks the desktop portal, Windows the apps' colour
// setting of the registry.

#include <QObject>
#include <memory>

class QWidget;

enum class TColorScheme { csNoPreference, csDark, csLight };

class TColorSchemeWatcher : public QObject {
  Q_OBJECT

 public:
  explicit TColorSchemeWatcher(QObject* parent = nullptr);
  ~TColorSchemeWatcher() override;

  // What the desktop asks for now; csNoPreference where it says nothing.
  TColorScheme Scheme() const { return FScheme; }

  // Gives the window's title bar, which the system draws, the scheme's colours.
  static void SetTitleBarDark(QWidget& window, bool dark);

 signals:
  void Changed();

 private:
  class TPlatform;
  // Takes what the desktop now says, with Changed when it differs.
  void Take(TColorScheme scheme);

  TColorScheme FScheme = TColorScheme::csNoPreference;
  std::unique_ptr<TPlatform> FPlatform;
};
