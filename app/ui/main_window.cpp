#include "app/ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>

#include "app/settings_folder.h"
#include "app/ui/about_box.h"
#include "app/ui/preview_window.h"
#include "app/ui/source_folder_dialog.h"
#include "app/ui/store_folder_dialog.h"
#include "platform/qt/app_hints.h"
#include "platform/qt/data_grid.h"
#include "platform/qt/gradient_panel.h"
#include "platform/qt/image_button.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/native_paths.h"

TFrUtama::~TFrUtama() {
  if (shown_) {
    try {
      SavePlacement();
    } catch (const std::exception&) {
      // The placement is a convenience; a failed write must not stop the end.
    }
  }
}

void TFrUtama::CreateForms() {
  dlgfolder = new Tdlgfolder(this);
  dlgfolder->RepaintMain = [this] { repaint(); };
  // The trees show Qt's text; the folder's bytes are looked up on disk.
  dlgfolder->AddFolderFiles = [this](const QString& folder) { AddFolderFiles(NativePath(folder)); };
  infoform = new Tinfoform(this);
  prev = new Tprev(this);
  prev->SelectedPath = [this] { return SelectedPath(); };
  dlgselfolder = new Tdlgselfolder(this);
  dlgselfolder->SetStoreFolderText = [this](const QString& text) { SetStoreFolderPath(NativePath(text)); };
  dlgselfolder->UpdateStatus = [this] { UpdateStatus(); };
}

// ---- start, showing, closing -------------------------------------------------

void TFrUtama::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_ || event->spontaneous()) return;
  shown_ = true;
  // The active page's show handler has run with the children's show events. An
  // error of the restore or of the show handler goes to the error box, and the
  // window shows all the same, with the values it has.
  try {
    RestorePlacement();
  } catch (const std::exception& error) {
    ShowException(error, this);
  }
  try {
    FormShow();
  } catch (const std::exception& error) {
    ShowException(error, this);
  }
}

void TFrUtama::FormShow() {
  LoadSettings();
  UpdateStatus();
}

void TFrUtama::closeEvent(QCloseEvent* event) {
  if (FormClose())
    event->accept();
  else
    event->ignore();
}

bool TFrUtama::FormClose() {
  if (!AskYesNo("Exit the application now?", this)) return false;
  try {
    SaveSettings();
  } catch (const std::exception& error) {
    ShowException(error, this);
    return false;
  }
  QCoreApplication::quit();
  return true;
}

// ---- placement ------------------------------------------------------------------

void TFrUtama::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

bool TFrUtama::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && !static_cast<QShowEvent*>(event)->spontaneous()) {
    if (watched == pgaddsrc) pgaddsrcShow();
    if (watched == pgoptions) pgoptionsShow();
  }
  // The pages are laid out only while they show, so the placement follows their containers too.
  if (event->type() == QEvent::Resize && watched != pgaddsrc && watched != pgoptions) FormResize();
  return QWidget::eventFilter(watched, event);
}

void TFrUtama::FormResize() {
  btnjq->move(frameGeometry().width() - btnjq->width() - 17, btnjq->y());
  pntoolsorce->move(zbv1tab1->contentsRect().width() - pntoolsorce->width() - 25, pntoolsorce->y());
  const QRect inner = pncontainer->contentsRect();
  pnempty->move(inner.width() / 2 - pnempty->width() / 2, inner.height() / 2 - pnempty->height() / 2);
  filis->setColumnWidth(TGridModel::TextColumn,
                        filis->viewport()->width() - filis->columnWidth(TGridModel::NumColumn) - 25);
  pnsett->move(pnbt->contentsRect().width() / 2 - pnsett->width() / 2,
               pnbt->contentsRect().height() / 2 - pnsett->height() / 2);
  tbrjpgqChange();
}

// ---- toolbar -----------------------------------------------------------------

void TFrUtama::btnGotoListClick() { step->setCurrentIndex(0); }

void TFrUtama::btnGotoConvertClick() { step->setCurrentIndex(1); }

void TFrUtama::btnbtcloseClick() { close(); }

void TFrUtama::btnjqClick() {
  if (infoform) infoform->exec();
}

// ---- drops ---------------------------------------------------------------------

std::vector<std::string> DroppedNames(const QMimeData* data) {
  std::vector<std::string> names;
  if (!data) return names;
  for (const QUrl& url : data->urls()) {
    std::string name = NativeLocalFile(url);
    // A folder may come with a trailing separator; its name is the folder's own.
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

void TFrUtama::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TFrUtama::dragMoveEvent(QDragMoveEvent* event) {
  if (DropsAccepted() && !DroppedNames(event->mimeData()).empty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TFrUtama::dropEvent(QDropEvent* event) {
  const std::vector<std::string> names = DroppedNames(event->mimeData());
  if (!DropsAccepted() || names.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  try {
    HandleDroppedFiles(names);
  } catch (const std::exception& error) {
    ShowException(error, this);
  }
}

void TFrUtama::FormCreate() {
  SetHintColor(QColor(255, 248, 153));
  SetHintPause(200);
  UpdateStatus();
  CreateApplicationDataFolder();
  SettingsDir = PrepareSettingsDir();
  try {
    WriteInitEntry(SettingsDir);
  } catch (const std::exception& error) {
    // The start goes on; LoadSettings then yields the defaults.
    ShowException(error, this);
  }
}
