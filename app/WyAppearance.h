#pragma once
// The program's look follows the desktop's colour scheme, at start and whenever it changes.
// Dark: the platform theme's own palette where it is dark already (KDE's colours), else the
// Fusion style with a dark palette (Qt's GTK theme and the windowsvista style have no dark
// look). Light: the style and palette Qt started with, or Fusion's light ones where the
// platform theme's palette was dark. No desktop preference: the platform theme's palette
// decides. Every top-level window gets a title bar of the scheme where the system draws it.

#include <QObject>
#include <QPalette>
#include <QString>
#include <optional>

#include "app/WyColorScheme.h"

class TAppearance : public QObject {
  Q_OBJECT

 public:
  // Applies the desktop's scheme to the running QApplication at once.
  explicit TAppearance(QObject* parent = nullptr);

  bool Dark() const { return FDark; }

  // True when `palette` shows light text on a dark window.
  static bool IsDarkPalette(const QPalette& palette);
  // Fusion's palette for a dark scheme.
  static QPalette DarkPalette();

 protected:
  // Shown windows get the title bar of the scheme.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply();
  void UseStyle(const QString& name, std::optional<QPalette> palette);

  TColorSchemeWatcher FWatcher;
  QString FThemeStyle;     // the style Qt chose at start
  QPalette FThemePalette;  // the platform theme's palette at start
  bool FDark = false;
};
