// The window tests share one QApplication, made before any test runs; they draw offscreen.

#include <gtest/gtest.h>
#include <QApplication>

#include "translations/WyTranslation.h"

int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  WyInstallTranslations(app);
  return RUN_ALL_TESTS();
}
