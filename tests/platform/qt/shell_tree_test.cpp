/*
 * Tests the shell folder tree. First come the helpers that name new folders, word the creation
 * warning and hand out path texts. Then comes a tree widget built over a temporary home, whose top
 * node, Computer, holds a home-folder branch and a root branch. TreeFixture makes
 * folders/alpha/inner and folders/beta either under home or in a temporary folder elsewhere, and
 * ShellTreeTest runs each of its tests in both places. The model reads folders as it goes, so
 * tests poll with qWaitFor, expanding and fetching nodes before they read children. The last suite
 * sets HOME before building a tree and checks which home folders get a node.
 */
#include "platform/qt/shell_tree.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

#include "platform/qt/native_paths.h"
#include "support/temp_home.h"

namespace {

// ---- naming and texts, without widgets ----

struct NameCase {
  // position is an index into NewFolderNames(); name is the text that index must hold.
  int position;
  const char* name;
};

class NewFolderNamesTest : public ::testing::TestWithParam<NameCase> {};

// The size is asserted first so that at() is never given a position outside the list.
TEST_P(NewFolderNamesTest, SequenceHoldsTheNameAtItsPosition) {
  const QStringList names = NewFolderNames();
  ASSERT_EQ(names.size(), 100);
  EXPECT_EQ(names.at(GetParam().position).toStdString(), GetParam().name);
}

// The sequence holds 100 names: position 0 holds New Folder, and positions 1 to 49 hold New Folder
// (p + 1). Position 50 holds fldr, and each later position p holds fldr followed by p − 49, so 60
// gives fldr11 and 99 gives fldr50.
INSTANTIATE_TEST_SUITE_P(Positions, NewFolderNamesTest,
                         ::testing::Values(NameCase{0, "New Folder"}, NameCase{1, "New Folder (2)"},
                                           NameCase{9, "New Folder (10)"}, NameCase{49, "New Folder (50)"},
                                           NameCase{50, "fldr"}, NameCase{51, "fldr2"}, NameCase{60, "fldr11"},
                                           NameCase{99, "fldr50"}));

TEST(NewFolderName, TakesTheFirstFreeNameInOrder) {
  const QStringList all = NewFolderNames();
  // takenUpTo(n) builds a predicate that counts as taken exactly the first n names of the
  // sequence. The free name expected is then the one at position n.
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

// The limit is 260 characters. "/" plus 259 letters is exactly 260 and comes back with native
// separators. One more letter gives an empty text, as does an empty path.
TEST(ShellPathText, HandsOutPathsUpTo260CharactersWhole) {
  const QString longest = "/" + QString(259, 'a');
  EXPECT_EQ(ShellPathText(longest), QDir::toNativeSeparators(longest));
  EXPECT_EQ(ShellPathText(longest + "b"), "");
  EXPECT_EQ(ShellPathText("/"), QDir::toNativeSeparators("/"));
  EXPECT_EQ(ShellPathText(""), "");
}

// ---- the tree over real folders ----

namespace fs = std::filesystem;

// Where the test's folders lie: in the home folder's branch or among the roots.
enum class Place { Home, Elsewhere };

// Makes failure messages name the place in words rather than as an enum value.
void PrintTo(Place place, std::ostream* os) { *os << (place == Place::Home ? "under home" : "elsewhere"); }

// A tree built over a temporary home, with folders in the place the test names.
class TreeFixture : public ::testing::Test {
 protected:
  // Called from SetUp, after construction is complete, so the override in ShellTreeTest takes
  // effect there.
  virtual Place FolderPlace() const { return Place::Home; }

  void SetUp() override {
    // The tree built below lists this temporary folder as its home node, as the first TEST_F
    // confirms.
    homePath_ = QString::fromStdString(home_.Root().string());
    ASSERT_TRUE(elsewhere_.isValid());
    // The other folder must not lie under home, or the Elsewhere cases would land in the home
    // branch as well.
    ASSERT_FALSE(elsewhere_.path().startsWith(homePath_ + "/"));
    base_ = (FolderPlace() == Place::Home ? homePath_ : elsewhere_.path()) + "/folders";
    ASSERT_TRUE(QDir().mkpath(base_ + "/alpha/inner"));
    ASSERT_TRUE(QDir().mkpath(base_ + "/beta"));
    tree_ = std::make_unique<TJqShellTree>();
    tree_->resize(300, 400);
    tree_->show();
    // Warnings are collected here, so tests can count them and read their text.
    tree_->WarningHook = [this](const QString& text) { warnings_ << text; };
  }

  QString Path(const QString& relative) const { return base_ + "/" + relative; }

  // The names the model lists under a node, as a user sees them.
  QStringList ChildNames(const QModelIndex& parent) const {
    QStringList names;
    const QAbstractItemModel* model = tree_->model();
    // Column 0's display text is the name the user sees; children are read in the model's present
    // row order.
    for (int row = 0; row < model->rowCount(parent); ++row) names << model->index(row, 0, parent).data().toString();
    return names;
  }

  // Lists the folder's children in the tree once the model has read the folder.
  bool WaitForChildren(const QString& folder, const QStringList& expected) {
    // Each poll looks up the index again, since the model may not have it yet. It expands the node
    // and fetches its rows, because a collapsed, unfetched node lists no children. The names are
    // sorted because the model fills them in its own order. The wait gives false if they never
    // match before qWaitFor's default timeout.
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

  // The child of that name once the model has read the parent; invalid if it never shows.
  QPersistentModelIndex ChildNamed(const QModelIndex& parent, const QString& name) {
    // The child is looked up by name on every poll, because its row can change while the model
    // reads and sorts the folder. The persistent index then follows later moves.
    QPersistentModelIndex found;
    (void)QTest::qWaitFor([&] {
      tree_->expand(parent);
      if (tree_->model()->canFetchMore(parent)) tree_->model()->fetchMore(parent);
      const int row = ChildNames(parent).indexOf(name);
      if (row >= 0) found = tree_->model()->index(row, 0, parent);
      return found.isValid();
    });
    return found;
  }

  // The node of an absolute path reached from "/" level by level, as a user opens it.
  QPersistentModelIndex ReachFromRoot(const QString& path) {
    // Starts at the root node and follows each path component. For /tmp/x/folders/alpha that is
    // the root, then tmp, x, folders and alpha. A component that never shows leaves the node
    // invalid, and the loop stops there.
    QPersistentModelIndex node = tree_->IndexOf(QDir::rootPath());
    for (const QString& name : path.split('/', Qt::SkipEmptyParts)) {
      if (!node.isValid()) break;
      node = ChildNamed(node, name);
    }
    return node;
  }

  // The node under the computer that the index lies in.
  QModelIndex BranchOf(QModelIndex index) const {
    while (index.isValid() && index.parent() != tree_->ComputerIndex()) index = index.parent();
    return index;
  }
  // Home is row 0 and root is row 1 under the computer; that holds only while a home node is
  // listed.
  QModelIndex HomeNode() const { return tree_->model()->index(0, 0, tree_->ComputerIndex()); }
  QModelIndex RootNode() const { return tree_->model()->index(1, 0, tree_->ComputerIndex()); }
  QModelIndex ExpectedBranch() const { return FolderPlace() == Place::Home ? HomeNode() : RootNode(); }

  void Select(const QModelIndex& index) {
    tree_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  }
  // value(0) gives an invalid index when nothing is selected.
  QModelIndex Selected() const { return tree_->selectionModel()->selectedIndexes().value(0); }

  TempHome home_;
  QTemporaryDir elsewhere_;
  QString homePath_;
  QString base_;
  // Built in SetUp after the home and the test folders exist.
  std::unique_ptr<TJqShellTree> tree_;
  QStringList warnings_;
};

// Everything the tree does, over folders in either branch.
class ShellTreeTest : public TreeFixture, public ::testing::WithParamInterface<Place> {
 protected:
  Place FolderPlace() const override { return GetParam(); }
};

// Runs every ShellTreeTest once with the folders under home and once elsewhere, and names each run
// by its place.
INSTANTIATE_TEST_SUITE_P(Places, ShellTreeTest, ::testing::Values(Place::Home, Place::Elsewhere),
                         [](const ::testing::TestParamInfo<Place>& info) {
                           return std::string(info.param == Place::Home ? "UnderHome" : "Elsewhere");
                         });

using ShellTreeHomeTest = TreeFixture;

// IndexOf also takes native separators and a trailing separator, and still finds the home node.
TEST_F(ShellTreeHomeTest, ComputerWithoutAPathListsTheHomeFolderThenTheRoot) {
  const QAbstractItemModel* model = tree_->model();
  ASSERT_EQ(model->rowCount(), 1);
  const QModelIndex computer = model->index(0, 0);
  EXPECT_EQ(computer, tree_->ComputerIndex());
  EXPECT_EQ(computer.data().toString(), "Computer");
  EXPECT_EQ(tree_->FilePath(computer), "");
  EXPECT_TRUE(tree_->isExpanded(computer));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ChildNames(computer).size() == 2; }));
  ASSERT_EQ(ChildNames(computer), QStringList({QFileInfo(homePath_).fileName(), QDir::rootPath()}));

