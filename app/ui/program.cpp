#include "app/ui/program.h"

#include <QApplication>
#include <QSettings>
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

void InitApplication() {
  QApplication::setApplicationName("Vantrell");
  // Qt's widgets keep state of their own (the file dialog its visited folders)
  // in a QtProject.conf of the user's configuration folder, written when the
  // dialog goes. The program keeps only its own settings: that state lives for
  // the run, in a folder that cannot be made ("/dev/null" is no folder), so Qt
  // writes nothing and keeps what it wanted to write in memory.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, "/dev/null/nowhere");
}

void StartMainWindow(TFrUtama& window) {
  window.FormCreate();
  window.CreateForms();
  window.show();
}

int RunProgram(int argc, char** argv) {
  TProgramUnits units;
  // The command line as the system gave it, before Qt takes its own options out;
  // Qt's decoded copies would lose a file name that is not UTF-8.
  QByteArrayList commandLine;
  for (int i = 0; i < argc; ++i) commandLine << QByteArray(argv[i]);
  QApplication app(argc, argv);
  InitApplication();

  // The main window is read first; the single-instance check is the last step of
  // reading it, so a later start never runs FormCreate and never shows a window.
  auto FrUtama = std::make_unique<TFrUtama>();
  if (!FrUtama->wrncOnlyOnce->Check(QCoreApplication::applicationFilePath(), commandLine)) return 0;
  StartMainWindow(*FrUtama);
  const int result = QApplication::exec();
  // Destroying the main window writes its placement; its children, the other
  // forms, go with it, and the single-instance lock is released.
  FrUtama.reset();
  return result;
}
