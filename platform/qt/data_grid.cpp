/*
 * Implements a three-column list of file entries as a flat table model and a QTableView over it.
 * The columns are a row number, the shown text with its byte path, and a check flag. The view
 * addresses columns by settable names and rows by index, throwing on an unknown name or an
 * out-of-range row. It writes through the model, so each change is announced to Qt. Sorting and
 * dropping both end in Reorder, which permutes rows in place and remaps persistent indexes. A drag
 * carries the source model's address and the dragged row numbers, and only drops whose address
 * matches this grid's model are handled.
 */
#include "platform/qt/data_grid.h"

#include <QContextMenuEvent>
#include <QDataStream>
#include <QDrag>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMimeData>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <numeric>

#include "platform/exceptions.h"
#include "platform/qt/app_hints.h"
#include "platform/qt/native_paths.h"
#include "platform/qt/popup_menu.h"

// ---- model -----------------------------------------------------------------

int TGridModel::rowCount(const QModelIndex& parent) const {
  // A flat table: a valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = At(index.row());
  switch (index.column()) {
    case NumColumn:
      // The number is computed from the row's position and never stored, so it follows every move.
      if (role == Qt::DisplayRole) return QString::number(index.row() + 1);
      if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
      if (role == Qt::ForegroundRole) return QColor(128, 128, 128);
      if (role == Qt::FontRole) {
        QFont font("Arial");
        font.setPixelSize(10);
        return font;
      }
      return {};
    case TextColumn:
      if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return row.Text;
      // The byte path travels separately from the shown Text, as a QByteArray under PathRole.
      if (role == PathRole) return QByteArray::fromStdString(row.Path);
      return {};
    case CheckColumn:
      // The check column shows only a check state, never text.
      if (role == Qt::CheckStateRole) return row.Check ? Qt::Checked : Qt::Unchecked;
      return {};
  }
  return {};
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case NumColumn: return QStringLiteral("Num.");
    case TextColumn: return QStringLiteral("Source Image File Name");
    default: return {};
  }
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const {
  // The invalid index is the space below the last row; accepting drops there lets rows be dropped
  // at the end.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList TGridModel::mimeTypes() const { return {RowsMime}; }

QMimeData* TGridModel::mimeData(const QModelIndexList& indexes) const {
  std::vector<int> rows;
  for (const QModelIndex& i : indexes) rows.push_back(i.row());
  // Several indexes of the same row collapse into one: rows 3, 1 and 3 give a count of 2 followed
  // by 1 and 3.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // The address only identifies the source model, by comparison in IsOwnRows and dropEvent.
  out << quint64(reinterpret_cast<quintptr>(this)) << quint32(rows.size());
  for (int r : rows) out << qint32(r);
  auto* data = new QMimeData;
  data->setData(RowsMime, bytes);
  return data;
}

void TGridModel::Append(int count) {
  if (count <= 0) return;
  const int first = rowCount();
  // Appending 3 rows to 5 announces rows 5 to 7.
  beginInsertRows({}, first, first + count - 1);
  rows_.resize(rows_.size() + static_cast<size_t>(count));
  endInsertRows();
}

// The row must be in range; DeleteRow checks it before calling.
void TGridModel::Remove(int row) {
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
  // The numbers of the rows after it change.
  if (row < rowCount()) emit dataChanged(index(row, NumColumn), index(rowCount() - 1, NumColumn));
}

void TGridModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

void TGridModel::Changed(int row, int column) { emit dataChanged(index(row, column), index(row, column)); }

// order[i] is the old row that ends up at i, and order must be a permutation of all rows;
// newPosition is its inverse. With order {2,0,1}, newPosition is {1,2,0}, so a persistent index on
// old row 0 moves to row 1.
void TGridModel::Reorder(const std::vector<int>& order) {
  emit layoutAboutToBeChanged();
  std::vector<int> newPosition(order.size());
  std::vector<Row> reordered;
  reordered.reserve(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    reordered.push_back(std::move(rows_[static_cast<size_t>(order[i])]));
    newPosition[static_cast<size_t>(order[i])] = static_cast<int>(i);
  }
  rows_ = std::move(reordered);
  // Persistent indexes, such as the current index and the selection, are moved so they stay on the
  // same rows.
  QModelIndexList from = persistentIndexList(), to;
  for (const QModelIndex& i : from) to << index(newPosition[static_cast<size_t>(i.row())], i.column());
  changePersistentIndexList(from, to);
  emit layoutChanged();
}

// ---- view ------------------------------------------------------------------

TDataGrid::TDataGrid(const QString& name, QWidget* parent) : QTableView(parent), model_(new TGridModel(this)) {
  setObjectName(name);
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Cells change only through the SetCell methods; the check state cannot be toggled either, since
  // flags never include ItemIsUserCheckable.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDropIndicatorShown(true);
  setFrameShape(QFrame::NoFrame);
  setWordWrap(false);
  setTextElideMode(Qt::ElideMiddle);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDataGrid::HeaderClicked);
  // Click signals pass the column before the row.
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { emit CellClick(i.column(), i.row()); });
  connect(this, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { emit CellDblClick(i.column(), i.row()); });
}