  const QModelIndex home = HomeNode(), root = RootNode();
  EXPECT_EQ(tree_->FilePath(home), homePath_);
  EXPECT_EQ(tree_->FilePath(root), QDir::rootPath());
  for (const QModelIndex& node : {home, root}) {
    EXPECT_EQ(node.parent(), computer);
    EXPECT_FALSE(tree_->isExpanded(node));
    EXPECT_TRUE(model->hasChildren(node));
  }
  EXPECT_EQ(tree_->IndexOf(homePath_), home);
  EXPECT_EQ(tree_->IndexOf(QDir::toNativeSeparators(homePath_ + "/")), home);
  EXPECT_EQ(tree_->IndexOf(QDir::rootPath()), root);
  // The home folder's own folders hang below it; hidden ones (.config) stay out.
  ASSERT_TRUE(WaitForChildren(homePath_, {"folders"}));
  EXPECT_EQ(tree_->IndexOf(base_).parent(), home);
  Select(home);
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(homePath_));
}

TEST_P(ShellTreeTest, SetSelectedPathSelectsOpensParentsAndRaisesChangeOnlyWhenMoving) {
  // The spy counts Change signals. Selecting the path already selected, with or without a trailing
  // separator, must not raise another.
  QSignalSpy changes(tree_.get(), &TJqShellTree::Change);
  EXPECT_EQ(tree_->SelectedPath(), "");

  tree_->SetSelectedPath(Path("alpha/inner"));
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(Path("alpha/inner")));
  EXPECT_EQ(Selected(), tree_->IndexOf(Path("alpha/inner")));
  EXPECT_EQ(BranchOf(Selected()), ExpectedBranch());
  // Every ancestor up to the computer must be expanded, so that the selected row can show.
  for (QModelIndex up = tree_->IndexOf(Path("alpha/inner")).parent(); up.isValid(); up = up.parent())
    EXPECT_TRUE(tree_->isExpanded(up)) << up.data().toString().toStdString();

  tree_->SetSelectedPath(Path("alpha/inner"));
  tree_->SetSelectedPath(QDir::toNativeSeparators(Path("alpha/inner/")));
  EXPECT_EQ(changes.count(), 1);

  tree_->SetSelectedPath(Path("beta"));
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(Path("beta")));
}

