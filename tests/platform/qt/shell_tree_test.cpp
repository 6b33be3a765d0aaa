#include "platform/qt/shell_tree.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "support/temp_home.h"

namespace {

// ---- naming and texts, without widgets ----

struct NameCase {
  int position;
  const char* name;
};

class NewFolderNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NewFolderNamesTest, SequenceHoldsTheNameAtItsPosition) {
  const QStringList names = NewFolderNames();
  ASSERT_EQ(names.size(), 100);
  EXPECT_EQ(names.at(GetParam().position).toStdString(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Positions, NewFolderNamesTest,
                         ::testing::Values(NameCase{0, "New Folder"}, NameCase{1, "New Folder (2)"},
                                           NameCase{9, "New Folder (10)"}, NameCase{49, "New Folder (50)"},
                                           NameCase{50, "fldr"}, NameCase{51, "fldr2"}, NameCase{60, "fldr11"},
                                           NameCase{99, "fldr50"}));

TEST(NewFolderName, TakesTheFirstFreeNameInOrder) {
  const QStringList all = NewFolderNames();
  auto takenUpTo = [&](int count) {
    return [&all, count](const QString& name) { return all.indexOf(name) >= 0 && all.indexOf(name) < count; };
  };
  EXPECT_EQ(NewFolderName(takenUpTo(0)), "New Folder");
  EXPECT_EQ(NewFolderName(takenUpTo(1)), "New Folder (2)");
  EXPECT_EQ(NewFolderName(takenUpTo(50)), "fldr");
  EXPECT_EQ(NewFolderName(takenUpTo(51)), "fldr2");
  // A gap is filled before later names.
  EXPECT_EQ(NewFolderName([](const QString& n) { return n != "New Folder (7)"; }), "New Folder (7)");
  // With every name taken the last one is tried, so that creating it reports why it failed.
  EXPECT_EQ(NewFolderName(takenUpTo(100)), "fldr50");
  // Names outside the sequence never count.
  EXPECT_EQ(NewFolderName([](const QString& n) { return n == "New Folder (1)" || n == "fldr1"; }), "New Folder");
}

TEST(CreateFolderWarning, NamesTheFolderThenAnEmptyLineThenTheReason) {
  EXPECT_EQ(CreateFolderWarning("Permission denied", "New Folder"),
            "Unable to create the folder 'New Folder'\n\nPermission denied");
  // Placeholders in the parts are not expanded a second time.
  EXPECT_EQ(CreateFolderWarning("%2 odd", "a%1b"), "Unable to create the folder 'a%1b'\n\n%2 odd");
}

TEST(ShellPathText, HandsOutPathsUpTo260CharactersWhole) {
  const QString longest = "/" + QString(259, 'a');
  EXPECT_EQ(ShellPathText(longest), QDir::toNativeSeparators(longest));
  EXPECT_EQ(ShellPathText(longest + "b"), "");
  EXPECT_EQ(ShellPathText("/"), QDir::toNativeSeparators("/"));
  EXPECT_EQ(ShellPathText(""), "");
}

// ---- the tree over real folders ----

class ShellTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = QString::fromStdString((home_.Root() / "folders").string());
    ASSERT_TRUE(QDir().mkpath(base_ + "/alpha/inner"));
    ASSERT_TRUE(QDir().mkpath(base_ + "/beta"));
    tree_ = std::make_unique<TJqShellTree>();
    tree_->resize(300, 400);
    tree_->show();
    tree_->WarningHook = [this](const QString& text) { warnings_ << text; };
  }

  QString Path(const QString& relative) const { return base_ + "/" + relative; }

  // The names the model lists under a node, as a user sees them.
  QStringList ChildNames(const QModelIndex& parent) const {
    QStringList names;
    const QAbstractItemModel* model = tree_->model();
    for (int row = 0; row < model->rowCount(parent); ++row) names << model->index(row, 0, parent).data().toString();
    return names;
  }

  // Lists the folder's children in the tree once the model has read the folder.
  bool WaitForChildren(const QString& folder, const QStringList& expected) {
    return QTest::qWaitFor([&] {
      const QModelIndex index = tree_->IndexOf(folder);
      if (index.isValid()) {
        tree_->expand(index);
        if (tree_->model()->canFetchMore(index)) tree_->model()->fetchMore(index);
      }
      QStringList names = ChildNames(index);
      names.sort();
      return index.isValid() && names == expected;
    });
  }

  void Select(const QModelIndex& index) {
    tree_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  }

  TempHome home_;
  QString base_;
  std::unique_ptr<TJqShellTree> tree_;
  QStringList warnings_;
};

