#include "platform/qt/shell_tree.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QWheelEvent>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/qt/native_paths.h"

QStringList NewFolderNames() {
  QStringList names{"New Folder"};
  for (int i = 2; i <= 50; ++i) names << QString("New Folder (%1)").arg(i);
  names << "fldr";
  for (int i = 2; i <= 50; ++i) names << QString("fldr%1").arg(i);
  return names;
}

QString NewFolderName(const std::function<bool(const QString& name)>& taken) {
  const QStringList names = NewFolderNames();
  for (const QString& name : names)
    if (!taken(name)) return name;
  return names.back();
}

QString CreateFolderWarning(const QString& systemError, const QString& folderName) {
  return QString("Unable to create the folder '%2'\n\n%1").arg(systemError, folderName);
}

QString ShellPathText(const QString& filePath) {
  if (filePath.size() > MaxShellPath) return {};
  return QDir::toNativeSeparators(filePath);
}

namespace {

std::filesystem::path ToFsPath(const QString& path) {
#ifdef _WIN32
  return std::filesystem::path(path.toStdWString());
#else
  return std::filesystem::path(NativePath(path));
#endif
}

QString CleanAbsolute(const QString& path) {
  return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

bool IsUnder(const QString& path, const QString& folder) {
  return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

// The file-system model with its index factory open to the tree's model, which
// carries source indexes by their node pointer.
class TFolderModel : public QFileSystemModel {
 public:
  using QFileSystemModel::QFileSystemModel;
  QModelIndex MakeIndex(int row, void* node) const { return createIndex(row, 0, node); }
};

}  // namespace

// The node without a path, the computer, above two branches: the home folder,
// read by a file-system model of its own, then the file-system roots. One
// model cannot show one folder under two parents, and the home folder is also
// reachable from "/". An index carries its source node's pointer with the
// branch in the lowest bit (the nodes are heap objects, so that bit is free),
// and maps across in both directions without lookups; id 0 is the computer.
// One column: the folder name.
class TShellTreeModel : public QAbstractItemModel {
 public:
  enum Branch : quintptr { Roots = 0, Home = 1 };

  // homePath: the home folder, clean and absolute; no home branch when it is
  // not a folder or is "/" itself.
  TShellTreeModel(const QString& homePath, QObject* parent) : QAbstractItemModel(parent) {
    roots_ = MakeFolderModel();
    if (homePath != QDir::rootPath() && QDir::isAbsolutePath(homePath) && QFileInfo(homePath).isDir()) {
      home_ = MakeFolderModel();
      homePath_ = homePath;
      homeTop_ = home_->index(homePath);
      if (!homeTop_.isValid()) {
        delete home_;
        home_ = nullptr;
        homePath_.clear();
      } else {
        // Watching the folder above tells when the home folder itself goes.
        home_->fetchMore(homeTop_.parent());
      }
    }
    Forward(roots_, Roots);
    if (home_) Forward(home_, Home);
  }

  QModelIndex Computer() const { return createIndex(0, 0, quintptr(0)); }
  static bool IsComputer(const QModelIndex& index) { return index.isValid() && index.internalId() == 0; }
  static Branch BranchOf(const QModelIndex& index) { return Branch(index.internalId() & 1); }

  void SetReadOnly(bool readOnly) {
    roots_->setReadOnly(readOnly);
    if (home_) home_->setReadOnly(readOnly);
  }

  QString FilePath(const QModelIndex& index) const {
    if (!index.isValid() || IsComputer(index)) return {};
    return Model(BranchOf(index))->filePath(MapToSource(index));
  }

  // The node of a path: under the home folder in the home branch, elsewhere
  // among the roots. Invalid when the model neither knows nor finds it.
  QModelIndex Find(const QString& path) const {
    const QString clean = CleanAbsolute(path);
    return FindIn(clean, HasHome() && IsUnder(clean, homePath_) ? Home : Roots);
  }
  // The node of a path in the given branch; a path outside the home folder is
  // not in the home branch.
  QModelIndex FindIn(const QString& path, Branch branch) const {
    const QString clean = CleanAbsolute(path);
    if (branch == Home && !(HasHome() && IsUnder(clean, homePath_))) return {};
    return MapFromSource(Model(branch)->index(clean), branch);
  }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
    if (row < 0 || column != 0) return {};
    if (!parent.isValid()) return row == 0 ? Computer() : QModelIndex();
    if (IsComputer(parent)) {
      if (row < HomeRows()) return MapFromSource(homeTop_, Home);
      const QModelIndex root = roots_->index(row - HomeRows(), 0);
      return root.isValid() ? Make(row, root.internalPointer(), Roots) : QModelIndex();
    }
    const Branch branch = BranchOf(parent);
    const QModelIndex source = Model(branch)->index(row, 0, MapToSource(parent));
    return source.isValid() ? Make(row, source.internalPointer(), branch) : QModelIndex();
  }

  QModelIndex parent(const QModelIndex& child) const override {
    if (!child.isValid() || IsComputer(child)) return {};
    const Branch branch = BranchOf(child);
    const QModelIndex source = MapToSource(child);
    if (branch == Home && source == homeTop_) return Computer();
    const QModelIndex up = source.parent();
    if (!up.isValid()) return branch == Roots ? Computer() : QModelIndex();
    return MapFromSource(up, branch);
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    if (!parent.isValid()) return 1;
    if (IsComputer(parent)) return HomeRows() + roots_->rowCount();
    return Model(BranchOf(parent))->rowCount(MapToSource(parent));
  }
  int columnCount(const QModelIndex& = {}) const override { return 1; }
  bool hasChildren(const QModelIndex& parent = {}) const override {
    if (!parent.isValid() || IsComputer(parent)) return true;
    return Model(BranchOf(parent))->hasChildren(MapToSource(parent));
  }
  bool canFetchMore(const QModelIndex& parent) const override {
    if (!parent.isValid()) return false;
    if (IsComputer(parent)) return roots_->canFetchMore(QModelIndex());
    return Model(BranchOf(parent))->canFetchMore(MapToSource(parent));
  }
  void fetchMore(const QModelIndex& parent) override {
    if (!parent.isValid()) return;
    if (IsComputer(parent))
      roots_->fetchMore(QModelIndex());
    else
      Model(BranchOf(parent))->fetchMore(MapToSource(parent));
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (!IsComputer(index)) return Model(BranchOf(index))->data(MapToSource(index), role);
    if (role == Qt::DisplayRole) return QApplication::translate("TJqShellTree", "Computer");
    if (role == Qt::DecorationRole) return QFileIconProvider().icon(QFileIconProvider::Computer);
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (IsComputer(index)) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    Qt::ItemFlags flags =
        Model(BranchOf(index))->flags(MapToSource(index)) & ~(Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    // Renamed, the home folder would no longer be the home folder, in either branch.
    if ((flags & Qt::ItemIsEditable) && IsHomeFolder(index)) flags &= ~Qt::ItemIsEditable;
    return flags;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!(flags(index) & Qt::ItemIsEditable)) return false;
    if (!Model(BranchOf(index))->setData(MapToSource(index), value, role)) return false;
    if (Renamed) Renamed(index);
    return true;
  }

  // Called after a folder was renamed, with its node (which keeps its place).
  std::function<void(const QModelIndex& index)> Renamed;
  QModelIndex buddy(const QModelIndex& index) const override { return index; }

 private:
  // Both models start from the roots, so that a folder is read only once it is
  // opened: a reading already under way when a new folder is made would report
  // the folder without it and drop the new node, and its editor with it.
  TFolderModel* MakeFolderModel() {
    auto* model = new TFolderModel(this);
    model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    model->setReadOnly(true);
    model->setRootPath(QString());
    return model;
  }

  TFolderModel* Model(Branch branch) const { return branch == Home ? home_ : roots_; }
  bool HasHome() const { return homeTop_.isValid(); }
  // The home folder's row under the computer, while the folder is there.
  int HomeRows() const { return HasHome() ? 1 : 0; }

  bool IsHomeFolder(const QModelIndex& proxy) const {
    if (!HasHome()) return false;
    const QModelIndex source = MapToSource(proxy);
    return BranchOf(proxy) == Home ? source == homeTop_ : roots_->filePath(source) == homePath_;
  }

  QModelIndex Make(int row, void* node, Branch branch) const {
    Q_ASSERT((reinterpret_cast<quintptr>(node) & 1) == 0);
    return createIndex(row, 0, reinterpret_cast<quintptr>(node) | branch);
  }

  QModelIndex MapToSource(const QModelIndex& proxy) const {
    if (!proxy.isValid() || IsComputer(proxy)) return {};
    void* node = reinterpret_cast<void*>(proxy.internalId() & ~quintptr(1));
    if (BranchOf(proxy) == Home) {
      if (!home_) return {};
      if (homeTop_.isValid() && homeTop_.internalPointer() == node) return homeTop_;
      return home_->MakeIndex(proxy.row(), node);
    }
    const QModelIndex root = roots_->index(proxy.row() - HomeRows(), 0);
    if (root.isValid() && root.internalPointer() == node) return root;
    return roots_->MakeIndex(proxy.row(), node);
  }
  // Only for source indexes that the branch shows (Shows).
  QModelIndex MapFromSource(const QModelIndex& source, Branch branch) const {
    if (!source.isValid()) return {};
    int row = source.row();
    if (branch == Home && source == homeTop_)
      row = 0;
    else if (branch == Roots && !source.parent().isValid())
      row += HomeRows();
    return Make(row, source.internalPointer(), branch);
  }

  // The home model also holds the folders above the home folder; only the home
  // folder and what lies below it are shown.
  bool Shows(const QModelIndex& source, Branch branch) const {
    if (branch == Roots) return source.isValid();
    for (QModelIndex up = source; up.isValid(); up = up.parent())
      if (up == homeTop_) return true;
    return false;
  }
  // The proxy parent of rows under a source parent, and the rows' offset there;
  // invalid when the rows are not shown.
  QModelIndex ShownParent(const QModelIndex& sourceParent, Branch branch, int* offset) const {
    *offset = 0;
    if (branch == Roots && !sourceParent.isValid()) {
      *offset = HomeRows();
      return Computer();
    }
    return Shows(sourceParent, branch) ? MapFromSource(sourceParent, branch) : QModelIndex();
  }
  // Removing these rows takes the home folder away (itself or a folder above it).
  bool RemovesHome(const QModelIndex& sourceParent, int first, int last) const {
    for (QModelIndex up = homeTop_; up.isValid(); up = up.parent())
      if (up.parent() == sourceParent && up.row() >= first && up.row() <= last) return true;
    return false;
  }

  void Forward(TFolderModel* source, Branch branch) {
    Pending& pending = pending_[branch];
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this, branch, &pending](const QModelIndex& p, int first, int last) {
              int offset = 0;
              const QModelIndex parent = ShownParent(p, branch, &offset);
              pending.inserting = parent.isValid();
              if (pending.inserting) beginInsertRows(parent, first + offset, last + offset);
            });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this, &pending] {
      if (std::exchange(pending.inserting, false)) endInsertRows();
    });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, branch, &pending](const QModelIndex& p, int first, int last) {
              int offset = 0;
              QModelIndex parent;
              if (branch == Home && RemovesHome(p, first, last)) {
                parent = Computer();
                first = last = 0;
              } else {
                parent = ShownParent(p, branch, &offset);
              }
              pending.removing = parent.isValid();
              if (pending.removing) beginRemoveRows(parent, first + offset, last + offset);
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this, &pending] {
      if (std::exchange(pending.removing, false)) endRemoveRows();
    });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this, branch](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
              if (topLeft.column() > 0) return;
              const QModelIndex p = topLeft.parent();
              if (branch == Home && homeTop_.isValid() && homeTop_.parent() == p && homeTop_.row() >= topLeft.row() &&
                  homeTop_.row() <= bottomRight.row()) {
                const QModelIndex home = MapFromSource(homeTop_, Home);
                emit dataChanged(home, home, roles);
              }
              if (!Shows(p, branch) && !(branch == Roots && !p.isValid())) return;
              const QModelIndex last = Model(branch)->index(bottomRight.row(), 0, p);
              emit dataChanged(MapFromSource(topLeft, branch), MapFromSource(last, branch), roles);
            });
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this, branch, &pending](const QList<QPersistentModelIndex>& parents, LayoutChangeHint hint) {
              BeginLayout(parents, hint, branch, pending);
            });
    connect(source, &QAbstractItemModel::layoutChanged, this,
            [this, &pending](const QList<QPersistentModelIndex>&, LayoutChangeHint hint) { EndLayout(hint, pending); });
    // The file-system model never moves rows; should it, a layout change covers it.
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this, branch, &pending] { BeginLayout({}, NoLayoutChangeHint, branch, pending); });
    connect(source, &QAbstractItemModel::rowsMoved, this, [this, &pending] { EndLayout(NoLayoutChangeHint, pending); });
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this, branch] {
      if (branch == Home) homeTop_ = home_->index(homePath_);
      endResetModel();
    });
  }

  struct Pending {
    bool inserting = false;
    bool removing = false;
    bool layout = false;
    QList<QPersistentModelIndex> parents;
  };

  // Sorting reorders rows in a source; the views' persistent indexes follow
  // the source's own, which the source has updated by the time it reports.
  void BeginLayout(const QList<QPersistentModelIndex>& parents, LayoutChangeHint hint, Branch branch,
                   Pending& pending) {
    pending.parents.clear();
    for (const QPersistentModelIndex& p : parents) {
      int offset = 0;
      const QModelIndex shown = ShownParent(p, branch, &offset);
      if (shown.isValid()) pending.parents << QPersistentModelIndex(shown);
    }
    // Rows sorted only above the home folder change nothing shown.
    pending.layout = parents.isEmpty() || !pending.parents.isEmpty();
    if (!pending.layout) return;
    emit layoutAboutToBeChanged(pending.parents, hint);
    layoutProxy_.clear();
    layoutSource_.clear();
    const QModelIndexList persistent = persistentIndexList();
    for (const QModelIndex& p : persistent) {
      if (IsComputer(p)) continue;
      layoutProxy_ << p;
      layoutSource_ << std::make_pair(QPersistentModelIndex(MapToSource(p)), BranchOf(p));
    }
  }
  void EndLayout(LayoutChangeHint hint, Pending& pending) {
    if (!std::exchange(pending.layout, false)) return;
    QModelIndexList to;
    to.reserve(layoutSource_.size());
    for (const auto& [source, branch] : layoutSource_) to << MapFromSource(source, branch);
    changePersistentIndexList(layoutProxy_, to);
    layoutProxy_.clear();
    layoutSource_.clear();
    emit layoutChanged(std::exchange(pending.parents, {}), hint);
  }

  TFolderModel* roots_ = nullptr;
  TFolderModel* home_ = nullptr;
  QString homePath_;
  QPersistentModelIndex homeTop_;
  Pending pending_[2];
  QModelIndexList layoutProxy_;
  QList<std::pair<QPersistentModelIndex, Branch>> layoutSource_;
};

