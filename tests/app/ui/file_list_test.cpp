/*
 * Exercises the main window's file list through MainWindowTest. It covers dropping files, the Add
 * Files dialog, the Add Folder dialog and AddFolderFiles, removing selected rows, clearing the
 * list, the status texts and the grid's popup menu. Drop sends a synthetic drag-enter and drop
 * pair. ChooseInOpenDialog queues a zero-delay timer that fills in the open dialog once the
 * button's click starts its modal run, so each click returns only after the dialog closes.
 * Confirmation questions go through the fixture: `answers` supplies the replies in order and
 * `questions` records each text asked.
 */
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include "app/ui/source_folder_dialog.h"
#include "support/main_window_fixture.h"
#include "platform/qt/data_grid.h"
#include "platform/qt/image_button.h"
#include "platform/qt/popup_menu.h"
#include "platform/qt/progress_bar.h"

// Reads the clmnPath cell of each row from top to bottom, so a test can compare the whole list,
// order included, in one EXPECT_EQ.
std::vector<QString> MainWindowTest::Rows() const {
  std::vector<QString> rows;
  for (int r = 0; r < window->filis->RowCount(); ++r) rows.push_back(window->filis->CellText("clmnPath", r));
  return rows;
}

namespace {
using Paths = std::vector<QString>;

// Drags local files over the widget and drops them; true when the drop was accepted.
bool Drop(QWidget* target, const QStringList& paths) {
  // The mime data sits on the stack and both events only point to it, so it must stay alive until
  // the second sendEvent returns.
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // A refused drag-enter ends here without sending a drop, which is how a refused drop shows up as
  // false.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// Chooses files in the open dialog as soon as it runs.
void ChooseInOpenDialog(QFileDialog* dialog, const QStringList& files) {
  // A zero-delay timer fires only once the event loop runs, which is inside the modal run the
  // click starts; with the dialog as context object the timer goes if the dialog does. An ASSERT
  // inside the lambda leaves only the lambda.
  QTimer::singleShot(0, dialog, [dialog, files] {
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Add File(s)");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Photoshop Documents (.psd) (*.psd)"});
    QStringList quoted;
    // Each name is quoted and the names are joined with spaces so that one selectFile picks
    // several files; they resolve against the first file's folder, so all files must share that
    // folder.
    for (const QString& f : files) quoted << '"' + QFileInfo(f).fileName() + '"';
    dialog->setDirectory(QFileInfo(files.front()).path());
    dialog->selectFile(quoted.join(' '));
    // Accepting through the slot ends the dialog's modal run as if the user chose Open.
    QMetaObject::invokeMethod(dialog, "accept");
  });
}
}  // namespace

// Trace: A.PSD is listed because its extension is compared lower-cased, a.psd.txt is not, the
// folder x.psd is listed by its name while plain is not, and the second A.PSD in the same drop is
// skipped, leaving two rows.
TEST_F(MainWindowTest, DropsListDocumentsByTheirLowerCasedExtensionOnce) {
  TFrUtama& w = Start();
  const QString upper = MakeFile("in/A.PSD");
  const QString other = MakeFile("in/a.psd.txt");
  const QString folder = QString::fromStdString((home.Root() / "in" / "x.psd").string());
  const QString plainFolder = QString::fromStdString((home.Root() / "in" / "plain").string());
  std::filesystem::create_directories(folder.toStdString());
  std::filesystem::create_directories(plainFolder.toStdString());
  ASSERT_TRUE(Drop(&w, {upper, other, folder, plainFolder, upper}));
  EXPECT_EQ(Rows(), (Paths{upper, folder}));
  // A second drop of a listed file adds nothing; a drop on the grid reaches the window.
  ASSERT_TRUE(Drop(w.filis->viewport(), {upper}));
  EXPECT_EQ(Rows(), (Paths{upper, folder}));
  // Drops select no row, and afterwards the progress bar is hidden again and back at zero.
  EXPECT_EQ(w.filis->SelectedRow(), -1);
  EXPECT_EQ(w.sabar1->text(), " Added 2 items ");
  EXPECT_FALSE(w.pbaddproggress->isVisible());
  EXPECT_EQ(w.pbaddproggress->Percent(), 0);
}

TEST_F(MainWindowTest, DropsAreRefusedWhileTheOptionsPageShows) {
  TFrUtama& w = Start();
  const QString file = MakeFile("in/a.psd");
  // Switching to the options page turns drops off; Drop then returns false because the drag-enter
  // is refused, and nothing is listed until the list page is back.
  w.btnGotoConvert->click();
  EXPECT_FALSE(w.DropsAccepted());
  EXPECT_FALSE(Drop(&w, {file}));
  w.btnGotoList->click();
  EXPECT_TRUE(w.DropsAccepted());
  EXPECT_TRUE(Drop(&w, {file}));
  EXPECT_EQ(Rows(), (Paths{file}));
}