TEST_F(ShellTreeTest, TopLevelIsTheComputerWithoutAPath) {
  const QAbstractItemModel* model = tree_->model();
  ASSERT_EQ(model->rowCount(), 1);
  const QModelIndex computer = model->index(0, 0);
  EXPECT_EQ(computer, tree_->ComputerIndex());
  EXPECT_EQ(computer.data().toString(), "Computer");
  EXPECT_EQ(tree_->FilePath(computer), "");
  EXPECT_TRUE(tree_->isExpanded(computer));
  // The file-system roots hang below it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ChildNames(computer).contains(QDir::rootPath()); }))
      << ChildNames(computer).join(",").toStdString();
  EXPECT_EQ(tree_->IndexOf(QDir::rootPath()).parent(), computer);
}

TEST_F(ShellTreeTest, SetSelectedPathSelectsOpensParentsAndRaisesChangeOnlyWhenMoving) {
  QSignalSpy changes(tree_.get(), &TJqShellTree::Change);
  EXPECT_EQ(tree_->SelectedPath(), "");

  tree_->SetSelectedPath(Path("alpha/inner"));
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(Path("alpha/inner")));
  for (QModelIndex up = tree_->IndexOf(Path("alpha/inner")).parent(); up.isValid(); up = up.parent())
    EXPECT_TRUE(tree_->isExpanded(up)) << up.data().toString().toStdString();

  tree_->SetSelectedPath(Path("alpha/inner"));
  tree_->SetSelectedPath(QDir::toNativeSeparators(Path("alpha/inner/")));
  EXPECT_EQ(changes.count(), 1);

  tree_->SetSelectedPath(Path("beta"));
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(Path("beta")));
}

TEST_F(ShellTreeTest, SelectionSurvivesTheModelReadingAndSortingTheFolder) {
  tree_->SetSelectedPath(Path("beta"));
  ASSERT_TRUE(WaitForChildren(base_, {"alpha", "beta"}));
  ASSERT_TRUE(WaitForChildren(Path("alpha"), {"inner"}));
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(Path("beta")));
  EXPECT_EQ(tree_->selectionModel()->selectedIndexes().value(0).data().toString(), "beta");
}

TEST_F(ShellTreeTest, SelectedFolderStaysInViewWhileFoldersArriveAboveIt) {
  tree_->resize(300, 120);
  tree_->SetSelectedPath(Path("beta"));
  ASSERT_TRUE(WaitForChildren(base_, {"alpha", "beta"}));
  const QPersistentModelIndex selected = tree_->IndexOf(Path("beta"));
  auto inView = [&] { return tree_->viewport()->rect().contains(tree_->visualRect(selected)); };
  ASSERT_TRUE(QTest::qWaitFor(inView));
  // Thirty rows sorting before the selection push it far below a 120-pixel view.
  QStringList expected{"alpha", "beta"};
  for (int i = 10; i < 40; ++i) {
    ASSERT_TRUE(QDir(base_).mkdir(QString("a%1").arg(i)));
    expected << QString("a%1").arg(i);
  }
  expected.sort();
  ASSERT_TRUE(WaitForChildren(base_, expected));
  EXPECT_TRUE(QTest::qWaitFor(inView));
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(Path("beta")));
}

TEST_F(ShellTreeTest, MissingOrEmptyPathChoices) {
  QSignalSpy changes(tree_.get(), &TJqShellTree::Change);
  tree_->SetSelectedPath("");
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(tree_->SelectedPath(), "");

  // A folder that is gone selects its nearest existing parent.
  tree_->SetSelectedPath(Path("alpha/gone/deeper"));
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(Path("alpha")));
  // So does a file.
  QFile file(Path("beta/notes.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  tree_->SetSelectedPath(Path("beta/notes.txt"));
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(Path("beta")));
}

TEST_F(ShellTreeTest, ComputerNodeAndNoSelectionReadAsNoPath) {
  QSignalSpy changes(tree_.get(), &TJqShellTree::Change);
  tree_->SetSelectedPath(Path("alpha"));
  Select(tree_->ComputerIndex());
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(tree_->SelectedPath(), "");
  Select(tree_->IndexOf(QDir::rootPath()));
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(QDir::rootPath()));
  tree_->selectionModel()->clearSelection();
  EXPECT_EQ(changes.count(), 4);
  EXPECT_EQ(tree_->SelectedPath(), "");
}

TEST_F(ShellTreeTest, PathLongerThan260CharactersReadsAsNoPath) {
  QString deep = base_;
  while (deep.size() <= kMaxShellPath) deep += "/" + QString(40, 'd');
  ASSERT_TRUE(QDir().mkpath(deep));
  tree_->SetSelectedPath(deep);
  EXPECT_EQ(tree_->FilePath(tree_->selectionModel()->selectedIndexes().value(0)), deep);
  EXPECT_EQ(tree_->SelectedPath(), "");
}

TEST_F(ShellTreeTest, FollowsFoldersMadeAndRemovedElsewhere) {
  ASSERT_TRUE(WaitForChildren(base_, {"alpha", "beta"}));
  ASSERT_TRUE(QDir(base_).mkdir("gamma"));
  QFile file(Path("not-a-folder.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QPersistentModelIndex parent = tree_->IndexOf(base_);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ChildNames(parent).contains("gamma"); }))
      << ChildNames(parent).join(",").toStdString();
  ASSERT_TRUE(QDir(Path("beta")).removeRecursively());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ChildNames(parent).contains("beta"); }));
  QStringList names = ChildNames(parent);
  names.sort();
  EXPECT_EQ(names, QStringList({"alpha", "gamma"}));
}