TEST_P(ShellTreeTest, SelectionSurvivesTheModelReadingAndSortingTheFolder) {
  tree_->SetSelectedPath(Path("beta"));
  // The selection is made before the model has read base_, so it must survive rows being inserted
  // and sorted around it.
  ASSERT_TRUE(WaitForChildren(base_, {"alpha", "beta"}));
  ASSERT_TRUE(WaitForChildren(Path("alpha"), {"inner"}));
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(Path("beta")));
  EXPECT_EQ(tree_->selectionModel()->selectedIndexes().value(0).data().toString(), "beta");
}

TEST_P(ShellTreeTest, SelectedFolderStaysInViewWhileFoldersArriveAboveIt) {
  tree_->resize(300, 120);
  tree_->SetSelectedPath(Path("beta"));
  ASSERT_TRUE(WaitForChildren(base_, {"alpha", "beta"}));
  const QPersistentModelIndex selected = tree_->IndexOf(Path("beta"));
  // In view means the selected row's rectangle lies wholly within the viewport.
  auto inView = [&] { return tree_->viewport()->rect().contains(tree_->visualRect(selected)); };
  ASSERT_TRUE(QTest::qWaitFor(inView));
  // Thirty rows sorting before the selection push it far below a 120-pixel view.
  QStringList expected{"alpha", "beta"};
  for (int i = 10; i < 40; ++i) {
    ASSERT_TRUE(QDir(base_).mkdir(QString("a%1").arg(i)));
    expected << QString("a%1").arg(i);
  }
  // Sorted in the same way WaitForChildren sorts the names it reads, so the two lists compare
  // directly.
  expected.sort();
  ASSERT_TRUE(WaitForChildren(base_, expected));
  EXPECT_TRUE(QTest::qWaitFor(inView));
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(Path("beta")));
}

