#include <gtest/gtest.h>

#include <QApplication>

#include "app/ui/program.h"

// One QApplication for the whole test program, set up as the program sets up its
// own, on the offscreen platform unless the caller chose another (test discovery
// runs without CTest's environment).
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InitApplication();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
