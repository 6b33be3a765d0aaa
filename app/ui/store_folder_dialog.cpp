/*
 * Runs the dialog for picking the store folder, where a new folder can also be made in the tree.
 * Ok and New Folder start disabled and follow the selection through dlgtreeChange. Ok reports the
 * chosen path through SetStoreFolderText, then calls UpdateStatus, then closes. A std::exception
 * from these callbacks or from making a folder is shown over this dialog; because close is then
 * never reached, the dialog stays open for another choice.
 */
#include "app/ui/store_folder_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <exception>

#include "platform/qt/gradient_panel.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/shell_tree.h"

Tdlgselfolder::Tdlgselfolder(QWidget* parent) : QDialog(parent) {
  frame_ = BuildFolderDialogFrame(this, "dlgselfolder", "Select Store Folder", "dlgtree", QPoint(5, 8));
  dlgtree = frame_.tree;
  dlgtree->SetEditable(true);
  dlgtree->SetContextMenus(true);
  btnNew = MakeFolderDialogButton(frame_.pn4, "btnNew", "&New Folder", QPoint(5, 9), QSize(81, 25));
  btOk = MakeFolderDialogButton(frame_.pn4, "btOk", "&Ok", QPoint(167, 9), QSize(75, 25));
  btCanc = MakeFolderDialogButton(frame_.pn4, "btCanc", "&Cancel", QPoint(262, 9), QSize(75, 25));
  // Both buttons stay off until a Change brings a non-empty path, so Ok cannot report an empty
  // folder.
  btnNew->setEnabled(false);
  btOk->setEnabled(false);
  connect(dlgtree, &TJqShellTree::Change, this, &Tdlgselfolder::dlgtreeChange);
  connect(btnNew, &QPushButton::clicked, this, &Tdlgselfolder::btnNewClick);
  connect(btOk, &QPushButton::clicked, this, &Tdlgselfolder::btOkClick);
  connect(btCanc, &QPushButton::clicked, this, &Tdlgselfolder::btCancClick);
  FormResize();
}

void Tdlgselfolder::SetSelectedPath(const QString& path) { dlgtree->SetSelectedPath(path); }
QString Tdlgselfolder::SelectedPath() const { return dlgtree->SelectedPath(); }

void Tdlgselfolder::dlgtreeChange() {
  const QString path = dlgtree->SelectedPath();
  frame_.lbseleted->setText(path);
  btOk->setEnabled(!path.isEmpty());
  btnNew->setEnabled(!path.isEmpty());
}

void Tdlgselfolder::btnNewClick() {
  try {
    dlgtree->CreateNewFolder();
  } catch (const std::exception& error) {
    // The error is shown over this dialog rather than its parent, since this dialog stays up.
    ShowException(error, this);
  }
}

void Tdlgselfolder::btOkClick() {
  try {
    // Emptying the text first makes its change handler run even when the path
    // equals the text shown already.
    if (SetStoreFolderText) SetStoreFolderText(QString());
    const QString path = dlgtree->SelectedPath();
    if (SetStoreFolderText) SetStoreFolderText(path);
    if (UpdateStatus) UpdateStatus();
    close();
  } catch (const std::exception& error) {
    ShowException(error, this);
  }
}

void Tdlgselfolder::btCancClick() { close(); }

void Tdlgselfolder::FormResize() {
  const int width = frame_.pn4->width();
  btCanc->move(width - btCanc->width() - 5, btCanc->y());
  // Example: with pn4 600 wide, Cancel goes to 600 - 75 - 5 = 520 and Ok to 600 - 75 - 75 - 25 =
  // 425, so Ok ends at 500, 20 pixels short of Cancel.
  btOk->move(width - btCanc->width() - btOk->width() - 25, btOk->y());
  frame_.lbseleted->resize(frame_.pn1->width() - 20, frame_.lbseleted->height());
}

void Tdlgselfolder::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    PlaceOverParent(this);
  }
  QDialog::showEvent(event);
  // The tree is repainted on every showing, after the base class has handled the event, not only
  // on the first showing.
  dlgtree->Repaint();
}

void Tdlgselfolder::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  DockFolderDialogFrame(frame_, size());
  // Docking comes first so that FormResize reads the new widths of pn4 and pn1.
  FormResize();
}

void Tdlgselfolder::keyPressEvent(QKeyEvent* event) {
  // No button has the cancel role: Esc leaves the dialog open.
  if (event->matches(QKeySequence::Cancel)) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}
