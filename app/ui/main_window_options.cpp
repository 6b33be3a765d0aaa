// The page "&Options & Convert": the rules that keep the edits and the two modes
// in step with the radios, and the store folder.

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "app/conversion_sizes.h"
#include "app/output_naming.h"
#include "app/ui/main_window.h"
#include "app/ui/store_folder_dialog.h"
#include "platform/qt/desktop_services.h"
#include "platform/qt/edits.h"
#include "platform/qt/native_paths.h"

// Each checked radio sets the three edits' enabled state and ResizeMode. Focus moves only when the
// options page (index 1) is current, so a call made while the list page shows leaves focus where
// it is.
void TFrUtama::UpdateResizeControls() {
  if (rbrzno->isChecked()) {
    edperc->setEnabled(false);
    edmaimwd->setEnabled(false);
    edmaimht->setEnabled(false);
    ResizeMode = rmNone;
  }
  if (rbrzperc->isChecked()) {
    edperc->setEnabled(true);
    edmaimwd->setEnabled(false);
    edmaimht->setEnabled(false);
    if (step->currentIndex() == 1) edperc->setFocus();
    ResizeMode = rmPercentage;
  }
  if (rbrzpx->isChecked()) {
    edperc->setEnabled(false);
    edmaimwd->setEnabled(true);
    edmaimht->setEnabled(true);
    if (step->currentIndex() == 1) edmaimwd->setFocus();
    ResizeMode = rmPixels;
  }
}

// The prefix and suffix edits are enabled only for autonumbering. Both other modes disable them.
void TFrUtama::UpdateNamingControls() {
  if (rbnamedef->isChecked()) {
    edautopre->setEnabled(false);
    edautosuf->setEnabled(false);
    NamingMode = NamingTranslatePath;
  }
  if (rbnameauto->isChecked()) {
    edautopre->setEnabled(true);
    edautosuf->setEnabled(true);
    if (step->currentIndex() == 1) edautopre->setFocus();
    NamingMode = NamingAutonumber;
  }
  if (rbgroup->isChecked()) {
    edautopre->setEnabled(false);
    edautosuf->setEnabled(false);
    NamingMode = NamingSubFolderByPath;
  }
}

void TFrUtama::rbrznoClick() { UpdateResizeControls(); }
void TFrUtama::rbrzpercClick() { UpdateResizeControls(); }
void TFrUtama::rbrzpxClick() { UpdateResizeControls(); }
void TFrUtama::rbnamedefClick() { UpdateNamingControls(); }
void TFrUtama::rbnameautoClick() { UpdateNamingControls(); }

// Each showing refreshes both modes from the radios and switches off the drops that pgaddsrcShow
// allowed.
void TFrUtama::pgoptionsShow() {
  UpdateResizeControls();
  UpdateNamingControls();
  setAcceptDrops(false);
}

void TFrUtama::tbrjpgqChange() { lbqjpg->setText(QString::number(tbrjpgq->value())); }

namespace {
// This is the edit's dynamic property that holds the store folder's file system bytes beside its
// text.
const char* const PathProperty = "nativePath";
}

void TFrUtama::btn1Click() {
  if (!edprfolder->text().isEmpty()) OpenFolderInFileManager(StoreFolderPath());
}

// An empty text leaves StoreDir as it was, so clearing the edit keeps the last folder.
void TFrUtama::edprfolderChange() {
  if (!edprfolder->text().isEmpty()) StoreDir = StoreFolderPath();
}

void TFrUtama::SetStoreFolderPath(const std::string& path) {
  // The bytes go first: the text's change handler reads them.
  edprfolder->setProperty(PathProperty, QByteArray::fromStdString(path));
  edprfolder->setText(ShownPath(path));
}

// The stored bytes are used only while their shown form still equals the edit's text. For example,
// after the text is changed by hand, the text itself is encoded for the file system.
std::string TFrUtama::StoreFolderPath() const {
  const QByteArray path = edprfolder->property(PathProperty).toByteArray();
  const QString text = edprfolder->text();
  if (!path.isEmpty() && ShownPath(path.toStdString()) == text) return path.toStdString();
  return QFile::encodeName(text).toStdString();
}

// The dialog opens at StoreDir. Its SetStoreFolderText callback comes back through
// SetStoreFolderPath.
void TFrUtama::btnprjdirClick() {
  dlgselfolder->SetSelectedPath(ShownPath(StoreDir));
  dlgselfolder->exec();
}