void TDataGrid::SetColumnNames(const QString& num, const QString& text, const QString& check) {
  names_[TGridModel::NumColumn] = num;
  names_[TGridModel::TextColumn] = text;
  names_[TGridModel::CheckColumn] = check;
}

// The first column whose name matches, ignoring case, wins; -1 when none does.
int TDataGrid::ColumnByName(const QString& name) const {
  for (int c = 0; c < TGridModel::ColumnCount; ++c)
    if (names_[c].compare(name, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

int TDataGrid::Column(const QString& name) const {
  const int c = ColumnByName(name);
  if (c < 0) throw Exception("Column '%s' not found", {name.toStdString()});
  return c;
}

void TDataGrid::CheckRow(int row) const {
  if (row < 0 || row >= RowCount()) throw Exception("List index out of bounds (%d)", {row});
}

void TDataGrid::AppendRows(int count) { model_->Append(count); }

void TDataGrid::DeleteRow(int row) {
  CheckRow(row);
  model_->Remove(row);
}

void TDataGrid::ClearRows() { model_->Clear(); }

// An out-of-range row is ignored here rather than thrown on, unlike CheckRow.
void TDataGrid::SelectRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  // Makes the row current and the only selected row, with the text column current.
  selectionModel()->setCurrentIndex(model_->index(row, TGridModel::TextColumn),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(model_->index(row, TGridModel::TextColumn));
}

int TDataGrid::SelectedRow() const {
  const QModelIndex current = selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

int TDataGrid::SelectedColumn() const {
  const QModelIndex current = selectionModel()->currentIndex();
  return current.isValid() ? current.column() : -1;
}

bool TDataGrid::CellSelected(int column, int row) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= TGridModel::ColumnCount) return false;
  // Selection is by whole rows, so any in-range column of a selected row counts as selected.
  return selectionModel()->rowIntersectsSelection(row, {});
}

int TDataGrid::RowByWord(const QString& word) const {
  // "Selected" gives -1 when there is no current row; numbers are not checked against the row
  // count here.
  if (word.compare("Selected", Qt::CaseInsensitive) == 0) return SelectedRow();
  bool ok = false;
  const int row = word.toInt(&ok);
  if (!ok) throw Exception("'%s' is not a valid row", {word.toStdString()});
  return row;
}

QString TDataGrid::CellText(const QString& column, int row) const {
  const int c = Column(column);
  CheckRow(row);
  if (c == TGridModel::NumColumn) return QString::number(row + 1);
  // The check column reads as "True" or "False", the number column as the row plus 1.
  if (c == TGridModel::CheckColumn) return model_->At(row).Check ? "True" : "False";
  return model_->At(row).Text;
}

void TDataGrid::SetCellText(const QString& column, int row, const QString& text) {
  const int c = Column(column);
  CheckRow(row);
  if (c != TGridModel::TextColumn) return;  // the number column is produced by the grid
  model_->At(row).Text = text;
  // The path becomes the text in the file-name encoding, so text and path agree.
  model_->At(row).Path = QFile::encodeName(text).toStdString();
  model_->Changed(row, c);
}

std::string TDataGrid::CellPath(const QString& column, int row) const {
  const int c = Column(column);
  CheckRow(row);
  // Other columns give their CellText converted to a std::string.
  if (c != TGridModel::TextColumn) return CellText(column, row).toStdString();
  return model_->At(row).Path;
}

void TDataGrid::SetCellPath(const QString& column, int row, const std::string& path) {
  const int c = Column(column);
  CheckRow(row);
  if (c != TGridModel::TextColumn) return;
  // The shown text is derived from the path, the reverse of SetCellText.
  model_->At(row).Text = ShownPath(path);
  model_->At(row).Path = path;
  model_->Changed(row, c);
}

bool TDataGrid::CellBoolean(const QString& column, int row) const {
  const int c = Column(column);
  CheckRow(row);
  // False for any column but the check column.
  return c == TGridModel::CheckColumn && model_->At(row).Check;
}

void TDataGrid::SetCellBoolean(const QString& column, int row, bool value) {
  const int c = Column(column);
  CheckRow(row);
  if (c != TGridModel::CheckColumn) return;
  model_->At(row).Check = value;
  model_->Changed(row, c);
}

void TDataGrid::MoveRows(std::vector<int> rows, int before) {
  const int n = RowCount();
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // Row numbers are sorted, made unique and stripped of any outside 0 to n-1.
  rows.erase(std::remove_if(rows.begin(), rows.end(), [n](int r) { return r < 0 || r >= n; }), rows.end());
  if (rows.empty()) return;
  // before is an insertion point in the old numbering, from 0 to n.
  before = std::clamp(before, 0, n);
  std::vector<bool> moving(static_cast<size_t>(n), false);
  for (int r : rows) moving[static_cast<size_t>(r)] = true;
  std::vector<int> order;
  order.reserve(static_cast<size_t>(n));
  for (int r = 0; r < before; ++r)
    if (!moving[static_cast<size_t>(r)]) order.push_back(r);
  order.insert(order.end(), rows.begin(), rows.end());
  for (int r = before; r < n; ++r)
    if (!moving[static_cast<size_t>(r)]) order.push_back(r);
  // The new order is the unmoved rows above before, then the moved rows ascending, then the
  // unmoved rest. With 5 rows, moving {3,1} before 1 gives {0,1,3,2,4}.
  model_->Reorder(order);
  QItemSelection selection;
  for (int r : rows) {
    // Each moved row is found again in order, so it stays selected at its new position.
    const int at = static_cast<int>(std::find(order.begin(), order.end(), r) - order.begin());
    selection.select(model_->index(at, 0), model_->index(at, TGridModel::ColumnCount - 1));
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  viewport()->update();
}

void TDataGrid::SortByColumn(int column, Qt::SortOrder order) {
  const int n = RowCount();
  std::vector<int> rows(static_cast<size_t>(n));
  std::iota(rows.begin(), rows.end(), 0);
  const auto& m = *model_;
  // Columns other than text and check compare by current position, so the number column keeps the
  // order ascending and reverses it descending.
  auto less = [&](int a, int b) {
    switch (column) {
      case TGridModel::TextColumn: {
        const int c = m.At(a).Text.compare(m.At(b).Text, Qt::CaseInsensitive);
        // Text first compares ignoring case, then by code units to order names that differ only in
        // case, so "A.png" comes before "a.png".
        return c != 0 ? c < 0 : m.At(a).Text < m.At(b).Text;
      }
      // Unchecked rows come before checked ones.
      case TGridModel::CheckColumn: return !m.At(a).Check && m.At(b).Check;
      default: return a < b;
    }
  };
  // Descending swaps the comparison's arguments, and stable_sort keeps rows with equal keys in
  // their current relative order.
  if (order == Qt::AscendingOrder)
    std::stable_sort(rows.begin(), rows.end(), less);
  else
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });
  model_->Reorder(rows);
}

void TDataGrid::HeaderClicked(int section) {
  // A second click on the same column gives descending; a third click, or another column, gives
  // ascending.
  sortOrder_ = section == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  sortColumn_ = section;
  SortByColumn(section, sortOrder_);
}

bool TDataGrid::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = indexAt(help->pos());
  // A hint shows only for a cell whose text is cut off; over empty space the index is invalid, the
  // text counts as fitting, and the empty hint hides any hint showing.
  const QString hint = TextFits(index) ? QString() : index.data(Qt::ToolTipRole).toString();
  ShowHint(help->globalPos(), hint, viewport(), visualRect(index));
  // Returning true keeps the default tool tip from showing as well.
  return true;
}

