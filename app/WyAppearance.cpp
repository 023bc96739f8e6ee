#include "app/WyAppearance.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QWidget>

namespace {

const QString FusionStyle = QStringLiteral("fusion");

}  // namespace

// Qt's dark Fusion colours; disabled text stays readable on the window.
QPalette TAppearance::DarkPalette() {
  const QColor window(53, 53, 53);
  const QColor base(35, 35, 35);
  const QColor text(240, 240, 240);
  const QColor disabled_text(150, 150, 150);
  const QColor highlight(42, 130, 218);
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::ToolTipBase, base);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, disabled_text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, window);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, Qt::red);
  palette.setColor(QPalette::Light, window.lighter(150));
  palette.setColor(QPalette::Midlight, window.lighter(125));
  palette.setColor(QPalette::Mid, window.darker(120));
  palette.setColor(QPalette::Dark, window.darker(150));
  palette.setColor(QPalette::Shadow, Qt::black);
  palette.setColor(QPalette::Link, highlight.lighter(130));
  palette.setColor(QPalette::LinkVisited, highlight.lighter(110));
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, disabled_text);
  }
  palette.setColor(QPalette::Disabled, QPalette::Highlight, window.lighter(130));
  return palette;
}

TAppearance::TAppearance(QObject* parent)
    : QObject(parent),
      FThemeStyle(QApplication::style()->name()),
      FThemePalette(QGuiApplication::palette()) {
  connect(&FWatcher, &TColorSchemeWatcher::Changed, this, &TAppearance::Apply);
  qApp->installEventFilter(this);
  Apply();
}

bool TAppearance::IsDarkPalette(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() <
         palette.color(QPalette::WindowText).lightness();
}

void TAppearance::Apply() {
  const bool theme_dark = IsDarkPalette(FThemePalette);
  switch (FWatcher.Scheme()) {
    case TColorScheme::csDark:
      FDark = true;
      break;
    case TColorScheme::csLight:
      FDark = false;
      break;
    case TColorScheme::csNoPreference:
      FDark = theme_dark;
      break;
  }
  if (FDark == theme_dark)
    UseStyle(FThemeStyle, FThemePalette);
  else if (FDark)
    UseStyle(FusionStyle, DarkPalette());
  else
    UseStyle(FusionStyle, {});
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->testAttribute(Qt::WA_WState_Created))
      TColorSchemeWatcher::SetTitleBarDark(*window, FDark);
  }
}

// `palette` empty: the style's own.
void TAppearance::UseStyle(const QString& name, std::optional<QPalette> palette) {
  if (QApplication::style()->name() != name)
    QApplication::setStyle(name);
  const QPalette wanted = palette ? *palette : QApplication::style()->standardPalette();
  if (QApplication::palette() != wanted)
    QApplication::setPalette(wanted);
}

bool TAppearance::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->isWindow())
      TColorSchemeWatcher::SetTitleBarDark(*widget, FDark);
  }
  return QObject::eventFilter(watched, event);
}