TEST_F(MainWindowTest, NamesDifferingOnlyInLetterCaseAreBothListed) {
  TFrUtama& w = Start();
  // doc.psd and DOC.psd are both listed, so the duplicate check compares paths with letter case.
  const QString a = MakeFile("in/doc.psd"), b = MakeFile("in/DOC.psd");
  Drop(&w, {a, b});
  EXPECT_EQ(Rows(), (Paths{a, b}));
}

TEST_F(MainWindowTest, AddFilesListsTheChosenFilesAndRemembersTheirFolder) {
  TFrUtama& w = Start();
  // c.txt is listed even though the dialog filters for .psd, so chosen files are not checked by
  // extension; the selection lands on the last added row, 2, and the grid takes focus.
  const QString a = MakeFile("pick/a.psd"), b = MakeFile("pick/b.psd"), typed = MakeFile("pick/c.txt");
  ChooseInOpenDialog(w.ofi, {a, b, typed});
  w.btaddfiles->click();
  EXPECT_EQ(Rows(), (Paths{a, b, typed}));
  EXPECT_EQ(w.OpenDir, (home.Root() / "pick").string());
  EXPECT_EQ(w.filis->SelectedRow(), 2);
  EXPECT_EQ(w.focusWidget(), w.filis);
  EXPECT_FALSE(w.pbaddproggress->isVisible());
}

TEST_F(MainWindowTest, AddFilesWithOnlyListedFilesAddsNothingAndKeepsTheOpenFolder) {
  TFrUtama& w = Start();
  const QString a = MakeFile("one/a.psd"), b = MakeFile("two/b.psd");
  Drop(&w, {a, b});
  // OpenDir is set to a folder never used, so an unchanged value afterwards shows that a pick
  // adding nothing does not store its folder.
  w.OpenDir = "/elsewhere";
  ChooseInOpenDialog(w.ofi, {b});
  w.btaddfiles->click();
  EXPECT_EQ(Rows(), (Paths{a, b}));
  EXPECT_EQ(w.OpenDir, "/elsewhere");
  // With nothing added the selection still moves to the last row, here 1.
  EXPECT_EQ(w.filis->SelectedRow(), 1);
}

TEST_F(MainWindowTest, AddFilesCancelledChangesNothing) {
  TFrUtama& w = Start();
  // The fixture's file dialog is rejected as soon as its modal run starts; the status is still
  // refreshed, to zero items.
  QTimer::singleShot(0, w.ofi, [&] { w.ofi->reject(); });
  w.btaddfiles->click();
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(w.sabar1->text(), " Added 0 items ");
}

TEST_F(MainWindowTest, AddFolderListsTheFoldersDocumentsThroughTheDialog) {
  TFrUtama& w = Start();
  // b.PSD is made before a.psd, yet the rows come back a then b; the dot-named file, notes.txt and
  // deeper/c.psd one level down are not listed.
  const QString b = MakeFile("src/b.PSD"), a = MakeFile("src/a.psd");
  MakeFile("src/.hidden.psd");
  MakeFile("src/notes.txt");
  MakeFile("src/deeper/c.psd");
  const std::string folder = (home.Root() / "src").string();
  w.AddDir = folder;
  // The source-folder dialog is found among the window's children by object name; its Ok is
  // clicked once Add Folder starts its modal run.
  auto* dialog = w.findChild<QDialog*>("dlgfolder");
  ASSERT_TRUE(dialog);
  QTimer::singleShot(0, dialog, [dialog] { dialog->findChild<QPushButton*>("btOk")->click(); });
  w.btaddfolder->click();
  EXPECT_EQ(Rows(), (Paths{a, b}));
  EXPECT_EQ(w.AddDir, folder);
  // Row 1, the last one added, is selected.
  EXPECT_EQ(w.filis->SelectedRow(), 1);
  // The same folder again adds only what is not listed yet.
  const QString c = MakeFile("src/c.psd");
  // Called directly on the same folder without the dialog: a and b are already listed, so only c
  // is appended.
  w.AddFolderFiles(folder);
  EXPECT_EQ(Rows(), (Paths{a, b, c}));
}

TEST_F(MainWindowTest, AddFolderWithoutDocumentsOrPathSelectsTheLastRow) {
  TFrUtama& w = Start();
  const QString a = MakeFile("x/a.psd");
  Drop(&w, {a});
  std::filesystem::create_directories(home.Root() / "empty");
  // An existing folder with no documents adds nothing but still selects the last row, 0.
  w.AddFolderFiles((home.Root() / "empty").string());
  EXPECT_EQ(Rows(), (Paths{a}));
  EXPECT_EQ(w.filis->SelectedRow(), 0);
  // An empty path is stored in AddDir as it is and adds no rows.
  w.AddFolderFiles("");
  EXPECT_EQ(w.AddDir, "");
  EXPECT_EQ(Rows(), (Paths{a}));
}

