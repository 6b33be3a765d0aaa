// The conversion job and the preview triggers of the main window.

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSlider>
#include <exception>
#include <optional>

#include "app/conversion.h"
#include "app/ui/main_window.h"
#include "app/ui/preview_window.h"
#include "platform/exceptions.h"
#include "platform/qt/data_grid.h"
#include "platform/qt/desktop_services.h"
#include "platform/qt/edits.h"
#include "platform/qt/gradient_panel.h"
#include "platform/qt/image_button.h"
#include "platform/qt/live_work.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/progress_bar.h"
#include "platform/qt/wait_cursor.h"

void TFrUtama::btngoClick() {
  // A number still being typed counts as it is shown after leaving its edit (the
  // start button takes no focus, so the edit is not left).
  for (TSpinEdit* edit : {edperc, edmaimwd, edmaimht}) edit->interpretText();
  const std::string storeFolder = StoreFolderPath();
  TNamingOptions naming;
  naming.Prefix = edautopre->text().toStdString();
  naming.Suffix = edautosuf->text().toStdString();
  const int32_t quality = tbrjpgq->value();
  const int32_t count = filis->RowCount();

  // The job state: the progress panel in place of the start button, shown before
  // the first row starts, and the hourglass.
  btngo->hide();
  pnpg->show();
  gbconv->repaint();
  std::optional<TWaitCursor> hourglass(std::in_place);
  auto leaveJobState = [&] {
    repaint();
    pnpg->hide();
    btngo->show();
    hourglass.reset();
  };

  try {
    for (int32_t i = 0; i < count; ++i) {
      CurrentFile = filis->CellPath(PathColumnName, i);
      TJobOptions options;
      options.StoreFolder = storeFolder;
      options.Naming = naming;
      options.Naming.NamingMode = NamingMode;
      options.Naming.CaseOption = cbcase->currentIndex();
      options.Naming.SpacesOption = cbspace->currentIndex();
      options.Resize = {ResizeMode, edperc->value(), edmaimwd->value(), edmaimht->value()};
      options.Quality = quality;
      // The windows stay painted and answer the window manager while the row
      // runs; what the user does meanwhile is dropped, so the job goes on from
      // exactly the state it started in.
      WithPlatformOutOfMemory([&] {
        RunWithLiveWindows([&path = CurrentFile, &options, i, count] { ConvertRow(path, i, count, options); });
      });
      pbgo->SetPercent(JobProgress(i, count));
    }
  } catch (const std::exception& error) {
    leaveJobState();
    ShowException(error, this);
    return;
  }

  if (AskYesNo("Job finished!\rDo you want to explore the store folder now?", this))
    OpenFolderInFileManager(StoreFolderPath());
  leaveJobState();
}

void TFrUtama::filisCellClick() {
  if (filis->SelectedColumn() == 0) prev->ShowPreview();
}

void TFrUtama::filisCellDblClick() { prev->ShowPreview(); }

void TFrUtama::PreviewImage1Click() { prev->ShowPreview(); }

std::string TFrUtama::SelectedPath() const { return filis->CellPath(PathColumnName, filis->SelectedRow()); }