TEST_P(ShellTreeTest, MissingOrEmptyPathChoices) {
  QSignalSpy changes(tree_.get(), &TJqShellTree::Change);
  // An empty path selects nothing and raises no Change.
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

// Selecting alpha, then the computer, then the root, then clearing the selection gives four Change
// signals in all. The computer and an empty selection both read as an empty path.
TEST_P(ShellTreeTest, ComputerNodeAndNoSelectionReadAsNoPath) {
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

TEST_P(ShellTreeTest, PathLongerThan260CharactersReadsAsNoPath) {
  // Adds 41-character segments until the path passes MaxShellPath. The tree still selects that
  // folder and FilePath returns it, but SelectedPath gives an empty text.
  QString deep = base_;
  while (deep.size() <= MaxShellPath) deep += "/" + QString(40, 'd');
  ASSERT_TRUE(QDir().mkpath(deep));
  tree_->SetSelectedPath(deep);
  EXPECT_EQ(tree_->FilePath(tree_->selectionModel()->selectedIndexes().value(0)), deep);
  EXPECT_EQ(tree_->SelectedPath(), "");
}

// The file made beside the folders must never be listed, since the tree shows folders only, and
// beta's row must go once beta is removed.
TEST_P(ShellTreeTest, FollowsFoldersMadeAndRemovedElsewhere) {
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

// New Folder is free at first. Once a file takes New Folder (2), the next name is New Folder (3).
// Creation keeps the selection on beta and raises no Change, since the spy starts after beta is
// selected.
TEST_P(ShellTreeTest, NewFolderTakesTheNextFreeNameKeepsTheSelectionAndOpensItForEditing) {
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
  // Escape ends editing with the name left as it was.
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

// Return confirms the edit, which renames the folder on disk. The check polls because the model
// applies the rename and reads the folder again before the new name shows.
TEST_P(ShellTreeTest, ConfirmedEditRenamesTheNewFolder) {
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

// Without SetEditable, CreateNewFolder still makes the folder, but it opens no editor, and the
// folder's flags lack ItemIsEditable.
TEST_P(ShellTreeTest, ReadOnlyTreeStillCreatesButNeverEdits) {
  tree_->SetSelectedPath(Path("alpha"));
  EXPECT_FALSE(tree_->CreateNewFolder().isEmpty());
  EXPECT_FALSE(tree_->Editing());
  EXPECT_FALSE(tree_->model()->flags(tree_->IndexOf(Path("alpha"))) & Qt::ItemIsEditable);
}

// With all 100 names present, NewFolderName falls back to the last one, fldr50, and creating it
// fails because it exists. The warning carries the system's text for that error, and beta still
// holds 100 entries.
TEST_P(ShellTreeTest, FailedCreationShowsTheWarningAndChangesNothing) {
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

// With nothing selected, or with the computer selected, there is no parent folder, so creation
// returns an empty path and warns of nothing.
TEST_P(ShellTreeTest, NoNewFolderWithoutAPath) {
  EXPECT_EQ(tree_->CreateNewFolder(), "");
  Select(tree_->ComputerIndex());
  EXPECT_EQ(tree_->CreateNewFolder(), "");
  EXPECT_TRUE(warnings_.isEmpty());
}

// ContextMenuFor returns null until SetContextMenus(true) is called, and also for the computer or
// an invalid index. The test takes each returned menu into a unique_ptr.
TEST_P(ShellTreeTest, ContextMenuOnlyOnFoldersAndOnlyWhenOffered) {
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
  // Triggering the rename action opens the editor on alpha with its current name.
  rename->trigger();
  EXPECT_TRUE(tree_->Editing());
  auto* editor = tree_->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "alpha");
}

// The folder name ends in a byte that is not UTF-8, joined to base_'s native bytes so that the
// path on disk is exact.
TEST_P(ShellTreeTest, FolderNamedInBytesThatAreNotUtf8IsReadBackAsARealFolder) {
  const std::string odd = NativePath(base_) + "/caf\xE9";
  ASSERT_TRUE(fs::create_directories(odd + "/deeper"));
  ASSERT_TRUE(WaitForChildren(base_, {"alpha", "beta"}));
  // The model may not list such a name; then the nearest folder it does list is chosen.
  tree_->SetSelectedPath(ShownPath(odd + "/deeper"));
  // SelectedPath gives shown text with native separators, so it is turned back into bytes before
  // being compared with the disk.
  const std::string back = NativePath(QDir::fromNativeSeparators(tree_->SelectedPath()));
  EXPECT_TRUE(back == odd + "/deeper" || back == odd || back == NativePath(base_)) << back;
  EXPECT_TRUE(fs::is_directory(back)) << back;
  EXPECT_EQ(BranchOf(Selected()), ExpectedBranch());
  fs::remove_all(odd);
}

// Down moves from Computer to home, and Right expands home. Down reaches folders, Left returns to
// home, and a second Left collapses it. With home collapsed, Down reaches the root, Up returns to
// home, and another Up reaches Computer, which reads as an empty path.
TEST_F(ShellTreeHomeTest, KeyboardWalksFromTheComputerIntoTheHomeFolderAndOnToTheRoot) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return ChildNames(tree_->ComputerIndex()).size() == 2; }));
  Select(tree_->ComputerIndex());
  auto press = [&](Qt::Key key) {
    QTest::keyClick(tree_.get(), key);
    return tree_->SelectedPath();
  };
  EXPECT_EQ(press(Qt::Key_Down), QDir::toNativeSeparators(homePath_));
  EXPECT_EQ(press(Qt::Key_Right), QDir::toNativeSeparators(homePath_));
  EXPECT_TRUE(tree_->isExpanded(HomeNode()));
  // Waits until folders is listed, so that Down has a child to move to.
  ASSERT_TRUE(ChildNamed(HomeNode(), "folders").isValid());
  EXPECT_EQ(press(Qt::Key_Down), QDir::toNativeSeparators(base_));
  EXPECT_EQ(press(Qt::Key_Left), QDir::toNativeSeparators(homePath_));
  EXPECT_EQ(press(Qt::Key_Left), QDir::toNativeSeparators(homePath_));
  EXPECT_FALSE(tree_->isExpanded(HomeNode()));
  EXPECT_EQ(press(Qt::Key_Down), QDir::toNativeSeparators(QDir::rootPath()));
  EXPECT_EQ(press(Qt::Key_Up), QDir::toNativeSeparators(homePath_));
  EXPECT_EQ(press(Qt::Key_Up), "");
}

// The home node is neither editable nor open to setData, its menu has no rename action, and F2
// opens no editor on it.
TEST_F(ShellTreeHomeTest, HomeFolderItselfIsNeverRenamedWhileFoldersBelowItAre) {
  tree_->SetEditable(true);
  tree_->SetContextMenus(true);
  const QModelIndex home = HomeNode();
  EXPECT_FALSE(tree_->model()->flags(home) & Qt::ItemIsEditable);
  EXPECT_FALSE(tree_->model()->setData(home, "renamed", Qt::EditRole));
  std::unique_ptr<QMenu> menu(tree_->ContextMenuFor(home));
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->findChild<QAction*>("shellOpen"), nullptr);
  EXPECT_EQ(menu->findChild<QAction*>("shellRename"), nullptr);
  Select(home);
  QTest::keyClick(tree_.get(), Qt::Key_F2);
  EXPECT_FALSE(tree_->Editing());
  EXPECT_TRUE(QFileInfo(homePath_).isDir());
  // Nor when it is reached from the root.
  const QModelIndex viaRoot = ReachFromRoot(homePath_);
  ASSERT_TRUE(viaRoot.isValid());
  EXPECT_FALSE(tree_->model()->flags(viaRoot) & Qt::ItemIsEditable);
  // Its parent, reached from the root, is editable, so only the home folder itself is held back
  // from renaming.
  EXPECT_TRUE(tree_->model()->flags(viaRoot.parent()) & Qt::ItemIsEditable);

  // F2 on a folder below it edits in place.
  Select(tree_->IndexOf(base_));
  QTest::keyClick(tree_.get(), Qt::Key_F2);
  EXPECT_TRUE(tree_->Editing());
}