// The in-place editor's delegate. A new name is taken by Enter or by a click
// elsewhere in the tree (the focus moving to the tree); the focus moving to any
// other control of the program, a button or another window, drops what was
// typed. Another application taking the focus leaves the editor open.
class TRenameDelegate : public QStyledItemDelegate {
 public:
  explicit TRenameDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    editor_ = QStyledItemDelegate::createEditor(parent, option, index);
    return editor_;
  }
  // The editor made last; null once it is gone.
  QWidget* Editor() const { return editor_; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::FocusOut) {
      QWidget* focus = QApplication::focusWidget();
      if (!focus || static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return false;
      if (focus != view_ && !view_->isAncestorOf(focus)) {
        emit closeEditor(editor, RevertModelCache);
        return false;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  QAbstractItemView* view_;
  mutable QPointer<QWidget> editor_;
};

TJqShellTree::TJqShellTree(QWidget* parent) : QTreeView(parent) {
  model_ = new TShellTreeModel(QDir::cleanPath(QDir::homePath()), this);
  setModel(model_);
  delegate_ = new TRenameDelegate(this);
  setItemDelegate(delegate_);
  // A rename moves the selected folder's path (the selection stays on its node).
  model_->Renamed = [this](const QModelIndex& renamed) {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    for (QModelIndex up = selected.value(0); up.isValid(); up = up.parent())
      if (up == renamed) {
        emit Change();
        return;
      }
  };
  setHeaderHidden(true);
  setIndentation(19);
  setUniformRowHeights(true);
  setSelectionMode(SingleSelection);
  setEditTriggers(NoEditTriggers);
  // The selection stays visible while the focus is elsewhere.
  QPalette colors = palette();
  colors.setColor(QPalette::Inactive, QPalette::Highlight, colors.color(QPalette::Active, QPalette::Highlight));
  colors.setColor(QPalette::Inactive, QPalette::HighlightedText,
                  colors.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(colors);
  expand(ComputerIndex());
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TJqShellTree::Change);

  keepInViewTimer_.setSingleShot(true);
  connect(&keepInViewTimer_, &QTimer::timeout, this, [this] {
    if (keepInView_.isValid()) scrollTo(keepInView_);
  });
  auto keep = [this] {
    if (keepInView_.isValid()) keepInViewTimer_.start(0);
  };
  connect(model_, &QAbstractItemModel::rowsInserted, this, keep);
  connect(model_, &QAbstractItemModel::layoutChanged, this, keep);
  for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] { StopKeepingInView(); });
}

