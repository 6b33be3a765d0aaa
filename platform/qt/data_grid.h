#pragma once
// The file list's grid: a number column that the grid produces (position + 1), a
// text column and a hidden Boolean column; whole rows selected, several at once;
// rows moved by dragging and sorted by a header click, which both change the
// row order itself (there is no separate view order).

#include <QAbstractTableModel>
#include <QTableView>
#include <string>
#include <vector>

class TPopupMenu;

class TGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { NumColumn = 0, TextColumn = 1, CheckColumn = 2, ColumnCount = 3 };
  struct Row {
    QString Text;  // shown
    // What the text stands for as the file system's bytes (PathRole); a path
    // that is not UTF-8 is shown with U+FFFD but kept whole here.
    std::string Path;
    bool Check = false;
  };
  // The text cell's path bytes, as a QByteArray.
  static constexpr int PathRole = Qt::UserRole + 1;

  explicit TGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;

  Row& At(int row) { return rows_.at(static_cast<size_t>(row)); }
  const Row& At(int row) const { return rows_.at(static_cast<size_t>(row)); }
  void Append(int count);
  void Remove(int row);
  void Clear();
  void Changed(int row, int column);
  // Puts old row order[i] at position i; selection and current row follow their rows.
  void Reorder(const std::vector<int>& order);

  static constexpr const char* RowsMime = "application/x-vantrell-grid-rows";

 private:
  std::vector<Row> rows_;
};

class TDataGrid : public QTableView {
  Q_OBJECT

 public:
  TDataGrid(const QString& name, QWidget* parent = nullptr);

  // Column names, matched without regard to letter case; the number column is index 0.
  void SetColumnNames(const QString& num, const QString& text, const QString& check);
  // The column index of a name, -1 when there is none.
  int ColumnByName(const QString& name) const;

  int RowCount() const { return model_->rowCount(); }
  // Adds empty rows after the last one.
  void AppendRows(int count);
  void DeleteRow(int row);
  void ClearRows();
  // Makes the row the only selected row and the current one; ignored outside 0 .. RowCount() - 1.
  void SelectRow(int row);
  // The current row (the "Selected" row), -1 when there is none.
  int SelectedRow() const;
  // The column of the current cell, -1 when there is none.
  int SelectedColumn() const;
  // The rows' selection as whole rows.
  bool CellSelected(int column, int row) const;

  // A row given as "Selected" (any letter case) or as decimal index.
  int RowByWord(const QString& word) const;

  // Cell access by column name; raise Exception "List index out of bounds (%d)" for a bad
  // row and "Column '%s' not found" for a bad column.
  QString CellText(const QString& column, int row) const;
  // Sets the text, and as its path the text's encoding.
  void SetCellText(const QString& column, int row, const QString& text);
  // The text column's path bytes; setting them shows them decoded (ShownPath).
  std::string CellPath(const QString& column, int row) const;
  void SetCellPath(const QString& column, int row, const std::string& path);
  bool CellBoolean(const QString& column, int row) const;
  void SetCellBoolean(const QString& column, int row, bool value);

  // Moves the given rows, in their present order, to stand before the row `before`
  // (RowCount() for the end); they stay selected.
  void MoveRows(std::vector<int> rows, int before);
  // Sorts by a column; the number column sorts by position, so that descending reverses.
  void SortByColumn(int column, Qt::SortOrder order);

  void SetPopupMenu(TPopupMenu* menu) { popup_ = menu; }

 signals:
  // Before the context menu would pop up, with the position in the grid's viewport.
  void ContextPopup(const QPoint& position);
  void CellClick(int column, int row);
  void CellDblClick(int column, int row);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // A row's hint is its text (ToolTipRole), shown wrapped within the screen, and
  // only while the cell shows it cut: a text that fits its column needs no hint.
  bool viewportEvent(QEvent* event) override;

 private:
  int Column(const QString& name) const;
  void CheckRow(int row) const;
  bool IsOwnRows(const QMimeData* data) const;
  void HeaderClicked(int section);
  bool TextFits(const QModelIndex& index) const;

  TGridModel* model_;
  QString names_[TGridModel::ColumnCount];
  TPopupMenu* popup_ = nullptr;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