// The same folder opened through the root is a separate node in the root branch with the same
// path.
TEST_F(ShellTreeHomeTest, FolderUnderHomeOpenedFromTheRootIsANodeOfItsOwnThatWorksAlike) {
  const QPersistentModelIndex viaRoot = ReachFromRoot(Path("alpha"));
  const QPersistentModelIndex viaHome = tree_->IndexOf(Path("alpha"));
  ASSERT_TRUE(viaRoot.isValid());
  ASSERT_TRUE(viaHome.isValid());
  EXPECT_NE(QModelIndex(viaRoot), QModelIndex(viaHome));
  EXPECT_EQ(BranchOf(viaRoot), RootNode());
  EXPECT_EQ(BranchOf(viaHome), HomeNode());
  EXPECT_EQ(tree_->FilePath(viaRoot), tree_->FilePath(viaHome));
  EXPECT_EQ(ChildNamed(viaRoot, "inner").data().toString(), "inner");

  // A new folder made there is edited where the user looks, not in the other branch.
  tree_->SetEditable(true);
  Select(viaRoot);
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(Path("alpha")));
  ASSERT_EQ(tree_->CreateNewFolder(), QDir::toNativeSeparators(Path("alpha/New Folder")));
  auto* editor = tree_->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // The editor's position shows which row it edits: the new folder must be under viaRoot, with the
  // home branch left collapsed.
  const QModelIndex edited = tree_->indexAt(editor->geometry().center());
  EXPECT_EQ(edited.data().toString(), "New Folder");
  EXPECT_EQ(edited.parent(), viaRoot);
  EXPECT_FALSE(tree_->isExpanded(HomeNode()));
  editor->selectAll();
  QTest::keyClicks(editor, "Prints");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(Path("alpha/Prints")).isDir(); }));
  // After the rename the selection stays on alpha in the root branch.
  EXPECT_EQ(Selected(), QModelIndex(viaRoot));
  // The home branch reads the renamed folder too.
  EXPECT_TRUE(WaitForChildren(Path("alpha"), {"Prints", "inner"}));
  EXPECT_EQ(BranchOf(tree_->IndexOf(Path("alpha/Prints"))), HomeNode());
}

