/*
 * Runs the folder-picking dialog and hands the chosen folder to the main window. The constructor
 * builds the shared frame, adds the two buttons and wires the tree's Change signal. dlgtreewChange
 * mirrors the selection into the label and enables Ok only for a non-empty path. Ok hides the
 * dialog, asks for a repaint, passes the path to AddFolderFiles and closes; a std::exception from
 * these calls is shown over the parent instead of leaving the slot.
 */
#include "app/ui/source_folder_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <exception>

#include "platform/qt/gradient_panel.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/shell_tree.h"

Tdlgfolder::Tdlgfolder(QWidget* parent) : QDialog(parent) {
  frame_ = BuildFolderDialogFrame(this, "dlgfolder", "Select Folder", "dlgtreew", QPoint(6, 11));
  dlgtreew = frame_.tree;
  btOk = MakeFolderDialogButton(frame_.pn4, "btOk", "&Ok", QPoint(137, 8), QSize(75, 25));
  btCanc = MakeFolderDialogButton(frame_.pn4, "btCanc", "&Cancel", QPoint(242, 8), QSize(75, 25));
  connect(dlgtreew, &TJqShellTree::Change, this, &Tdlgfolder::dlgtreewChange);
  connect(btOk, &QPushButton::clicked, this, &Tdlgfolder::btOkClick);
  connect(btCanc, &QPushButton::clicked, this, &Tdlgfolder::btCancClick);
  // Places the buttons once before any resize event, using the panel widths as built.
  FormResize();
}

void Tdlgfolder::SetSelectedPath(const QString& path) { dlgtreew->SetSelectedPath(path); }
QString Tdlgfolder::SelectedPath() const { return dlgtreew->SelectedPath(); }

void Tdlgfolder::dlgtreewChange() {
  const QString path = dlgtreew->SelectedPath();
  frame_.lbseleted->setText(path);
  btOk->setEnabled(!path.isEmpty());
}

void Tdlgfolder::btOkClick() {
  try {
    hide();
    // Both callbacks are optional: an unset one is skipped and the dialog still closes.
    if (RepaintMain) RepaintMain();
    const QString path = dlgtreew->SelectedPath();
    if (AddFolderFiles) AddFolderFiles(path);
    close();
  } catch (const std::exception& error) {
    ShowException(error, parentWidget());
  }
}

void Tdlgfolder::btCancClick() { close(); }

void Tdlgfolder::FormResize() {
  const int width = frame_.pn4->width();
  btCanc->move(width - btCanc->width() - 25, btCanc->y());
  // Example: with pn4 600 wide and both buttons 75 wide, Cancel goes to x 500 and Ok to 600 - 75 -
  // 75 - 55 = 395, so Ok ends at 470, 30 pixels short of Cancel.
  btOk->move(width - btCanc->width() - btOk->width() - 55, btOk->y());
  frame_.lbseleted->resize(frame_.pn1->width() - 20, frame_.lbseleted->height());
}

void Tdlgfolder::showEvent(QShowEvent* event) {
  // Only the first showing centres the dialog over its parent; later showings keep wherever it was
  // left.
  if (!placed_) {
    placed_ = true;
    PlaceOverParent(this);
  }
  QDialog::showEvent(event);
}

void Tdlgfolder::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The frame's panels must be docked to the new size before FormResize reads the widths of pn4
  // and pn1.
  DockFolderDialogFrame(frame_, size());
  FormResize();
}

void Tdlgfolder::keyPressEvent(QKeyEvent* event) {
  // No button has the cancel role: Esc leaves the dialog open.
  if (event->matches(QKeySequence::Cancel)) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}