bool TDataGrid::TextFits(const QModelIndex& index) const {
  if (!index.isValid()) return true;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  // The text fits when the delegate's preferred width is no wider than the cell.
  return itemDelegateForIndex(index)->sizeHint(option, index).width() <= option.rect.width();
}

void TDataGrid::contextMenuEvent(QContextMenuEvent* event) {
  // ContextPopup is emitted before the menu opens.
  emit ContextPopup(event->pos());
  if (popup_ && popup_->AutoPopup) popup_->popup(event->globalPos());
  event->accept();
}

// Only a move is offered, of the whole selected rows.
void TDataGrid::startDrag(Qt::DropActions) {
  const QModelIndexList rows = selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(model_->mimeData(rows));
  // The drop moves the rows itself; nothing is removed at the source afterwards.
  drag->exec(Qt::MoveAction);
}

bool TDataGrid::IsOwnRows(const QMimeData* data) const {
  if (!data || !data->hasFormat(TGridModel::RowsMime)) return false;
  QDataStream in(data->data(TGridModel::RowsMime));
  quint64 owner = 0;
  in >> owner;
  // Only the leading address is read: rows dragged from another grid carry a different model
  // address and are refused.
  return owner == quint64(reinterpret_cast<quintptr>(model_));
}

void TDataGrid::dragEnterEvent(QDragEnterEvent* event) {
  // Anything but our own rows (such as files from the desktop) is left to the window.
  if (IsOwnRows(event->mimeData()))
    QTableView::dragEnterEvent(event);
  else
    event->ignore();
}

