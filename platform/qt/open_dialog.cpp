#include "platform/qt/open_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <sys/stat.h>

#include "platform/file_paths.h"
#include "platform/qt/native_paths.h"

TOpenDialog::TOpenDialog(QWidget* parent, const QString& caption) : QFileDialog(parent, caption) {}

std::vector<std::string> TOpenDialog::NativeSelectedFiles() const {
  std::vector<std::string> files;
  for (const QString& file : selectedFiles()) files.push_back(NativePath(file));
  return files;
}

void TOpenDialog::accept() {
  const QStringList shown = selectedFiles();
  const std::vector<std::string> files = NativeSelectedFiles();
  bool spelt = true;  // every file is named by Qt's text as it stands
  bool found = !files.empty();
  for (size_t i = 0; i < files.size(); ++i) {
    spelt = spelt && QFile::encodeName(shown[static_cast<qsizetype>(i)]).toStdString() == files[i];
    struct stat st {};
    found = found && !HoldsNul(files[i]) && ::stat(files[i].c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  }
  // Qt's own rules (folders opened, missing names reported) wherever Qt can see
  // the files; names it cannot spell are taken when they name existing files.
  if (spelt || !found || (fileMode() != ExistingFiles && fileMode() != ExistingFile)) {
    QFileDialog::accept();
    return;
  }
  QDialog::accept();
}

void TOpenDialog::done(int result) {
  // Enter taken by the name edit while its completion list shows leaves the
  // list up over the window below, where it would take the user's next click.
  for (QCompleter* completer : findChildren<QCompleter*>())
    if (completer->popup()) completer->popup()->hide();
  QFileDialog::done(result);
}
