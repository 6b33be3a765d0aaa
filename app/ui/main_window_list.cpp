// The page "&Add PSD": the file list, its ways in and out, and the status texts.

#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "app/source_list.h"
#include "app/ui/main_window.h"
#include "app/ui/source_folder_dialog.h"
#include "platform/qt/data_grid.h"
#include "platform/qt/image_button.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/native_paths.h"
#include "platform/qt/open_dialog.h"
#include "platform/qt/popup_menu.h"
#include "platform/qt/progress_bar.h"
#include "platform/qt/wait_cursor.h"

// Everything here is derived from two facts: the row count and whether the store edit is empty.
// For example, 3 rows with an empty store folder give ReadyToConvert false and a disabled start
// button. 0 rows show the empty label and turn off the context menu's popup. The add progress goes
// back to 0 each time.
void TFrUtama::UpdateStatus() {
  const int rows = filis->RowCount();
  const bool storeEmpty = edprfolder->text().isEmpty();
  sabar1->setText(QString::fromStdString(CountText(rows)));
  sabar2->setText(QString::fromStdString(ReadinessText(rows, storeEmpty)));
  ReadyToConvert = rows > 0 && !storeEmpty;
  pnempty->setVisible(rows == 0);
  pmgrid->AutoPopup = rows > 0;
  btngo->setEnabled(ReadyToConvert);
  pbaddproggress->SetPercent(0);
}

// This is a linear scan per call, so adding n names to r rows costs about n×r comparisons. Paths
// that differ only in letter case or separators both stay listed.
bool TFrUtama::IsListed(const std::string& path) const {
  for (int row = 0; row < filis->RowCount(); ++row)
    if (filis->CellPath(PathColumnName, row) == path) return true;
  return false;
}

void TFrUtama::AppendPath(const std::string& path) {
  filis->AppendRows(1);
  filis->SetCellPath(PathColumnName, filis->RowCount() - 1, path);
}

// The window is repainted and the bar shown at once, since the adding loop that follows does not
// return to the event loop until it ends.
void TFrUtama::BeginAdding() {
  repaint();
  pbaddproggress->show();
  pbaddproggress->repaint();
}

// UpdateStatus has already set the bar back to 0 before it is hidden, so the next showing starts
// empty.
void TFrUtama::EndAdding() {
  UpdateStatus();
  pbaddproggress->hide();
}

// Drops are switched on only here and switched off by pgoptionsShow, so files can be dropped only
// while the list page shows.
void TFrUtama::pgaddsrcShow() { setAcceptDrops(true); }

void TFrUtama::HandleDroppedFiles(const QStringList& names) {
  std::vector<std::string> paths;
  for (const QString& name : names) paths.push_back(QFile::encodeName(name).toStdString());
  HandleDroppedFiles(paths);
}

void TFrUtama::HandleDroppedFiles(const std::vector<std::string>& names) {
  const int n = static_cast<int>(names.size());
  BeginAdding();
  {
    TWaitCursor hourglass;
    for (int i = 0; i < n; ++i) {
      const std::string& name = names[static_cast<size_t>(i)];
      // Skipped names still count in the position, so progress is i+1 of n. For example, with 4
      // names where the third is appended, the bar gets ListProgressPercent(3, 4).
      if (IsListed(name)) continue;
      if (!HasPsdExtension(name)) continue;
      AppendPath(name);
      pbaddproggress->SetPercent(ListProgressPercent(i + 1, n));
    }
  }
  EndAdding();
}

// Clearing the selection stops the previous choice from being offered again. The dialog starts in
// OpenDir, which follows the folder of the last newly listed file.
void TFrUtama::btaddfilesClick() {
  ofi->setDirectory(ShownPath(OpenDir));
  ofi->selectFile({});
  if (ofi->exec() != QDialog::Accepted) return;
  const std::vector<std::string> files = ofi->NativeSelectedFiles();
  const int n = static_cast<int>(files.size());
  BeginAdding();
  {
    TWaitCursor hourglass;
    for (int i = 0; i < n; ++i) {
      const std::string& file = files[static_cast<size_t>(i)];
      if (!IsListed(file)) {
        OpenDir = FileFolder(file);
        AppendPath(file);
      }
      // Progress moves for every chosen file, duplicates included, so the bar reaches n of n.
      pbaddproggress->SetPercent(ListProgressPercent(i + 1, n));
    }
    filis->SelectRow(filis->RowCount() - 1);
    filis->setFocus();
  }
  EndAdding();
}

void TFrUtama::btaddfolderClick() {
  dlgfolder->SetSelectedPath(ShownPath(AddDir));
  dlgfolder->exec();
}

// Comes from the folder dialog's AddFolderFiles callback. AddDir is kept so the next browse starts
// there. Every path the scan returns is appended without another IsListed check, so leaving out
// listed paths rests on the predicate passed in.
void TFrUtama::AddFolderFiles(const std::string& path) {
  AddDir = path;
  const std::vector<std::string> found = ScanFolderForPsd(path, [this](const std::string& p) { return IsListed(p); });
  {
    TWaitCursor hourglass;
    pbaddproggress->show();
    pbaddproggress->repaint();
    const int m = static_cast<int>(found.size());
    for (int k = 0; k < m; ++k) {
      AppendPath(found[static_cast<size_t>(k)]);
      pbaddproggress->SetPercent(ListProgressPercent(k + 1, m));
    }
    filis->repaint();
    filis->SelectRow(filis->RowCount() - 1);
    filis->setFocus();
  }
  EndAdding();
}

void TFrUtama::btdeleteselClick() {
  if (filis->RowCount() == 0) return;
  if (!AskYesNo("Are you sure want to remove selected items from list?", this)) return;
  // Every mark is taken before the first row goes.
  for (int row = 0; row < filis->RowCount(); ++row)
    filis->SetCellBoolean(CheckColumnName, row, filis->CellSelected(TGridModel::CheckColumn, row));
  // The row index advances only past a kept row, because DeleteRow shifts later rows up. For
  // example, with rows A and B marked and C not, row 0 is deleted twice and then C at row 0 is
  // kept.
  int row = 0;
  while (row < filis->RowCount()) {
    if (filis->CellBoolean(CheckColumnName, row))
      filis->DeleteRow(row);
    else
      ++row;
  }
  UpdateStatus();
}

void TFrUtama::RemovefromList1Click() { btdeleteselClick(); }

void TFrUtama::btdeleteallClick() {
  if (filis->RowCount() == 0) return;
  if (!AskYesNo("Are you sure want to delete all items ?", this)) return;
  filis->ClearRows();
  UpdateStatus();
}

// UpdateStatus sets AutoPopup from the same row count that hides pnempty, so both ways agree.
void TFrUtama::filisContextPopup() { pmgrid->AutoPopup = !pnempty->isVisible(); }