TEST_F(ShellTreeTest, NewFolderTakesTheNextFreeNameKeepsTheSelectionAndOpensItForEditing) {
  tree_->SetEditable(true);
  tree_->SetSelectedPath(Path("beta"));
  QSignalSpy changes(tree_.get(), &TJqShellTree::Change);

  EXPECT_EQ(tree_->CreateNewFolder(), QDir::toNativeSeparators(Path("beta/New Folder")));
  EXPECT_TRUE(QFileInfo(Path("beta/New Folder")).isDir());
  EXPECT_TRUE(tree_->Editing());
  EXPECT_TRUE(tree_->isExpanded(tree_->IndexOf(Path("beta"))));
  // Leaving the editor unchanged keeps the name.
  auto* editor = tree_->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "New Folder");
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !tree_->Editing(); }));

  // A file of the next name counts as taken too.
  QFile file(Path("beta/New Folder (2)"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_EQ(tree_->CreateNewFolder(), QDir::toNativeSeparators(Path("beta/New Folder (3)")));
  EXPECT_TRUE(QFileInfo(Path("beta/New Folder (3)")).isDir());
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(Path("beta")));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_TRUE(warnings_.isEmpty());
}

TEST_F(ShellTreeTest, ConfirmedEditRenamesTheNewFolder) {
  tree_->SetEditable(true);
  tree_->SetSelectedPath(Path("alpha"));
  ASSERT_FALSE(tree_->CreateNewFolder().isEmpty());
  auto* editor = tree_->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "Holiday 2024");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(Path("alpha/Holiday 2024")).isDir(); }));
  EXPECT_FALSE(QFileInfo::exists(Path("alpha/New Folder")));
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(Path("alpha")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ChildNames(tree_->IndexOf(Path("alpha"))).contains("Holiday 2024"); }));
}

TEST_F(ShellTreeTest, ReadOnlyTreeStillCreatesButNeverEdits) {
  tree_->SetSelectedPath(Path("alpha"));
  EXPECT_FALSE(tree_->CreateNewFolder().isEmpty());
  EXPECT_FALSE(tree_->Editing());
  EXPECT_FALSE(tree_->model()->flags(tree_->IndexOf(Path("alpha"))) & Qt::ItemIsEditable);
}

TEST_F(ShellTreeTest, FailedCreationShowsTheWarningAndChangesNothing) {
  for (const QString& name : NewFolderNames()) ASSERT_TRUE(QDir(Path("beta")).mkdir(name));
  tree_->SetEditable(true);
  tree_->SetSelectedPath(Path("beta"));
  EXPECT_EQ(tree_->CreateNewFolder(), "");
  ASSERT_EQ(warnings_.size(), 1);
  EXPECT_EQ(warnings_.front(), "Unable to create the folder 'fldr50'\n\n" +
                                   QString::fromLocal8Bit(std::make_error_code(std::errc::file_exists).message()));
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(Path("beta")));
  EXPECT_FALSE(tree_->Editing());
  EXPECT_EQ(QDir(Path("beta")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 100);
}

TEST_F(ShellTreeTest, NoNewFolderWithoutAPath) {
  EXPECT_EQ(tree_->CreateNewFolder(), "");
  Select(tree_->ComputerIndex());
  EXPECT_EQ(tree_->CreateNewFolder(), "");
  EXPECT_TRUE(warnings_.isEmpty());
}

TEST_F(ShellTreeTest, ContextMenuOnlyOnFoldersAndOnlyWhenOffered) {
  const QModelIndex alpha = tree_->IndexOf(Path("alpha"));
  EXPECT_EQ(tree_->ContextMenuFor(alpha), nullptr);

  tree_->SetContextMenus(true);
  EXPECT_EQ(tree_->ContextMenuFor(tree_->ComputerIndex()), nullptr);
  EXPECT_EQ(tree_->ContextMenuFor(QModelIndex()), nullptr);
  std::unique_ptr<QMenu> readOnly(tree_->ContextMenuFor(alpha));
  ASSERT_NE(readOnly, nullptr);
  EXPECT_NE(readOnly->findChild<QAction*>("shellOpen"), nullptr);
  EXPECT_EQ(readOnly->findChild<QAction*>("shellRename"), nullptr);

  tree_->SetEditable(true);
  std::unique_ptr<QMenu> editable(tree_->ContextMenuFor(alpha));
  auto* rename = editable->findChild<QAction*>("shellRename");
  ASSERT_NE(rename, nullptr);
  rename->trigger();
  EXPECT_TRUE(tree_->Editing());
  auto* editor = tree_->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "alpha");
}

}  // namespace