void TDataGrid::dragMoveEvent(QDragMoveEvent* event) {
  if (!IsOwnRows(event->mimeData())) {
    event->ignore();
    return;
  }
  QTableView::dragMoveEvent(event);
  // Forces a move even when the drag source offers other actions.
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void TDataGrid::dropEvent(QDropEvent* event) {
  if (!IsOwnRows(event->mimeData())) {
    event->ignore();
    return;
  }
  QDataStream in(event->mimeData()->data(TGridModel::RowsMime));
  quint64 owner = 0;
  quint32 count = 0;
  in >> owner >> count;
  std::vector<int> rows;
  // Reading stops at a short or damaged payload and keeps the rows read so far; MoveRows drops any
  // row numbers out of range.
  for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    qint32 r = 0;
    in >> r;
    rows.push_back(r);
  }
  const QPoint pos = event->position().toPoint();
  const QModelIndex at = indexAt(pos);
  int before = RowCount();
  if (at.isValid()) {
    const QRect cell = visualRect(at);
    // The lower half of a row drops after it and the upper half before it; below the last row the
    // rows go to the end.
    before = pos.y() > cell.center().y() ? at.row() + 1 : at.row();
  }
  MoveRows(std::move(rows), before);
  event->setDropAction(Qt::MoveAction);
  event->accept();
  // The base dropEvent is not called, so auto-scrolling and the drag state are reset here.
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
}
