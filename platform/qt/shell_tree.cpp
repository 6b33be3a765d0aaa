#include "platform/qt/shell_tree.h"

#include <QAbstractProxyModel>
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
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>
#include <filesystem>
#include <system_error>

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
  if (filePath.size() > kMaxShellPath) return {};
  return QDir::toNativeSeparators(filePath);
}

namespace {

// The address of this tag marks the computer node's index.
char computerTag;

std::filesystem::path ToFsPath(const QString& path) {
#ifdef _WIN32
  return std::filesystem::path(path.toStdWString());
#else
  return std::filesystem::path(NativePath(path));
#endif
}

}  // namespace

// Puts one node without a path, the computer, above the file-system model's
// top level. Source indexes are carried by their internal pointer (the model's
// node), so an index maps across in both directions without lookups. One
// column: the folder name.
class TShellTreeModel : public QAbstractProxyModel {
 public:
  TShellTreeModel(QFileSystemModel* files, QObject* parent) : QAbstractProxyModel(parent), files_(files) {
    setSourceModel(files);
    connect(files, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex& p, int first, int last) { beginInsertRows(MapParent(p), first, last); });
    connect(files, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(files, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& p, int first, int last) { beginRemoveRows(MapParent(p), first, last); });
    connect(files, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(files, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
              if (topLeft.column() > 0) return;
              const QModelIndex last = files_->index(bottomRight.row(), 0, bottomRight.parent());
              emit dataChanged(mapFromSource(topLeft), mapFromSource(last), roles);
            });
    connect(files, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this](const QList<QPersistentModelIndex>& parents, LayoutChangeHint hint) { BeginLayout(parents, hint); });
    connect(files, &QAbstractItemModel::layoutChanged, this,
            [this](const QList<QPersistentModelIndex>& parents, LayoutChangeHint hint) { EndLayout(parents, hint); });
    // The file-system model never moves rows; should it, a layout change covers it.
    connect(files, &QAbstractItemModel::rowsAboutToBeMoved, this, [this] { BeginLayout({}, NoLayoutChangeHint); });
    connect(files, &QAbstractItemModel::rowsMoved, this, [this] { EndLayout({}, NoLayoutChangeHint); });
    connect(files, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(files, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
  }

  QModelIndex Computer() const { return createIndex(0, 0, &computerTag); }
  static bool IsComputer(const QModelIndex& index) {
    return index.isValid() && index.internalPointer() == &computerTag;
  }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
    if (row < 0 || column != 0) return {};
    if (!parent.isValid()) return row == 0 ? Computer() : QModelIndex();
    const QModelIndex source = files_->index(row, 0, mapToSource(parent));
    return source.isValid() ? createIndex(row, 0, source.internalPointer()) : QModelIndex();
  }

  QModelIndex parent(const QModelIndex& child) const override {
    if (!child.isValid() || IsComputer(child)) return {};
    return MapParent(mapToSource(child).parent());
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    if (!parent.isValid()) return 1;
    return files_->rowCount(mapToSource(parent));
  }
  int columnCount(const QModelIndex& = {}) const override { return 1; }
  bool hasChildren(const QModelIndex& parent = {}) const override {
    return !parent.isValid() || files_->hasChildren(mapToSource(parent));
  }
  bool canFetchMore(const QModelIndex& parent) const override {
    return parent.isValid() && files_->canFetchMore(mapToSource(parent));
  }
  void fetchMore(const QModelIndex& parent) override {
    if (parent.isValid()) files_->fetchMore(mapToSource(parent));
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!IsComputer(index)) return QAbstractProxyModel::data(index, role);
    if (role == Qt::DisplayRole) return QApplication::translate("TJqShellTree", "Computer");
    if (role == Qt::DecorationRole) return QFileIconProvider().icon(QFileIconProvider::Computer);
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (IsComputer(index)) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return files_->flags(mapToSource(index)) & ~(Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    return !IsComputer(index) && QAbstractProxyModel::setData(index, value, role);
  }
  QMap<int, QVariant> itemData(const QModelIndex& index) const override { return QAbstractItemModel::itemData(index); }
  QModelIndex buddy(const QModelIndex& index) const override { return index; }

  QModelIndex mapToSource(const QModelIndex& proxy) const override {
    if (!proxy.isValid() || IsComputer(proxy)) return {};
    return createSourceIndex(proxy.row(), 0, proxy.internalPointer());
  }
  QModelIndex mapFromSource(const QModelIndex& source) const override {
    if (!source.isValid() || source.column() != 0) return {};
    return createIndex(source.row(), 0, source.internalPointer());
  }

 private:
  // The file-system model's invisible root is the computer node here.
  QModelIndex MapParent(const QModelIndex& sourceParent) const {
    return sourceParent.isValid() ? mapFromSource(sourceParent) : Computer();
  }
  QList<QPersistentModelIndex> MapParents(const QList<QPersistentModelIndex>& parents) const {
    QList<QPersistentModelIndex> mapped;
    for (const QPersistentModelIndex& p : parents) mapped << QPersistentModelIndex(MapParent(p));
    return mapped;
  }

  // Sorting reorders rows in the source; the views' persistent indexes follow
  // the source's own, which the source has updated by the time it reports.
  void BeginLayout(const QList<QPersistentModelIndex>& parents, LayoutChangeHint hint) {
    emit layoutAboutToBeChanged(MapParents(parents), hint);
    layoutProxy_.clear();
    layoutSource_.clear();
    const QModelIndexList persistent = persistentIndexList();
    for (const QModelIndex& p : persistent) {
      if (IsComputer(p)) continue;
      layoutProxy_ << p;
      layoutSource_ << QPersistentModelIndex(mapToSource(p));
    }
  }
  void EndLayout(const QList<QPersistentModelIndex>& parents, LayoutChangeHint hint) {
    QModelIndexList to;
    to.reserve(layoutSource_.size());
    for (const QPersistentModelIndex& s : layoutSource_) to << mapFromSource(s);
    changePersistentIndexList(layoutProxy_, to);
    layoutProxy_.clear();
    layoutSource_.clear();
    emit layoutChanged(MapParents(parents), hint);
  }

  QFileSystemModel* files_;
  QModelIndexList layoutProxy_;
  QList<QPersistentModelIndex> layoutSource_;
};

TJqShellTree::TJqShellTree(QWidget* parent) : QTreeView(parent) {
  files_ = new QFileSystemModel(this);
  files_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
  files_->setReadOnly(true);
  files_->setRootPath(QString());
  model_ = new TShellTreeModel(files_, this);
  setModel(model_);
  setHeaderHidden(true);
  setIndentation(19);
  setUniformRowHeights(true);
  setSelectionMode(SingleSelection);
  setEditTriggers(NoEditTriggers);
  // The selection stays visible while the focus is elsewhere.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(colours);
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
  return files_->filePath(model_->mapToSource(index));
}

QModelIndex TJqShellTree::IndexOf(const QString& path) const {
  if (path.isEmpty()) return {};
  const QModelIndex source = files_->index(QDir::fromNativeSeparators(path));
  return model_->mapFromSource(source);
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

void TJqShellTree::SetEditable(bool editable) {
  editable_ = editable;
  files_->setReadOnly(!editable);
  setEditTriggers(editable ? EditTriggers(EditKeyPressed | SelectedClicked) : EditTriggers(NoEditTriggers));
}

QString TJqShellTree::CreateNewFolder() {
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
  // Takes the new folder into the model now rather than when the watcher reports it.
  const QPersistentModelIndex created = IndexOf(path);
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