TJqShellTree::~TJqShellTree() = default;

QModelIndex TJqShellTree::ComputerIndex() const { return model_->Computer(); }

QString TJqShellTree::FilePath(const QModelIndex& index) const {
  if (!index.isValid() || TShellTreeModel::IsComputer(index)) return {};
  return model_->FilePath(index);
}

QModelIndex TJqShellTree::IndexOf(const QString& path) const {
  if (path.isEmpty()) return {};
  return model_->Find(path);
}

QString TJqShellTree::SelectedPath() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? QString() : ShellPathText(FilePath(selected.first()));
}

void TJqShellTree::SetSelectedPath(const QString& path) {
  if (path.isEmpty()) return;
  QString folder = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
  // A name that is not UTF-8 is known to the model only once its parent has been
  // read; until then its nearest known parent is selected.
  QModelIndex index;
  for (;;) {
    std::error_code error;
    if (std::filesystem::is_directory(NativePath(folder), error) && (index = IndexOf(folder)).isValid()) break;
    const QString up = QFileInfo(folder).path();
    if (up == folder) return;
    folder = up;
  }
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) expand(up);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  KeepInView(index);
}

void TJqShellTree::KeepInView(const QModelIndex& index) {
  keepInView_ = index;
  scrollTo(index);
}

void TJqShellTree::showEvent(QShowEvent* event) {
  QTreeView::showEvent(event);
  if (keepInView_.isValid()) keepInViewTimer_.start(0);
}

