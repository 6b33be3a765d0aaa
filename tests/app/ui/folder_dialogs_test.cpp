/*
 * Tests the two folder dialogs. Tdlgfolder hands a chosen folder to AddFolderFiles after calling
 * RepaintMain. Tdlgselfolder hands it to SetStoreFolderText and then UpdateStatus, and can make
 * and rename folders in its tree. FolderDialogTest builds a shown parent widget and pictures/shoot
 * and pictures/output in a temporary home, and routes error boxes into errors_; tests replace the
 * dialogs' callbacks with recorders and drive modal runs with zero-delay timers that click a
 * button once exec's loop starts. Parameterized suites cover each way out of an in-place name edit
 * and the layout at two widths.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <qpa/qwindowsysteminterface.h>

#include "app/ui/source_folder_dialog.h"
#include "app/ui/store_folder_dialog.h"
#include "platform/exceptions.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/shell_tree.h"
#include "support/temp_home.h"

namespace {

// A stand-in main window with folders in a temporary home.
class FolderDialogTest : public ::testing::Test {
 protected:
  // main_ sits at 50,40 with a size of 600 by 500 so the placement test can work out where a
  // dialog first appears; the hook turns each error box into an entry in errors_.
  void SetUp() override {
    base_ = QString::fromStdString((home_.Root() / "pictures").string());
    ASSERT_TRUE(QDir().mkpath(base_ + "/shoot"));
    ASSERT_TRUE(QDir().mkpath(base_ + "/output"));
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(50, 40, 600, 500);
    main_->show();
    SetErrorBoxHook([this](const QString& text) { errors_ << text; });
  }
  // Clears the hook, since its lambda captures this fixture, which is gone after the test.
  void TearDown() override { SetErrorBoxHook(nullptr); }

  // Dialog labels and tree paths come back with native separators, so expected paths are built the
  // same way.
  QString Path(const QString& relative) const { return QDir::toNativeSeparators(base_ + "/" + relative); }

  template <typename T>
  static T* Child(QWidget* dialog, const char* name) {
    T* child = dialog->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static TJqShellTree* Tree(QWidget* dialog, const char* name) { return Child<TJqShellTree>(dialog, name); }

  // Scrolling first keeps the node's rectangle inside the viewport, so the click at its centre
  // lands on that node.
  static void ClickNode(TJqShellTree* tree, const QModelIndex& index) {
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
  }

  // Members are destroyed in reverse order, so the widget goes before the temporary home is
  // removed.
  TempHome home_;
  QString base_;
  std::unique_ptr<QWidget> main_;
  QStringList errors_;
};

// ---- the source-folder dialog ----

TEST_F(FolderDialogTest, SourceDialogForm) {
  // Checks the form as built: object name, title, size, button texts and the label's place at
  // 6,11.
  Tdlgfolder dialog(main_.get());
  EXPECT_EQ(dialog.objectName(), "dlgfolder");
  EXPECT_EQ(dialog.windowTitle(), "Select Folder");
  EXPECT_EQ(dialog.size(), QSize(342, 365));
  EXPECT_EQ(Child<QPushButton>(&dialog, "btOk")->text(), "&Ok");
  EXPECT_EQ(Child<QPushButton>(&dialog, "btCanc")->text(), "&Cancel");
  EXPECT_EQ(Child<QLabel>(&dialog, "lbseleted")->geometry(), QRect(6, 11, 322, 14));
  for (const char* name : {"pn1", "pn2", "pn3", "pn4", "pn5"}) EXPECT_NE(dialog.findChild<QWidget*>(name), nullptr);
  // The source tree allows no renaming and no context menus, unlike the store tree.
  EXPECT_FALSE(Tree(&dialog, "dlgtreew")->Editable());
  EXPECT_FALSE(Tree(&dialog, "dlgtreew")->ContextMenus());
  // Enabled before the tree reports anything.
  EXPECT_TRUE(Child<QPushButton>(&dialog, "btOk")->isEnabled());
}

TEST_F(FolderDialogTest, SourceOkFollowsTheLastReportedSelection) {
  Tdlgfolder dialog(main_.get());
  dialog.show();
  auto* btOk = Child<QPushButton>(&dialog, "btOk");
  auto* label = Child<QLabel>(&dialog, "lbseleted");
  TJqShellTree* tree = Tree(&dialog, "dlgtreew");

  // Setting a path shows it in the label, returns it from SelectedPath and enables Ok.
  dialog.SetSelectedPath(Path("shoot"));
  EXPECT_EQ(label->text(), Path("shoot"));
  EXPECT_EQ(dialog.SelectedPath(), Path("shoot"));
  EXPECT_TRUE(btOk->isEnabled());

  // The computer node is not a folder: the label empties and Ok is disabled.
  ClickNode(tree, tree->ComputerIndex());
  EXPECT_EQ(label->text(), "");
  EXPECT_FALSE(btOk->isEnabled());

  // Across closing and reopening.
  dialog.close();
  // Reopening keeps the state from the last click rather than resetting it.
  dialog.show();
  EXPECT_FALSE(btOk->isEnabled());

  // The root folder is a real path again and re-enables Ok.
  ClickNode(tree, tree->IndexOf(QDir::rootPath()));
  EXPECT_EQ(label->text(), QDir::toNativeSeparators(QDir::rootPath()));
  EXPECT_TRUE(btOk->isEnabled());
}

TEST_F(FolderDialogTest, SourceOkHidesRepaintsThenAddsTheFolderAndEndsTheModalRun) {
  Tdlgfolder dialog(main_.get());
  QStringList calls;
  // Each recorder notes whether the dialog was visible when called, which shows the order: hidden
  // first, then repaint, then add.
  dialog.RepaintMain = [&] { calls << QString("repaint visible=%1").arg(dialog.isVisible()); };
  dialog.AddFolderFiles = [&](const QString& folder) {
    calls << QString("add %1 visible=%2").arg(folder).arg(dialog.isVisible());
  };
  dialog.SetSelectedPath(Path("shoot"));
  QTimer::singleShot(0, &dialog, [&] { Child<QPushButton>(&dialog, "btOk")->click(); });
  // exec returning shows that Ok ended the modal run.
  dialog.exec();
  EXPECT_EQ(calls, QStringList({"repaint visible=0", "add " + Path("shoot") + " visible=0"}));
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(FolderDialogTest, SourceOkBeforeAnySelectionPassesTheEmptyPath) {
  Tdlgfolder dialog(main_.get());
  QStringList added;
  dialog.AddFolderFiles = [&](const QString& folder) { added << folder; };
  dialog.show();
  // Ok is enabled from the start, so a click before any selection passes an empty path.
  Child<QPushButton>(&dialog, "btOk")->click();
  EXPECT_EQ(added, QStringList({""}));
}

TEST_F(FolderDialogTest, SourceCancelChangesNothing) {
  Tdlgfolder dialog(main_.get());
  int calls = 0;
  dialog.RepaintMain = [&] { ++calls; };
  dialog.AddFolderFiles = [&](const QString&) { ++calls; };
  dialog.SetSelectedPath(Path("shoot"));
  // Cancel ends the modal run without calling either callback.
  QTimer::singleShot(0, &dialog, [&] { Child<QPushButton>(&dialog, "btCanc")->click(); });
  dialog.exec();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(calls, 0);
}

TEST_F(FolderDialogTest, SourceOkErrorGoesToTheErrorBox) {
  Tdlgfolder dialog(main_.get());
  // The thrown message reaches the error box with a full stop added: "Cannot open folder" becomes
  // "Cannot open folder.".
  dialog.AddFolderFiles = [](const QString&) { throw EFOpenError("Cannot open folder"); };
  dialog.SetSelectedPath(Path("shoot"));
  dialog.show();
  Child<QPushButton>(&dialog, "btOk")->click();
  EXPECT_EQ(errors_, QStringList({"Cannot open folder."}));
}

// ---- the store-folder dialog ----

TEST_F(FolderDialogTest, StoreDialogForm) {
  Tdlgselfolder dialog(main_.get());
  EXPECT_EQ(dialog.objectName(), "dlgselfolder");
  EXPECT_EQ(dialog.windowTitle(), "Select Store Folder");
  EXPECT_EQ(dialog.size(), QSize(342, 365));
  EXPECT_EQ(Child<QPushButton>(&dialog, "btnNew")->text(), "&New Folder");
  EXPECT_EQ(Child<QPushButton>(&dialog, "btnNew")->geometry(), QRect(5, 9, 81, 25));
  EXPECT_EQ(Child<QLabel>(&dialog, "lbseleted")->geometry(), QRect(5, 8, 322, 14));
  EXPECT_TRUE(Tree(&dialog, "dlgtree")->Editable());
  EXPECT_TRUE(Tree(&dialog, "dlgtree")->ContextMenus());
  // Unlike the source dialog, Ok and New Folder start disabled until a folder is selected, while
  // Cancel is enabled.
  EXPECT_FALSE(Child<QPushButton>(&dialog, "btOk")->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(&dialog, "btnNew")->isEnabled());
  EXPECT_TRUE(Child<QPushButton>(&dialog, "btCanc")->isEnabled());
}

TEST_F(FolderDialogTest, StoreButtonsFollowTheSelection) {
  Tdlgselfolder dialog(main_.get());
  dialog.show();
  auto* btOk = Child<QPushButton>(&dialog, "btOk");
  auto* btnNew = Child<QPushButton>(&dialog, "btnNew");
  auto* label = Child<QLabel>(&dialog, "lbseleted");
  TJqShellTree* tree = Tree(&dialog, "dlgtree");

  dialog.SetSelectedPath(Path("output"));
  EXPECT_EQ(label->text(), Path("output"));
  EXPECT_TRUE(btOk->isEnabled());
  EXPECT_TRUE(btnNew->isEnabled());

  // Both buttons follow the label: the computer node empties it and turns both off, and a click on
  // shoot turns them on again.
  ClickNode(tree, tree->ComputerIndex());
  EXPECT_EQ(label->text(), "");
  EXPECT_FALSE(btOk->isEnabled());
  EXPECT_FALSE(btnNew->isEnabled());

  ClickNode(tree, tree->IndexOf(Path("shoot")));
  EXPECT_EQ(label->text(), Path("shoot"));
  EXPECT_TRUE(btOk->isEnabled());
  EXPECT_TRUE(btnNew->isEnabled());
}

TEST_F(FolderDialogTest, StoreOkEmptiesTheTextSetsThePathUpdatesTheStatusAndCloses) {
  Tdlgselfolder dialog(main_.get());
  QStringList calls;
  // The recorders log the text handed over and whether the dialog is still visible when the status
  // updates.
  dialog.SetStoreFolderText = [&](const QString& text) { calls << "text [" + text + "]"; };
  dialog.UpdateStatus = [&] { calls << QString("status visible=%1").arg(dialog.isVisible()); };
  // Longer than the 60 characters that the main window's edit lets a user type.
  const QString deep = Path("output/" + QString(70, 'x'));
  ASSERT_TRUE(QDir().mkpath(deep));
  for (int run = 0; run < 2; ++run) {  // the second time on the folder chosen already
    dialog.SetSelectedPath(deep);
    QTimer::singleShot(0, &dialog, [&] { Child<QPushButton>(&dialog, "btOk")->click(); });
    dialog.exec();
    EXPECT_FALSE(dialog.isVisible());
  }
  // Each Ok first empties the store text, then hands the full path with nothing cut off, then
  // updates the status while still shown; the same three calls repeat on the second run.
  const QStringList once{"text []", "text [" + deep + "]", "status visible=1"};
  EXPECT_EQ(calls, once + once);
}

TEST_F(FolderDialogTest, StoreReopenedShowsTheChosenFolder) {
  Tdlgselfolder dialog(main_.get());
  dialog.SetSelectedPath(Path("output"));
  dialog.show();
  // Ok without exec only hides the dialog.
  Child<QPushButton>(&dialog, "btOk")->click();
  ASSERT_FALSE(dialog.isVisible());
  // Set again before reshowing, the path shows in both tree and label, and both buttons are
  // enabled.
  dialog.SetSelectedPath(Path("output"));
  dialog.show();
  EXPECT_EQ(Tree(&dialog, "dlgtree")->SelectedPath(), Path("output"));
  EXPECT_EQ(Child<QLabel>(&dialog, "lbseleted")->text(), Path("output"));
  EXPECT_TRUE(Child<QPushButton>(&dialog, "btOk")->isEnabled());
  EXPECT_TRUE(Child<QPushButton>(&dialog, "btnNew")->isEnabled());
}

TEST_F(FolderDialogTest, StoreCancelAndHandlerErrors) {
  Tdlgselfolder dialog(main_.get());
  int calls = 0;
  dialog.SetStoreFolderText = [&](const QString&) { ++calls; };
  dialog.UpdateStatus = [&] { ++calls; };
  dialog.SetSelectedPath(Path("output"));
  dialog.show();
  // Cancel hides the dialog without calling either callback.
  Child<QPushButton>(&dialog, "btCanc")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(calls, 0);

  // An error in a handler shows the error box and leaves the dialog open.
  dialog.UpdateStatus = [] { throw Exception("Status failed"); };
  dialog.show();
  // Ok reaches UpdateStatus, whose thrown message shows with a full stop added, and the dialog is
  // still visible after the error.
  Child<QPushButton>(&dialog, "btOk")->click();
  EXPECT_EQ(errors_, QStringList({"Status failed."}));
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(FolderDialogTest, StoreNewFolderNumbersTakenNamesKeepsTheLabelAndRenamesOnConfirm) {
  // A folder named New Folder already exists, so the button has to pick the numbered name New
  // Folder (2).
  ASSERT_TRUE(QDir(base_ + "/output").mkdir("New Folder"));
  Tdlgselfolder dialog(main_.get());
  dialog.show();
  dialog.SetSelectedPath(Path("output"));
  TJqShellTree* tree = Tree(&dialog, "dlgtree");
  Child<QPushButton>(&dialog, "btnNew")->click();
  EXPECT_TRUE(QFileInfo(base_ + "/output/New Folder (2)").isDir());
  // Making the folder starts an edit of its name at once, while the label and the tree selection
  // stay on output.
  EXPECT_TRUE(tree->Editing());
  EXPECT_EQ(Child<QLabel>(&dialog, "lbseleted")->text(), Path("output"));
  EXPECT_EQ(tree->SelectedPath(), Path("output"));

  auto* editor = tree->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "New Folder (2)");
  // Typing over the whole name and pressing Return renames the folder on disk; the wait allows for
  // the rename happening after queued events.
  editor->selectAll();
  QTest::keyClicks(editor, "Web");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(base_ + "/output/Web").isDir(); }));
  EXPECT_FALSE(QFileInfo::exists(base_ + "/output/New Folder (2)"));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Child<QLabel>(&dialog, "lbseleted")->text(), Path("output"));
  EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(FolderDialogTest, StoreNewFolderFailureWarnsAndLeavesTheDialogAsItWas) {
  // Every name NewFolderNames offers is created first, so making another one fails.
  for (const QString& name : NewFolderNames()) ASSERT_TRUE(QDir(base_ + "/output").mkdir(name));
  Tdlgselfolder dialog(main_.get());
  TJqShellTree* tree = Tree(&dialog, "dlgtree");
  QStringList warnings;
  // Warnings go to the hook instead of a box, so the test can count them.
  tree->WarningHook = [&](const QString& text) { warnings << text; };
  dialog.show();
  dialog.SetSelectedPath(Path("output"));
  Child<QPushButton>(&dialog, "btnNew")->click();
  // Exactly one warning, and afterwards the dialog, label and Ok are as before and no edit has
  // started.
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings.front().startsWith("Unable to create the folder 'fldr50'\n\n"))
      << warnings.front().toStdString();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(tree->Editing());
  EXPECT_EQ(Child<QLabel>(&dialog, "lbseleted")->text(), Path("output"));
  EXPECT_TRUE(Child<QPushButton>(&dialog, "btOk")->isEnabled());
}

// Covers a selected folder that is the temporary home itself rather than a folder below it.
TEST_F(FolderDialogTest, StoreNewFolderInTheHomeFolderItself) {
  Tdlgselfolder dialog(main_.get());
  dialog.show();
  TJqShellTree* tree = Tree(&dialog, "dlgtree");
  const QString home = QString::fromStdString(home_.Root().string());
  ClickNode(tree, tree->IndexOf(home));
  ASSERT_EQ(Child<QLabel>(&dialog, "lbseleted")->text(), QDir::toNativeSeparators(home));
  Child<QPushButton>(&dialog, "btnNew")->click();
  ASSERT_TRUE(QFileInfo(home + "/New Folder").isDir());
  auto* editor = tree->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // The editor's row has the home folder as its parent, so the new folder is edited where it was
  // made.
  EXPECT_EQ(tree->indexAt(editor->geometry().center()).parent(), tree->IndexOf(home));
  editor->selectAll();
  QTest::keyClicks(editor, "Jpegs");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(home + "/Jpegs").isDir(); }));
  EXPECT_FALSE(QFileInfo::exists(home + "/New Folder"));
  // After the rename the label still shows the home folder.
  EXPECT_EQ(Child<QLabel>(&dialog, "lbseleted")->text(), QDir::toNativeSeparators(home));
  EXPECT_TRUE(errors_.isEmpty());
}

// ---- leaving an in-place edit of the store-folder tree ----

enum class EditEnd { Enter, ClickElsewhere, Escape, Cancel, Close, NewFolder, Ok, OtherApplication };

// One way out of an in-place edit of output's name after "Renamed" is typed, with the state
// expected afterwards.
struct EditEndCase {
  const char* what;
  EditEnd end;
  bool renamed;                  // "output" is "Renamed" on disk afterwards
  const char* label;             // the folder the path label shows then, below the pictures folder
  const char* editor = nullptr;  // the text of the editor still open then, if one is
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const EditEndCase& c, std::ostream* os) { *os << c.what; }

// Adds helpers for tests that need real focus changes during an in-place edit.
class StoreEditEndTest : public FolderDialogTest, public ::testing::WithParamInterface<EditEndCase> {
 protected:
  // Shows the dialog active, as a user meets it, so that the focus moves as it
  // does for a user.
  void ShowActive(QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }
  // The editor holding the focus, with `typed` over the name.
  static QLineEdit* TypeIntoEditor(TJqShellTree* tree, const QString& typed) {
    // Waits because editing may start only after queued events run; a missing editor returns null
    // so the caller's ASSERT stops the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree->Editing(); }));
    auto* editor = tree->findChild<QLineEdit*>();
    if (!editor) return nullptr;
    EXPECT_EQ(QApplication::focusWidget(), editor);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    return editor;
  }
  // Gives events queued by a way out the time to act (a rename, should one be made).
  static void Settle() { QTest::qWait(50); }
};

// Trace of the table: Enter renames output to Renamed and selects it; a click on shoot renames and
// selects shoot; Escape, Cancel, Close and Ok drop the typed name; New Folder drops it and edits
// the new folder instead; leaving the application keeps the editor open showing Renamed.
TEST_P(StoreEditEndTest, RenamesTheSelectedFolderOnlyOnEnterOrAClickElsewhereInTheTree) {
  const EditEndCase& c = GetParam();
  Tdlgselfolder dialog(main_.get());
  QStringList handed;
  dialog.SetStoreFolderText = [&](const QString& text) {
    // Empty texts are skipped because Ok first hands an empty text before the path.
    if (!text.isEmpty()) handed << text;
  };
  TJqShellTree* tree = Tree(&dialog, "dlgtree");
  dialog.SetSelectedPath(Path("output"));
  ShowActive(dialog);
  // A second click on the selected folder starts editing its name.
  ClickNode(tree, tree->IndexOf(Path("output")));
  QLineEdit* editor = TypeIntoEditor(tree, "Renamed");
  ASSERT_NE(editor, nullptr);

  switch (c.end) {
    case EditEnd::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
    case EditEnd::ClickElsewhere: ClickNode(tree, tree->IndexOf(Path("shoot"))); break;
    case EditEnd::Escape: QTest::keyClick(editor, Qt::Key_Escape); break;
    case EditEnd::Cancel: QTest::mouseClick(Child<QPushButton>(&dialog, "btCanc"), Qt::LeftButton); break;
    case EditEnd::Close: dialog.close(); break;
    case EditEnd::NewFolder: QTest::mouseClick(Child<QPushButton>(&dialog, "btnNew"), Qt::LeftButton); break;
    case EditEnd::Ok: QTest::mouseClick(Child<QPushButton>(&dialog, "btOk"), Qt::LeftButton); break;
    case EditEnd::OtherApplication:
      // As the window system reports it: none of the program's windows is active any more.
      QWindowSystemInterface::handleWindowActivated(nullptr, Qt::ActiveWindowFocusReason);
      // Waits until the focus widget is cleared, as when another program takes the focus.
      ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() == nullptr; }));
      break;
  }
  Settle();
  // Exactly one of the two names exists afterwards.
  EXPECT_EQ(QFileInfo(base_ + "/Renamed").isDir(), c.renamed);
  EXPECT_EQ(QFileInfo(base_ + "/output").isDir(), !c.renamed);
  EXPECT_EQ(Child<QLabel>(&dialog, "lbseleted")->text().toStdString(), Path(c.label).toStdString());
  EXPECT_EQ(tree->SelectedPath().toStdString(), Path(c.label).toStdString());
  // The new folder is made in the folder under its name on disk, and its name is edited next.
  if (c.end == EditEnd::NewFolder) {
    EXPECT_TRUE(QFileInfo(base_ + "/output/New Folder").isDir());
  }
  // An editor is expected open only in the New Folder and OtherApplication cases, holding the text
  // given in the table.
  EXPECT_EQ(tree->Editing(), c.editor != nullptr);
  if (c.editor) {
    auto* open = tree->findChild<QLineEdit*>();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text().toStdString(), c.editor);
  }
  // Only Ok hands a path, and it is output's own because the rename was dropped.
  EXPECT_EQ(handed.join("|").toStdString(), c.end == EditEnd::Ok ? Path("output").toStdString() : "");
  // Cancel, Close and Ok hide the dialog; every other way out keeps it shown.
  EXPECT_EQ(dialog.isVisible(), c.end != EditEnd::Cancel && c.end != EditEnd::Close && c.end != EditEnd::Ok);
  EXPECT_TRUE(errors_.isEmpty());
  // Shown again, the dialog holds no editor left over from a discarded edit.
  dialog.show();
  // When no editor should remain, every line edit left in the tree must be hidden after reshowing.
  if (!c.editor) {
    for (const QLineEdit* left : tree->findChildren<QLineEdit*>()) EXPECT_FALSE(left->isVisible());
  }
}

// The name generator uses each case's what field, so each instance is named after its way out.
INSTANTIATE_TEST_SUITE_P(
    WaysOut, StoreEditEndTest,
    ::testing::Values(EditEndCase{"Enter", EditEnd::Enter, true, "Renamed"},
                      EditEndCase{"ClickElsewhere", EditEnd::ClickElsewhere, true, "shoot"},
                      EditEndCase{"Escape", EditEnd::Escape, false, "output"},
                      EditEndCase{"Cancel", EditEnd::Cancel, false, "output"},
                      EditEndCase{"Close", EditEnd::Close, false, "output"},
                      EditEndCase{"NewFolder", EditEnd::NewFolder, false, "output", "New Folder"},
                      EditEndCase{"Ok", EditEnd::Ok, false, "output"},
                      EditEndCase{"OtherApplication", EditEnd::OtherApplication, false, "output", "Renamed"}),
    [](const ::testing::TestParamInfo<EditEndCase>& info) { return std::string(info.param.what); });

TEST_F(StoreEditEndTest, ANewFolderKeepsItsNameWhenCancelOrNewFolderEndsItsEdit) {
  for (const char* button : {"btnNew", "btCanc"}) {
    SCOPED_TRACE(button);
    // The dialog is built anew for each button so no state carries over between the two runs.
    Tdlgselfolder dialog(main_.get());
    TJqShellTree* tree = Tree(&dialog, "dlgtree");
    dialog.SetSelectedPath(Path("output"));
    ShowActive(dialog);
    Child<QPushButton>(&dialog, "btnNew")->click();
    ASSERT_NE(TypeIntoEditor(tree, "Typed"), nullptr);
    // Clicking either button while the new folder's name is being edited drops the typed name
    // Typed.
    QTest::mouseClick(Child<QPushButton>(&dialog, button), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(QFileInfo::exists(base_ + "/output/Typed"));
    EXPECT_TRUE(QFileInfo(base_ + "/output/New Folder").isDir());
    // A second New Folder makes the next name; its editor is the one open now.
    EXPECT_EQ(QFileInfo(base_ + "/output/New Folder (2)").isDir(), QString(button) == "btnNew");
    // output is removed with its contents and made again empty, so the next run finds no New
    // Folder and makes the unnumbered name.
    ASSERT_TRUE(QDir(base_ + "/output").removeRecursively());
    ASSERT_TRUE(QDir(base_).mkdir("output"));
  }
}

// ---- shared behaviour ----

TEST_F(FolderDialogTest, NoDefaultOrCancelButton) {
  // Checks that Escape, Return and Enter neither close either dialog nor hand a folder out.
  Tdlgselfolder store(main_.get());
  Tdlgfolder source(main_.get());
  for (QDialog* dialog : std::initializer_list<QDialog*>{&store, &source}) {
    int calls = 0;
    // Both recorders are reassigned each round so they count into this round's fresh counter.
    store.SetStoreFolderText = [&](const QString&) { ++calls; };
    source.AddFolderFiles = [&](const QString&) { ++calls; };
    dialog->show();
    // The store dialog gets a selection so its Ok is enabled and Return would have something to
    // trigger.
    if (dialog == &store) store.SetSelectedPath(Path("output"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::keyClick(dialog, Qt::Key_Return);
    QTest::keyClick(dialog, Qt::Key_Enter);
    EXPECT_TRUE(dialog->isVisible()) << dialog->objectName().toStdString();
    EXPECT_EQ(calls, 0) << dialog->objectName().toStdString();
    dialog->hide();
  }
}

TEST_F(FolderDialogTest, BothTreesOpenOnTheHomeFolderAboveTheRootAndHandEitherOut) {
  // Both trees list two folders under the computer node, the temporary home then the root, and
  // each of them can be picked and handed out.
  const QString home = QString::fromStdString(home_.Root().string());
  Tdlgfolder source(main_.get());
  Tdlgselfolder store(main_.get());
  QStringList handed;
  source.AddFolderFiles = [&](const QString& folder) { handed << folder; };
  store.SetStoreFolderText = [&](const QString& text) {
    if (!text.isEmpty()) handed << text;
  };
  for (QDialog* dialog : std::initializer_list<QDialog*>{&source, &store}) {
    const std::string name = dialog->objectName().toStdString();
    auto* tree = dialog->findChild<TJqShellTree*>();
    auto* btOk = Child<QPushButton>(dialog, "btOk");
    dialog->show();
    const QModelIndex computer = tree->ComputerIndex();
    // Waits for the node's children to be filled in before reading them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount(computer) == 2; })) << name;
    EXPECT_EQ(tree->FilePath(tree->model()->index(0, 0, computer)), home) << name;
    EXPECT_EQ(tree->FilePath(tree->model()->index(1, 0, computer)), QDir::rootPath()) << name;
    // Both in view at once, the home folder first.
    EXPECT_LT(tree->visualRect(tree->IndexOf(home)).top(), tree->visualRect(tree->IndexOf(QDir::rootPath())).top());
    for (const QString& folder : {home, QDir::rootPath()}) {
      ClickNode(tree, tree->IndexOf(folder));
      EXPECT_EQ(Child<QLabel>(dialog, "lbseleted")->text(), QDir::toNativeSeparators(folder)) << name;
      EXPECT_TRUE(btOk->isEnabled()) << name;
      if (dialog == &store) {
        EXPECT_TRUE(Child<QPushButton>(dialog, "btnNew")->isEnabled());
      }
      // Each Ok hides the dialog, which is reshown for the next folder; handed therefore gets home
      // then root from the source dialog, then the same pair from the store dialog.
      btOk->click();
      EXPECT_FALSE(dialog->isVisible()) << name;
      dialog->show();
    }
    dialog->hide();
  }
  const QStringList twice{QDir::toNativeSeparators(home), QDir::toNativeSeparators(QDir::rootPath())};
  EXPECT_EQ(handed, twice + twice);
}

// Expected left edges of Cancel and Ok at a given client width: at 342 the source dialog puts
// Cancel at 342 - 100 = 242 and Ok at 242 - 105 = 137, and the store dialog puts Cancel at 342 -
// 80 = 262 and Ok at 262 - 95 = 167.
struct ResizeCase {
  bool store;
  int clientWidth;
  int cancelLeft;
  int okLeft;
};

// Names a case by dialog and width in failure output.
void PrintTo(const ResizeCase& c, std::ostream* os) {
  *os << (c.store ? "store" : "source") << " at width " << c.clientWidth;
}

class FolderDialogResizeTest : public FolderDialogTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(FolderDialogResizeTest, ButtonsKeepToTheRightAndTheLabelWidens) {
  const ResizeCase& c = GetParam();
  std::unique_ptr<QDialog> dialog;
  if (c.store)
    dialog = std::make_unique<Tdlgselfolder>(main_.get());
  else
    dialog = std::make_unique<Tdlgfolder>(main_.get());
  dialog->show();
  // The resize may reach the offscreen window only after events run, hence the wait for the new
  // width.
  dialog->resize(c.clientWidth, 300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->width() == c.clientWidth; }));
  auto* pn1 = dialog->findChild<QWidget*>("pn1");
  auto* pn4 = dialog->findChild<QWidget*>("pn4");
  EXPECT_EQ(pn1->width(), c.clientWidth);
  // pn4 is a 41-pixel strip along the bottom across the full width; the buttons sit 9 pixels down
  // in the store dialog and 8 in the source one.
  EXPECT_EQ(pn4->geometry(), QRect(0, 300 - 41, c.clientWidth, 41));
  EXPECT_EQ(Child<QPushButton>(dialog.get(), "btCanc")->geometry(), QRect(c.cancelLeft, c.store ? 9 : 8, 75, 25));
  EXPECT_EQ(Child<QPushButton>(dialog.get(), "btOk")->geometry(), QRect(c.okLeft, c.store ? 9 : 8, 75, 25));
  // The label is 20 narrower than the client area, so it widens with the dialog while New Folder
  // stays at x 5.
  EXPECT_EQ(Child<QLabel>(dialog.get(), "lbseleted")->width(), c.clientWidth - 20);
  if (c.store) {
    EXPECT_EQ(Child<QPushButton>(dialog.get(), "btnNew")->x(), 5);
  }
  // The tree fills what the panels leave.
  QWidget* tree = dialog->findChild<TJqShellTree*>();
  // At height 300 the tree starts at 43 and ends 41 above the bottom, so it is 300 - 43 - 41 = 216
  // high, inset 5 on each side.
  EXPECT_EQ(tree->geometry(), QRect(5, 43, c.clientWidth - 10, 300 - 43 - 41));
}

// At 500 each left edge moves right by 158, the width added: 242 to 400 and 137 to 295, then 262
// to 420 and 167 to 325.
INSTANTIATE_TEST_SUITE_P(Widths, FolderDialogResizeTest,
                         ::testing::Values(ResizeCase{false, 342, 242, 137}, ResizeCase{false, 500, 400, 295},
                                           ResizeCase{true, 342, 262, 167}, ResizeCase{true, 500, 420, 325}));

TEST_F(FolderDialogTest, PlacedOverTheMainWindowFirstThenKeepsItsPlace) {
  Tdlgfolder source(main_.get());
  Tdlgselfolder store(main_.get());
  for (QDialog* dialog : std::initializer_list<QDialog*>{&source, &store}) {
    dialog->show();
    // Frame over frame: the offscreen platform draws equal margins around both,
    // so the client areas are (600 - 342) / 2 and (500 - 365) / 2 in from the
    // main window's client corner at 50, 40.
    EXPECT_EQ(dialog->geometry().topLeft(), QPoint(50 + 129, 40 + 67)) << dialog->objectName().toStdString();
    EXPECT_EQ(dialog->frameGeometry().center(), main_->frameGeometry().center());
    // As the user's drag does: through the window system, not QWidget::move().
    dialog->windowHandle()->setFramePosition(QPoint(20, 30));
    // Waits for the window system to report the new frame position.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->frameGeometry().topLeft() == QPoint(20, 30); }));
    dialog->hide();
  }
  // The main window moves, yet the reshown dialogs stay where they were dragged rather than
  // centring again.
  main_->move(120, 90);
  for (QDialog* dialog : std::initializer_list<QDialog*>{&source, &store}) {
    dialog->show();
    EXPECT_EQ(dialog->frameGeometry().topLeft(), QPoint(20, 30)) << dialog->objectName().toStdString();
    dialog->hide();
  }
  // A modal run keeps the place too.
  QTimer::singleShot(0, &source, [&] { Child<QPushButton>(&source, "btCanc")->click(); });
  // A run through exec also keeps the dragged position rather than centring on the main window.
  source.exec();
  EXPECT_EQ(source.frameGeometry().topLeft(), QPoint(20, 30));
}

}  // namespace