// Removing home drops the home node, and the persistent index below it becomes invalid. The
// selection then reads as empty, and the root moves up to row 0.
TEST_F(ShellTreeHomeTest, HomeFolderRemovedWhileShownLeavesTheRoot) {
  ASSERT_TRUE(WaitForChildren(homePath_, {"folders"}));
  tree_->SetSelectedPath(Path("alpha/inner"));
  const QPersistentModelIndex inner = Selected();
  ASSERT_EQ(BranchOf(inner), HomeNode());
  ASSERT_TRUE(QDir(homePath_).removeRecursively());
  EXPECT_TRUE(QTest::qWaitFor([&] { return ChildNames(tree_->ComputerIndex()) == QStringList{QDir::rootPath()}; }))
      << ChildNames(tree_->ComputerIndex()).join(",").toStdString();
  EXPECT_FALSE(inner.isValid());
  EXPECT_EQ(tree_->SelectedPath(), "");
  const QModelIndex root = tree_->model()->index(0, 0, tree_->ComputerIndex());
  EXPECT_EQ(tree_->IndexOf(QDir::rootPath()), root);
  Select(root);
  EXPECT_EQ(tree_->SelectedPath(), QDir::toNativeSeparators(QDir::rootPath()));
}

// ---- what the home folder is when the tree is built ----