void TJqShellTree::mousePressEvent(QMouseEvent* event) {
  StopKeepingInView();
  QTreeView::mousePressEvent(event);
}

void TJqShellTree::keyPressEvent(QKeyEvent* event) {
  StopKeepingInView();
  QTreeView::keyPressEvent(event);
}

void TJqShellTree::wheelEvent(QWheelEvent* event) {
  StopKeepingInView();
  QTreeView::wheelEvent(event);
}

void TJqShellTree::hideEvent(QHideEvent* event) {
  DiscardEdit();
  QTreeView::hideEvent(event);
}

void TJqShellTree::DiscardEdit() {
  if (QWidget* editor = delegate_->Editor(); editor && Editing())
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TJqShellTree::SetEditable(bool editable) {
  editable_ = editable;
  model_->SetReadOnly(!editable);
  setEditTriggers(editable ? EditTriggers(EditKeyPressed | SelectedClicked) : EditTriggers(NoEditTriggers));
}

QString TJqShellTree::CreateNewFolder() {
  DiscardEdit();
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return {};
  const QPersistentModelIndex parentIndex = selected.first();
  const QString dir = FilePath(parentIndex);
  if (dir.isEmpty()) return {};
  const QDir parentDir(dir);
  const QString name = NewFolderName([&](const QString& candidate) {
    const QFileInfo entry(parentDir.filePath(candidate));
    return entry.exists() || entry.isSymLink();
  });
  const QString path = parentDir.filePath(name);
  std::error_code error;
  // create_directory reports an existing folder as "not created" without an error.
  if (!std::filesystem::create_directory(ToFsPath(path), error) && !error)
    error = std::make_error_code(std::errc::file_exists);
  if (error) {
    ShowWarning(CreateFolderWarning(QString::fromLocal8Bit(error.message()), name));
    return {};
  }
  // Takes the new folder into the model now rather than when the watcher reports
  // it, in the branch of its parent: the folder being edited is the one in view.
  const QPersistentModelIndex created = model_->FindIn(path, TShellTreeModel::BranchOf(parentIndex));
  expand(parentIndex);
  if (created.isValid()) {
    KeepInView(created);
    if (model_->flags(created) & Qt::ItemIsEditable) edit(created);
  }
  return QDir::toNativeSeparators(path);
}

void TJqShellTree::Repaint() {
  repaint();
  viewport()->repaint();
}

QMenu* TJqShellTree::ContextMenuFor(const QModelIndex& index) {
  const QString path = FilePath(index);
  if (!contextMenus_ || path.isEmpty()) return nullptr;
  auto* menu = new QMenu(this);
  menu->setObjectName("shellMenu");
  menu->addAction(tr("&Open"), this, [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
      ->setObjectName("shellOpen");
  if (editable_ && (model_->flags(index) & Qt::ItemIsEditable)) {
    const QPersistentModelIndex target = index;
    menu->addAction(tr("Re&name"), this,
                    [this, target] {
                      if (target.isValid()) edit(target);
                    })
        ->setObjectName("shellRename");
  }
  return menu;
}

void TJqShellTree::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = ContextMenuFor(indexAt(event->pos()));
  if (!menu) {
    QTreeView::contextMenuEvent(event);
    return;
  }
  menu->exec(event->globalPos());
  delete menu;
}

void TJqShellTree::ShowWarning(const QString& text) {
  if (WarningHook) {
    WarningHook(text);
    return;
  }
  QMessageBox::warning(this, QApplication::applicationDisplayName(), text);
}