TEST_F(MainWindowTest, DelSelectedRemovesTheSelectedRowsAfterYes) {
  TFrUtama& w = Start();
  QStringList files;
  for (const char* n : {"0", "1", "2", "3", "4"}) files << MakeFile(std::string("d/") + n + ".psd");
  Drop(&w, files);
  // Selects whole rows through each row's column-1 index with the Rows flag, after dropping any
  // earlier selection.
  auto select = [&](std::initializer_list<int> rows) {
    w.filis->clearSelection();
    for (int r : rows)
      w.filis->selectionModel()->select(w.filis->model()->index(r, 1),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  select({1, 3});
  // A No answer keeps all five rows, but the question is still recorded.
  answers = {false};
  w.btdeletesel->click();
  EXPECT_EQ(Rows().size(), 5);
  EXPECT_EQ(questions.back(), "Are you sure want to remove selected items from list?");

  answers = {true};
  w.btdeletesel->click();
  // Rows 1 and 3 go, leaving files 0, 2 and 4.
  EXPECT_EQ(Rows(), (Paths{files[0], files[2], files[4]}));

  // The popup's item runs the same; adjacent rows go together.
  select({0, 1});
  answers = {true};
  // Rows 0 and 1 now hold files[0] and files[2]; both go, one file remains and the status counts
  // it.
  w.RemovefromList1->trigger();
  EXPECT_EQ(Rows(), (Paths{files[4]}));
  EXPECT_EQ(w.sabar1->text(), " Added 1 items ");

  // Nothing selected: nothing goes, the status is refreshed all the same.
  w.filis->clearSelection();
  answers = {true};
  w.btdeletesel->click();
  EXPECT_EQ(Rows().size(), 1);
}

TEST_F(MainWindowTest, ClearListEmptiesTheListAfterYesAndEmptyListsAskNothing) {
  TFrUtama& w = Start();
  // On an empty list neither button asks a question.
  w.btdeletesel->click();
  w.btdeleteall->click();
  EXPECT_TRUE(questions.isEmpty());
  Drop(&w, {MakeFile("c/a.psd"), MakeFile("c/b.psd")});
  answers = {false};
  w.btdeleteall->click();
  EXPECT_EQ(questions.back(), "Are you sure want to delete all items ?");
  EXPECT_EQ(Rows().size(), 2);
  answers = {true};
  w.btdeleteall->click();
  // After Yes the list is empty and pnempty shows.
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(w.pnempty->isVisible());
}

TEST_F(MainWindowTest, StatusFollowsRowsAndTheStoreFolderText) {
  // Each case pairs whether a row is listed and the store-folder text with the readiness text
  // expected; only the first case, with both a row and a folder text, is ready.
  struct Case {
    bool rows;
    const char* store;
    const char* readiness;
    bool ready;
  };
  const Case cases[] = {
      {true, "/out", "Ready to convert", true},
      {true, "", "Store folder not set", false},
      {false, "/out", "Nothings to convert", false},
      {false, "", "Nothings to convert & Store folder not set", false},
  };
  TFrUtama& w = Start();
  const QString file = MakeFile("s/a.psd");
  for (const Case& c : cases) {
    // Each case starts from an empty grid so rows from the case before do not count.
    w.filis->ClearRows();
    if (c.rows) Drop(&w, {file});
    w.edprfolder->setText(c.store);
    // The status is recomputed after the text is set, so each case reads fresh values.
    w.UpdateStatus();
    SCOPED_TRACE(c.readiness);
    EXPECT_EQ(w.sabar1->text(), c.rows ? " Added 1 items " : " Added 0 items ");
    EXPECT_EQ(w.sabar2->text(), c.readiness);
    EXPECT_EQ(w.ReadyToConvert, c.ready);
    EXPECT_EQ(w.btngo->isEnabled(), c.ready);
    EXPECT_EQ(w.pnempty->isVisible(), !c.rows);
    // The grid's popup is set to open on its own only while rows exist.
    EXPECT_EQ(w.pmgrid->AutoPopup, c.rows);
  }
}

TEST_F(MainWindowTest, TheGridsMenuPopsUpOnlyWhileTheListHasRows) {
  TFrUtama& w = Start();
  auto rightClick = [&] {
    // A mouse-reason context-menu event at 20,20 in the viewport, with its global position mapped
    // from the same point.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), w.filis->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(w.filis->viewport(), &event);
  };
  rightClick();
  // With no rows the right-click opens nothing.
  EXPECT_FALSE(w.pmgrid->isVisible());
  Drop(&w, {MakeFile("m/a.psd")});
  rightClick();
  EXPECT_TRUE(w.pmgrid->isVisible());
  QStringList items;
  // Separators are written as "-" so the menu's whole layout compares as one list.
  for (QAction* a : w.pmgrid->actions()) items << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(items, (QStringList{"&Preview Image", "-", "&Delete from List"}));
  // Closed so the popup does not stay open after the test.
  w.pmgrid->close();
}
