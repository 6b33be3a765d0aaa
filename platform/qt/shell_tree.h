#pragma once
// TJqShellTree: a folder tree rooted at the desktop, over Qt's file-system model.
// Its one top-level node, the computer, has no file-system path; below it hang
// the home folder (read when the tree is built; left out when it is missing or
// is "/" itself), then the file-system roots. Folders only, hidden (dot)
// folders left out, changes made elsewhere followed through the model's watcher.

#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QTreeView>
#include <functional>

class QMenu;
class TRenameDelegate;
class TShellTreeModel;

// Longest path the tree hands out, in characters; a longer one reads as no path.
inline constexpr int MaxShellPath = 260;

// The names tried for a new folder, in order: "New Folder", "New Folder (2)" ..
// "New Folder (50)", "fldr", "fldr2" .. "fldr50".
QStringList NewFolderNames();
// The first of NewFolderNames() that is not taken; the last one when all are
// taken, so that creating it fails with the system's own reason.
QString NewFolderName(const std::function<bool(const QString& name)>& taken);
// The warning shown when a folder cannot be created.
QString CreateFolderWarning(const QString& systemError, const QString& folderName);
// The path as the tree hands it out: native separators, empty when too long.
QString ShellPathText(const QString& filePath);

class TJqShellTree : public QTreeView {
  Q_OBJECT

 public:
  explicit TJqShellTree(QWidget* parent = nullptr);
  ~TJqShellTree() override;

  // The file-system path of the selected folder; empty for the computer node, for
  // a path longer than MaxShellPath and when nothing is selected.
  QString SelectedPath() const;
  // Selects the folder, opening its parents. A folder that no longer exists
  // selects its nearest existing parent; an empty path leaves the selection alone.
  void SetSelectedPath(const QString& path);

  // In-place renaming of folder names (off by default).
  void SetEditable(bool editable);
  bool Editable() const { return editable_; }
  // The small folder menu on a right click: "&Open" and "Re&name" (off by default).
  void SetContextMenus(bool enabled) { contextMenus_ = enabled; }
  bool ContextMenus() const { return contextMenus_; }

  // Drops an open edit, then creates the first free name of NewFolderNames() in
  // the selected folder, opens the folder and starts editing the new name; the
  // selection stays where it is. A failure shows CreateFolderWarning. Returns the
  // new folder's path, or empty.
  QString CreateNewFolder();
  void Repaint();
  // An in-place editor is open.
  bool Editing() const { return state() == EditingState; }
  // Closes an open in-place editor without renaming anything. Editing ends so too
  // when the focus moves to a control outside the tree and when the tree is
  // hidden; Enter or a click elsewhere in the tree renames the folder.
  void DiscardEdit();

  // The folder menu for the node at index, or nullptr where none is offered.
  // The caller owns the menu.
  QMenu* ContextMenuFor(const QModelIndex& index);

  // The path of a node, before the length rule; empty for the computer node.
  QString FilePath(const QModelIndex& index) const;
  // The node of a path that the model knows or can find on disk (invalid if none):
  // in the home folder's branch for the home folder and what lies below it.
  QModelIndex IndexOf(const QString& path) const;
  QModelIndex ComputerIndex() const;

  // Test seam: receives the folder-creation warning instead of a message box.
  std::function<void(const QString& text)> WarningHook;

 signals:
  // Raised at once whenever the selection moves, and when a rename moves the
  // selected folder's path.
  void Change();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void ShowWarning(const QString& text);
  // Keeps a folder chosen by SetSelectedPath in view while its parents are still
  // being read and sorted, until the user takes over.
  void KeepInView(const QModelIndex& index);
  void StopKeepingInView() { keepInView_ = QPersistentModelIndex(); }

  QPersistentModelIndex keepInView_;
  QTimer keepInViewTimer_;

  TShellTreeModel* model_;
  TRenameDelegate* delegate_;
  bool editable_ = false;
  bool contextMenus_ = false;
};
