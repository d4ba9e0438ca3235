// The Qt tests need a QApplication (and the Qt platform installed) before any test runs; they
// run on the offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>

#include "runtime/numbers.h"
#include "runtime/qt/qt_platform.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vorlo::setDecimalSeparator('.');
    vorlo::qt::QtPlatform platform;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