struct HomeCase {
  // Names the case in failure messages.
  const char* what;
  const char* home;    // HOME, in a temporary folder unless absolute or empty
  const char* listed;  // the name of the home node under the computer, or nullptr for none
  const char* select;  // a folder to select, relative to the temporary folder
  bool selectInHome;   // found in the home branch rather than among the roots
};

void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.what; }

class ShellTreeHomeChoiceTest : public ::testing::TestWithParam<HomeCase> {};

// Each case sets HOME before the tree is built, then checks the nodes the computer lists and the
// branch in which a selected folder is found.
TEST_P(ShellTreeHomeChoiceTest, HomeNodeIsListedOnlyForAFolderOtherThanTheRoot) {
  const HomeCase& c = GetParam();
  TempHome temp;
  const fs::path root = temp.Root();
  fs::create_directories(root / "me" / "sub");
  fs::create_directory_symlink(root / "me", root / "link");
  { std::ofstream(root / "file") << "x"; }
  // An empty or absolute HOME is used as given; any other value is taken under the temporary
  // folder, so "me/" becomes the temporary folder's me/.
  const QString home = QString(c.home).isEmpty() || c.home[0] == '/' ? QString(c.home)
                                                                     : QString::fromStdString((root / c.home).string());
  qputenv("HOME", QFile::encodeName(home));

  TJqShellTree tree;
  tree.show();
  const QModelIndex computer = tree.ComputerIndex();
  const QAbstractItemModel* model = tree.model();
  QStringList expected;
  if (c.listed) expected << c.listed;
  expected << QDir::rootPath();
  auto names = [&] {
    QStringList shown;
    for (int row = 0; row < model->rowCount(computer); ++row) shown << model->index(row, 0, computer).data().toString();
    return shown;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return names() == expected; })) << names().join(",").toStdString();
  const QModelIndex rootNode = tree.IndexOf(QDir::rootPath());
  // The root node is always last: row 1 with a home node, row 0 without one.
  EXPECT_EQ(rootNode, model->index(expected.size() - 1, 0, computer));

  const QString folder = QString::fromStdString((root / c.select).string());
  tree.SetSelectedPath(folder);
  EXPECT_EQ(tree.SelectedPath(), QDir::toNativeSeparators(folder));
  // Climbs below to the top node under the computer, which names the branch the selection is in.
  QModelIndex top = tree.selectionModel()->selectedIndexes().value(0);
  while (top.isValid() && top.parent() != computer) top = top.parent();
  EXPECT_EQ(top, c.selectInHome ? model->index(0, 0, computer) : rootNode);
}

// Through the link, link/sub lands in the home branch, while me/sub, the same folder by its real
// path, is found among the roots. A HOME that is the root, missing, a file or empty gives no home
// node. Cases are named by index because their descriptions hold spaces.
INSTANTIATE_TEST_SUITE_P(
    Homes, ShellTreeHomeChoiceTest,
    ::testing::Values(HomeCase{"a folder", "me", "me", "me/sub", true},
                      HomeCase{"a folder with a trailing separator", "me/", "me", "me/sub", true},
                      HomeCase{"a link to a folder", "link", "link", "link/sub", true},
                      HomeCase{"the folder a link points at, through the link", "link", "link", "me/sub", false},
                      HomeCase{"the root", "/", nullptr, "me/sub", false},
                      HomeCase{"a missing folder", "gone", nullptr, "me/sub", false},
                      HomeCase{"a file", "file", nullptr, "me/sub", false},
                      HomeCase{"empty", "", nullptr, "me/sub", false}),
    [](const ::testing::TestParamInfo<HomeCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
