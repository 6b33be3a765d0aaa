#include "platform/qt/data_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QtTest/QTest>

#include "platform/exceptions.h"

namespace {
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.SetColumnNames("clmnNum", "clmnPath", "clmnCk");
    grid.resize(400, 300);
    for (const char* t : {"c", "A", "b", "d"}) {
      grid.AppendRows(1);
      grid.SetCellText("clmnpath", grid.RowCount() - 1, t);
    }
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  QStringList Texts() const {
    QStringList t;
    for (int r = 0; r < grid.RowCount(); ++r) t << grid.CellText("clmnPath", r);
    return t;
  }
  void Select(std::initializer_list<int> rows) {
    grid.clearSelection();
    for (int r : rows)
      grid.selectionModel()->select(grid.model()->index(r, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  TDataGrid grid{"filis"};
};
}  // namespace

TEST_F(GridTest, NumbersFollowThePositionAndCellsAreFoundByNameOrWord) {
  EXPECT_EQ(grid.CellText("CLMNNUM", 2), "3");
  grid.DeleteRow(0);
  EXPECT_EQ(Texts(), (QStringList{"A", "b", "d"}));
  EXPECT_EQ(grid.model()->data(grid.model()->index(0, 0)).toString(), "1");
  grid.SelectRow(1);
  EXPECT_EQ(grid.RowByWord("selected"), 1);
  EXPECT_EQ(grid.CellText("clmnPath", grid.RowByWord("Selected")), "b");
  grid.SelectRow(99);  // ignored
  EXPECT_EQ(grid.SelectedRow(), 1);
  EXPECT_THROW(grid.CellText("clmnPath", 3), Exception);
  EXPECT_THROW(grid.CellText("nope", 0), Exception);
  grid.ClearRows();
  EXPECT_EQ(grid.RowCount(), 0);
  EXPECT_EQ(grid.SelectedRow(), -1);
}

TEST_F(GridTest, SelectionCoversWholeRowsIncludingTheHiddenColumn) {
  grid.setColumnHidden(2, true);
  Select({0, 2});
  EXPECT_TRUE(grid.CellSelected(2, 0));
  EXPECT_FALSE(grid.CellSelected(2, 1));
  EXPECT_TRUE(grid.CellSelected(2, 2));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                    grid.visualRect(grid.model()->index(3, 1)).center());
  EXPECT_TRUE(grid.CellSelected(2, 3));
  EXPECT_TRUE(grid.CellSelected(2, 0));
}

TEST_F(GridTest, MovedRowsKeepTheirOrderAndStaySelected) {
  struct Case {
    std::vector<int> rows;
    int before;
    QStringList result;
  };
  const Case cases[] = {
      {{0}, 4, {"A", "b", "d", "c"}},    {{3}, 0, {"d", "c", "A", "b"}}, {{0, 2}, 4, {"A", "d", "c", "b"}},
      {{1, 3}, 1, {"c", "A", "d", "b"}}, {{1}, 1, {"c", "A", "b", "d"}},
  };
  for (const Case& c : cases) {
    grid.ClearRows();
    for (const char* t : {"c", "A", "b", "d"}) {
      grid.AppendRows(1);
      grid.SetCellText("clmnPath", grid.RowCount() - 1, t);
    }
    grid.MoveRows(c.rows, c.before);
    EXPECT_EQ(Texts(), c.result);
    QStringList selected;
    for (int r = 0; r < grid.RowCount(); ++r)
      if (grid.CellSelected(1, r)) selected << grid.CellText("clmnPath", r);
    EXPECT_EQ(selected.size(), static_cast<qsizetype>(c.rows.size()));
  }
}

TEST_F(GridTest, DroppingOwnRowsMovesThemAndForeignDataIsLeftToTheWindow) {
  Select({0});
  std::unique_ptr<QMimeData> data(grid.model()->mimeData(grid.selectionModel()->selectedRows()));
  const QRect last = grid.visualRect(grid.model()->index(3, 1));
  const QPoint below(last.center().x(), last.bottom() - 1);
  QDragEnterEvent enter(below, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(below, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &drop);
  EXPECT_EQ(Texts(), (QStringList{"A", "b", "d", "c"}));

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/x.psd")});
  QDragEnterEvent foreign(below, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &foreign);
  EXPECT_FALSE(foreign.isAccepted());
}

TEST_F(GridTest, AHeaderClickSortsTheRowsAndASecondClickReverses) {
  grid.horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(Texts(), (QStringList{"A", "b", "c", "d"}));
  grid.horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(Texts(), (QStringList{"d", "c", "b", "A"}));
  // The number column sorts by position: descending reverses the present order.
  grid.horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(Texts(), (QStringList{"d", "c", "b", "A"}));
  grid.horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(Texts(), (QStringList{"A", "b", "c", "d"}));
}

TEST_F(GridTest, APathCellShowsItsTextAndKeepsItsBytes) {
  const std::string odd = "/in/caf\xE9.psd";
  grid.SetCellPath("clmnPath", 1, odd);
  EXPECT_EQ(grid.CellPath("clmnPath", 1), odd);
  EXPECT_EQ(grid.CellText("clmnPath", 1), QStringView(u"/in/caf\uFFFD.psd").toString());
  const QModelIndex cell = grid.model()->index(1, TGridModel::TextColumn);
  EXPECT_EQ(cell.data(TGridModel::PathRole).toByteArray(), QByteArray::fromStdString(odd));
  // The bytes move with their row.
  grid.SortByColumn(TGridModel::TextColumn, Qt::AscendingOrder);
  EXPECT_EQ(Texts(), (QStringList{QStringView(u"/in/caf\uFFFD.psd").toString(), "b", "c", "d"}));
  EXPECT_EQ(grid.CellPath("clmnPath", 0), odd);
  // A text set as text stands for its own encoding.
  grid.SetCellText("clmnPath", 0, QString::fromUtf8("/\xC3\xA9.psd"));
  EXPECT_EQ(grid.CellPath("clmnPath", 0), "/\xC3\xA9.psd");
}

namespace {
// Where the pointer rests over the text of a row, on the screen.
QPoint OverRow(TDataGrid& grid, int row) {
  const QRect cell = grid.visualRect(grid.model()->index(row, TGridModel::TextColumn));
  return grid.viewport()->mapToGlobal(cell.center());
}
// The hint the grid shows with the pointer at `at`; nullptr when none shows.
QLabel* HintAt(TDataGrid& grid, QPoint at) {
  QHelpEvent hover(QEvent::ToolTip, grid.viewport()->mapFromGlobal(at), at);
  QApplication::sendEvent(grid.viewport(), &hover);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "qtooltip_label" && w->isVisible()) return qobject_cast<QLabel*>(w);
  return nullptr;
}
// The hint's text as the user reads it, with the line ends taken out.
QString ShownText(const QLabel* hint) {
  return QTextDocumentFragment::fromHtml(hint->text()).toPlainText().remove('\n').remove(QChar::LineSeparator);
}
}  // namespace

// A row's hint stands in for the text the column cuts: a text the column shows
// whole has none, a text far wider than its column has one.
TEST_F(GridTest, ARowsHintShowsOnlyWhileItsColumnCutsTheText) {
  const QString shortText = "a.psd";
  const QString longText = "/home/user/" + QString(60, 'x') + ".psd";
  grid.SetCellText("clmnPath", 1, shortText);
  grid.SetCellText("clmnPath", 2, longText);
  // Twice the short text's own width, with room for any margins.
  grid.setColumnWidth(TGridModel::TextColumn, 2 * grid.fontMetrics().horizontalAdvance(shortText) + 40);
  ASSERT_LT(grid.columnWidth(TGridModel::TextColumn), grid.fontMetrics().horizontalAdvance(longText));
  EXPECT_EQ(HintAt(grid, OverRow(grid, 1)), nullptr) << "the whole text shows";
  QLabel* hint = HintAt(grid, OverRow(grid, 2));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(ShownText(hint), longText);
  QToolTip::hideText();
}

// The hint of a row fits the screen beside the pointer, never over it (where it
// would take the pointer from the list and vanish), with the pointer near the
// top of the screen and in its middle.
TEST_F(GridTest, ARowsHintShowsItsTextAsItIsWithinTheScreenClearOfThePointer) {
  QString deep = "/home/user";
  for (int i = 0; i < 19; ++i) deep += '/' + QString(200, QChar('a' + i));
  deep += "/shoot.psd";
  const QString markup = "/home/user/<b>bold</b> &amp; <i>x</i>.psd";
  const QString longer = deep.left(1000) + "/shoot.psd";
  const QRect screen = grid.screen()->availableGeometry();
  for (const bool middle : {false, true}) {
    if (middle) {
      // In the middle, where the hint is too wide to stand beside the pointer.
      grid.move(grid.pos() + screen.center() - OverRow(grid, 1));
      ASSERT_TRUE(QTest::qWaitFor([&] { return OverRow(grid, 1) == screen.center(); }));
    }
    for (const QString& text : {markup, longer, deep}) {
      SCOPED_TRACE((middle ? "in the middle: " : "near the top: ") + text.left(40).toStdString());
      grid.SetCellText("clmnPath", 1, text);
      const QPoint at = OverRow(grid, 1);
      QLabel* hint = HintAt(grid, at);
      ASSERT_NE(hint, nullptr);
      const QRect shownAt = hint->geometry();
      EXPECT_TRUE(screen.contains(shownAt))
          << shownAt.x() << "," << shownAt.y() << " " << shownAt.width() << " x " << shownAt.height() << " px in "
          << screen.width() << " x " << screen.height();
      EXPECT_FALSE(shownAt.contains(at)) << "over the pointer";
      EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
      const QString shown = ShownText(hint);
      if (shown.contains(QChar(0x2026))) {
        // Only a text too long for the screen loses its middle; its start and end show.
        EXPECT_EQ(text, deep);
        EXPECT_TRUE(text.startsWith(shown.section(QChar(0x2026), 0, 0)));
        EXPECT_TRUE(text.endsWith(shown.section(QChar(0x2026), 1)));
      } else {
        EXPECT_EQ(shown.toStdString(), text.toStdString());
      }
      QToolTip::hideText();
    }
  }
}
