#include "app/ui/program.h"

#include <QApplication>
#include <memory>

#include "app/ui/main_window.h"
#include "platform/image_readers.h"
#include "psd/file_formats.h"
#include "platform/qt/app_hints.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/single_instance.h"

TProgramUnits::TProgramUnits() {
  RegisterPlatformPictureFormats();
  InstallFileFormats();
}

TProgramUnits::~TProgramUnits() { UninstallFileFormats(); }

int RunProgram(int argc, char** argv) {
  TProgramUnits units;
  QApplication app(argc, argv);
  QApplication::setApplicationName("Vantrell");
  QApplication::setApplicationDisplayName("Vantrell");

  // The main window is read first; the single-instance check is the last step of
  // reading it, so a later start never runs FormCreate and never shows a window.
  auto FrUtama = std::make_unique<TFrUtama>();
  if (!FrUtama->wrncOnlyOnce->Check(QCoreApplication::applicationFilePath(), QCoreApplication::arguments()))
    return 0;
  FrUtama->FormCreate();
  FrUtama->CreateForms();
  FrUtama->show();
  const int result = QApplication::exec();
  // Destroying the main window writes its placement; its children, the other
  // forms, go with it, and the single-instance lock is released.
  FrUtama.reset();
  return result;
}
