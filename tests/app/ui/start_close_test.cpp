/*
 * Tests the main window's start and close through the MainWindowTest fixture. Start() builds and
 * shows the window in a temporary home. Error boxes and close questions go to the fixture's errors
 * and questions lists, and questions are answered from answers. The tests check the settings
 * folder made at first start and what options.ini holds after a Yes to the close question. They
 * also check that the placement is written only when the window object is destroyed, how stored
 * bounds come back, where controls sit after resizing, and the about box. A parameterised suite
 * makes the options or placement file a FIFO, a link to a device, or a file whose reads run out of
 * memory.
 */
#include "app/window_placement.h"
#include "support/main_window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QComboBox>
#include <QTabWidget>

#include "platform/qt/edits.h"
#include "platform/qt/desktop_services.h"
#include "platform/qt/image_button.h"
#include "platform/qt/data_grid.h"

#include <QTimer>
#include <QScreen>
#include <QDialog>
#include "platform/qt/gradient_panel.h"
#include "app/ui/store_folder_dialog.h"
#include "platform/qt/shell_tree.h"
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>

#include "app/ui/preview_window.h"
#include "platform/registry.h"
#include "support/faulty_file.h"
#include "support/psd_document.h"

#include <sys/stat.h>

TEST_F(MainWindowTest, FirstRunBuildsTheSettingsFolderAndShowsTheEmptyList) {
  TFrUtama& w = Start();
  EXPECT_EQ(w.objectName(), "FrUtama");
  EXPECT_EQ(w.windowTitle(), "Tessaloom - Vantrell 1.51");
  EXPECT_EQ(QString::fromStdString(w.SettingsDir), QString::fromStdString(SettingsFolder().string()) + "/");
  // A first start writes only the [Init] entry; the other sections are written at the close.
  EXPECT_EQ(ReadOptions(), "[Init]\nVal=TRUE\n");
  // With no stored placement the window takes these default bounds.
  EXPECT_EQ(w.geometry(), QRect(198, 163, 637, 453));
  EXPECT_EQ(w.sabar1->text(), " Added 0 items ");
  EXPECT_EQ(w.sabar2->text(), "Nothings to convert & Store folder not set");
  EXPECT_FALSE(w.btngo->isEnabled());
  EXPECT_TRUE(w.pnempty->isVisible());
  EXPECT_TRUE(w.DropsAccepted());
  EXPECT_EQ(w.step->currentIndex(), 0);
  // The form's defaults.
  EXPECT_TRUE(w.rbrzno->isChecked());
  EXPECT_TRUE(w.rbnamedef->isChecked());
  EXPECT_EQ(w.lbqjpg->text(), "90");
  EXPECT_EQ(w.ResizeMode, 0);
  EXPECT_EQ(w.NamingMode, 0);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MainWindowTest, OnlyMissingLevelsOfTheSettingsFolderAreCreated) {
  // A folder that already exists with a file in it: the start must leave both in place.
  std::filesystem::create_directories(home.ConfigDir() / "Tessaloom");
  std::ofstream(home.ConfigDir() / "Tessaloom" / "keep.txt") << "kept";
  Start();
  EXPECT_TRUE(std::filesystem::exists(home.ConfigDir() / "Tessaloom" / "keep.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(SettingsFolder()));
}

TEST_F(MainWindowTest, AnUnwritableSettingsFolderShowsTheErrorAndTheStartGoesOn) {
  // A file where the last level should be: the level cannot be made, so [Init] cannot be written.
  std::filesystem::create_directories(SettingsFolder().parent_path());
  // A regular file sits at the folder's own path, so making the folder and writing options.ini
  // both fail. The start reports one error and still shows the window with its default choices.
  std::ofstream(SettingsFolder()) << "in the way";
  TFrUtama& w = Start();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("Unable to write to ")) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].endsWith("options.ini.")) << errors[0].toStdString();
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.rbrzno->isChecked());
}

TEST_F(MainWindowTest, ClosingAnsweredNoKeepsTheWindowAndSavesNothing) {
  TFrUtama& w = Start();
  answers = {false};
  EXPECT_FALSE(w.close());
  // The close asks first. A No makes close return false and leaves options.ini as the first start
  // wrote it.
  EXPECT_EQ(questions, QStringList{"Exit the application now?"});
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(ReadOptions(), "[Init]\nVal=TRUE\n");
}

TEST_F(MainWindowTest, ClosingAnsweredYesSavesTheDefaultsThenThePlacementAtTheEnd) {
  TFrUtama& w = Start();
  answers = {true};
  w.btnbtclose->click();
  EXPECT_FALSE(w.isVisible());
  // A Yes writes these sections after the existing [Init], with empty folder entries and the
  // form's defaults.
  EXPECT_EQ(ReadOptions(),
            "[Init]\nVal=TRUE\n"
            "[InitDir]\nAdd=\nStore=\nOpen=\n"
            "[RezOpt]\nPerc=75\nPxwd=1024\nPxht=768\nMode=0\n"
            "[NamingOpt]\nMode=0\nAutpref=Image\nAutsuff=\nCaseOpt=0\nSpaceOpt=0\n"
            "[Savejpg]\nQlt=90\n");
  // The placement is not stored yet when the window hides; it appears only after the window object
  // is destroyed.
  EXPECT_FALSE(ReadStoredPlacement().Left.has_value());
  window.reset();
  const TStoredPlacement stored = ReadStoredPlacement();
  EXPECT_EQ(stored.Left, 198);
  EXPECT_EQ(stored.Top, 163);
  EXPECT_EQ(stored.Width, 637);
  EXPECT_EQ(stored.Height, 453);
  EXPECT_EQ(stored.State, 0);
}

TEST_F(MainWindowTest, AFailedSaveShowsTheErrorAndKeepsTheWindowOpen) {
  TFrUtama& w = Start();
  // options.ini replaced by a folder: the file cannot be written.
  std::filesystem::remove(OptionsFile());
  // A folder with the options file's name makes the write fail. The error names the file, and the
  // window stays open despite the Yes.
  std::filesystem::create_directory(OptionsFile());
  answers = {true};
  EXPECT_FALSE(w.close());
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0].toStdString(), "Unable to write to " + OptionsFile().string() + ".");
  EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowTest, TheStoredPlacementIsRestoredInTheNormalState) {
  // A maximised stored state comes back as the normal state at the stored bounds.
  WriteStoredPlacement({40, 50, 700, 500, WindowStateMaximized});
  TFrUtama& w = Start();
  EXPECT_EQ(w.windowState(), Qt::WindowNoState);
  EXPECT_EQ(w.geometry(), QRect(40, 50, 700, 500));
}

TEST_F(MainWindowTest, StoredBoundsOutsideEveryScreenAreAppliedAsTheyAre) {
  WriteStoredPlacement({-5000, 9000, 400, 300, WindowStateNormal});
  TFrUtama& w = Start();
  // Not fitted to the screen (the offscreen platform itself may shift it by its frame).
  EXPECT_FALSE(w.screen()->geometry().intersects(w.geometry()));
  EXPECT_LT(w.geometry().left(), -4900);
  EXPECT_GT(w.geometry().top(), 8900);
  EXPECT_EQ(w.size(), QSize(400, 300));
}

TEST_F(MainWindowTest, TheWindowHasNoMinimumSizeAndASmallOneClipsTheControls) {
  WriteStoredPlacement({30, 40, 120, 90, WindowStateNormal});
  TFrUtama& w = Start();
  EXPECT_EQ(w.geometry(), QRect(30, 40, 120, 90));
  EXPECT_EQ(w.minimumSize(), QSize(0, 0));
  // The frame keeps its strips' thicknesses; controls at fixed places keep them and are cut off.
  EXPECT_EQ(w.pnTool->geometry(), QRect(0, 0, 120, 41));
  EXPECT_EQ(w.pnTopBor->geometry(), QRect(0, 41, 120, 4));
  EXPECT_EQ(w.SabarJq->geometry(), QRect(0, 71, 120, 19));
  EXPECT_EQ(w.pnBotBor->geometry(), QRect(0, 67, 120, 4));
  EXPECT_EQ(w.pnLeftBor->geometry(), QRect(0, 45, 5, 22));
  EXPECT_EQ(w.pnRightBor->geometry(), QRect(115, 45, 5, 22));
  EXPECT_EQ(w.step->geometry(), QRect(5, 45, 110, 22));
  // The close button keeps its fixed place at x 223, beyond the 120-pixel width, so it is cut off
  // rather than moved.
  EXPECT_EQ(w.btnbtclose->geometry(), QRect(223, 5, 74, 34));
  EXPECT_EQ(w.sabar1->width(), 185);

  // Smaller than the strips: the page control is left with nothing.
  w.resize(30, 50);
  QApplication::processEvents();
  EXPECT_EQ(w.size(), QSize(30, 50));
  EXPECT_EQ(w.pnTool->geometry(), QRect(0, 0, 30, 41));
  EXPECT_EQ(w.SabarJq->geometry(), QRect(0, 31, 30, 19));
  // At 30 x 50 the status strip starts at 31 and the bottom border at 27, above row 45. The page
  // control therefore gets height 0, and width 30 - 10 = 20.
  EXPECT_EQ(w.step->size(), QSize(20, 0));
}

TEST_F(MainWindowTest, TheAboutBoxShowsItsTextsAndOpensTheMakersAddress) {
  TFrUtama& w = Start();
  auto* about = w.findChild<QDialog*>("infoform");
  ASSERT_TRUE(about);
  // A tool window whose frame offers the close box only.
  const Qt::WindowFlags flags = about->windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
  // The click below returns only after the dialog closes, so the checks, the link click and the
  // close are queued beforehand to run inside its event loop.
  QTimer::singleShot(0, about, [about] {
    EXPECT_EQ(about->windowTitle(), "  Info");
    EXPECT_EQ(about->findChild<QLabel*>("lbcmycap")->text(), "Vantrell v1.51");
    EXPECT_EQ(about->findChild<QLabel*>("lbslog")->text(), "Lumidrift");
    EXPECT_EQ(about->findChild<QLabel*>("JqAATLabel1")->text(), "Freeware");
    auto* link = about->findChild<QLabel*>("lblnk");
    EXPECT_TRUE(link->text().endsWith(".example"));
    QTest::mouseClick(link, Qt::LeftButton);
    about->close();
  });
  QUrl opened;
  // The hook catches the address the link would open instead of passing it to the desktop.
  SetOpenUrlHook([&](const QUrl& url) { opened = url; });
  w.btnjq->click();
  SetOpenUrlHook(nullptr);
  EXPECT_FALSE(about->isVisible());
  EXPECT_EQ(opened.scheme(), "https");
  EXPECT_TRUE(opened.host().endsWith(".example")) << opened.toString().toStdString();
}

TEST_F(MainWindowTest, ResizingKeepsTheInfoButtonRightAndThePanelsCentred) {
  TFrUtama& w = Start();
  for (QSize size : {QSize(800, 600), QSize(701, 555)}) {
    w.resize(size);
    QApplication::processEvents();
    // The info button's right edge stays 17 pixels short of the frame's width, also at the odd
    // width 701.
    EXPECT_EQ(w.btnjq->x() + w.btnjq->width(), w.frameGeometry().width() - 17);
    const QRect inner = w.pncontainer->contentsRect();
    EXPECT_EQ(w.pnempty->x(), inner.width() / 2 - w.pnempty->width() / 2);
    EXPECT_EQ(w.pnempty->y(), inner.height() / 2 - w.pnempty->height() / 2);
    // Column 1 takes the viewport width less 35 and 25 pixels.
    EXPECT_EQ(w.filis->columnWidth(1), w.filis->viewport()->width() - 35 - 25);
    EXPECT_EQ(w.pntoolsorce->x(), w.zbv1tab1->width() - w.pntoolsorce->width() - 25);
    w.step->setCurrentIndex(1);
    QApplication::processEvents();
    // The options panel is centred inside pnbt, so it is checked only while its page shows.
    EXPECT_EQ(w.pnsett->x(), w.pnbt->width() / 2 - w.pnsett->width() / 2);
    EXPECT_EQ(w.pnsett->y(), w.pnbt->height() / 2 - w.pnsett->height() / 2);
    w.step->setCurrentIndex(0);
  }
}

// The placement follows every size change, also those made while the other page
// shows: coming back, a page is already placed for the window's size.
TEST_F(MainWindowTest, ThePlacementHoldsAfterResizingWhileTheOtherPageShows) {
  TFrUtama& w = Start();
  const auto listPlaced = [&] {
    EXPECT_EQ(w.filis->columnWidth(1), w.filis->viewport()->width() - 35 - 25);
    const QRect inner = w.pncontainer->contentsRect();
    EXPECT_EQ(w.pnempty->x(), inner.width() / 2 - w.pnempty->width() / 2);
    EXPECT_EQ(w.pntoolsorce->x(), w.zbv1tab1->width() - w.pntoolsorce->width() - 25);
  };
  const auto optionsPlaced = [&] {
    EXPECT_EQ(w.pnsett->x(), w.pnbt->width() / 2 - w.pnsett->width() / 2);
    EXPECT_EQ(w.pnsett->y(), w.pnbt->height() / 2 - w.pnsett->height() / 2);
  };
  for (QSize size : {QSize(900, 600), QSize(700, 500), QSize(1201, 777), QSize(640, 480)}) {
    SCOPED_TRACE(size.width());
    // Resized while the options page shows, then the list comes back.
    w.step->setCurrentIndex(1);
    QApplication::processEvents();
    w.resize(size);
    QApplication::processEvents();
    optionsPlaced();
    w.step->setCurrentIndex(0);
    QApplication::processEvents();
    listPlaced();
    // And the other way round.
    w.resize(size + QSize(37, 23));
    QApplication::processEvents();
    listPlaced();
    w.step->setCurrentIndex(1);
    QApplication::processEvents();
    optionsPlaced();
  }
}

TEST_F(MainWindowTest, AStoreFolderWhoseNameHoldsALineBreakDoesNotBlockTheExit) {
  WriteOptions("[InitDir]\nStore=/kept\n");
  // A folder whose name contains a newline, made in the temporary home.
  const std::filesystem::path odd = home.Root() / "two\nlines";
  std::filesystem::create_directory(odd);
  TFrUtama& w = Start();
  ASSERT_EQ(w.edprfolder->text(), "/kept");
  w.btnGotoConvertClick();
  // The store-folder dialog picks the folder as a user does.
  QTimer::singleShot(0, w.dlgselfolder, [&] {
    auto* tree = w.dlgselfolder->findChild<TJqShellTree*>("dlgtree");
    tree->SetSelectedPath(QString::fromStdString(odd.string()));
    w.dlgselfolder->findChild<QPushButton*>("btOk")->click();
  });
  QTest::mouseClick(w.btnprjdir, Qt::LeftButton);
  // StoreDir holds the chosen path as it is, newline included.
  ASSERT_EQ(w.StoreDir, odd.string());
  w.tbrjpgq->setValue(70);

  answers = {true};
  w.btnbtclose->click();
  EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
  EXPECT_FALSE(w.isVisible());
  // [InitDir] stays first with its existing Store=/kept, and the missing keys follow it. The path
  // with the line break is not written, while the new quality 70 is, and the close raises no
  // error.
  EXPECT_EQ(ReadOptions(),
            "[InitDir]\nStore=/kept\nAdd=\nOpen=\n"
            "[Init]\nVal=TRUE\n"
            "[RezOpt]\nPerc=75\nPxwd=1024\nPxht=768\nMode=0\n"
            "[NamingOpt]\nMode=0\nAutpref=Image\nAutsuff=\nCaseOpt=0\nSpaceOpt=0\n"
            "[Savejpg]\nQlt=70\n");
}

TEST_F(MainWindowTest, OnlyTheProgramsOwnSettingsAreWrittenWhateverDialogsWereOpened) {
  TProgramUnits units;
  // The document lies outside the home, so it is not counted among the files written there.
  QTemporaryDir documents;  // outside the home
  ASSERT_TRUE(documents.isValid());
  const std::string document = documents.filePath("one.psd").toStdString();
  WriteFile(document, RgbDocument(4, 3, Bytes(4 * 3 * 3, 90)).Build());
  TFrUtama& w = Start();
  w.HandleDroppedFiles(std::vector<std::string>{document});
  w.filis->SelectRow(0);

  // Every dialog, opened and closed again.
  const auto closeWhenShown = [] {
    QTimer::singleShot(0, [] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      modal->close();
    });
  };
  for (const auto& open :
       std::initializer_list<std::function<void()>>{[&] { w.btaddfilesClick(); }, [&] { w.btaddfolderClick(); },
                                                    [&] { w.btnprjdirClick(); }, [&] { w.btnjqClick(); }}) {
    closeWhenShown();
    open();
  }
  // The preview loads the dropped document, 4 pixels wide, through the formats that units
  // installed.
  w.PreviewImage1Click();
  ASSERT_TRUE(w.prev->isVisible());
  EXPECT_EQ(w.prev->imp()->Picture().Width(), 4);
  w.prev->close();
  answers = {true};
  w.btnbtclose->click();
  window.reset();

  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Root()))
    if (!entry.is_directory()) written.push_back(entry.path().string());
  std::sort(written.begin(), written.end());
  // Only the options file and the placement key file may exist under the home afterwards, whatever
  // the dialogs did.
  std::vector<std::string> expected{OptionsFile().string(), TRegistry::KeyFileName(MainWindowPlacementKey)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);
  EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

// ---- settings and placement that cannot be read -------------------------------------

namespace {

using TFault = ScopedFaultyFile::TFault;

// Which of the two stored files a case spoils.
enum class TStore { Options, Placement };
// How it is spoiled: a named pipe, a symbolic link to /dev/zero, or a regular file with content
// whose reads fail for lack of memory.
enum class TMake { Fifo, LinkToDevice, HeldFile };

struct UnreadableStoreCase {
  const char* name;
  TStore store;
  TMake make;
  QStringList startErrors;  // %s: the options file
  QStringList closeErrors;  // after Yes to the close question; the window stays when there are any
};

// Lets gtest print a case by its name.
std::ostream& operator<<(std::ostream& os, const UnreadableStoreCase& c) { return os << c.name; }

// Describes the path without reading through a link or a pipe. is_symlink comes first because
// is_fifo and ReadFile follow links.
std::string WhatIsAt(const std::filesystem::path& path) {
  if (std::filesystem::is_symlink(path)) return "a link to " + std::filesystem::read_symlink(path).string();
  if (std::filesystem::is_fifo(path)) return "a FIFO";
  return "a file holding '" + ReadFile(path) + "'";
}

class UnreadableStoreTest : public MainWindowTest, public ::testing::WithParamInterface<UnreadableStoreCase> {
 protected:
  std::filesystem::path StoreFile() const {
    return GetParam().store == TStore::Options ? OptionsFile()
                                               : std::filesystem::path(TRegistry::KeyFileName(MainWindowPlacementKey));
  }
  // Replaces each %s with the options file's path.
  QStringList Expanded(const QStringList& texts) const {
    QStringList result;
    for (QString text : texts) result << text.replace("%s", QString::fromStdString(OptionsFile().string()));
    return result;
  }
};

// The program comes up with its defaults whatever the file is: never waiting for
// a FIFO, never reading a device, and never writing over what it could not read.
// A lack of memory while reading is the platform's error.
TEST_P(UnreadableStoreTest, TheProgramComesUpWithItsDefaultsAndKeepsTheFile) {
  const std::filesystem::path file = StoreFile();
  std::filesystem::create_directories(file.parent_path());
  switch (GetParam().make) {
    case TMake::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); break;
    case TMake::LinkToDevice: std::filesystem::create_symlink("/dev/zero", file); break;
    case TMake::HeldFile:
      if (GetParam().store == TStore::Options)
        WriteOptions("[Savejpg]\nQlt=70\n[InitDir]\nStore=/out\n");
      else
        WriteStoredPlacement({40, 50, 700, 500, WindowStateNormal});
      break;
  }
  const std::string before = WhatIsAt(file);
  // Held files fail for lack of memory while reading; the others fail on each read. The fault also
  // counts reads for the check at the end.
  ScopedFaultyFile faulty(file.string(), GetParam().make == TMake::HeldFile ? TFault::OutOfMemory : TFault::ReadsFail);

  TFrUtama& w = Start();
  // Whatever the file, the start shows the case's errors, then the default bounds and options.
  EXPECT_EQ(errors, Expanded(GetParam().startErrors));
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.geometry(), QRect(198, 163, 637, 453));
  EXPECT_EQ(w.lbqjpg->text(), "90");
  EXPECT_EQ(w.edprfolder->text(), "");
  EXPECT_TRUE(w.rbrzno->isChecked());

  errors.clear();
  answers = {true};
  w.btnbtclose->click();
  EXPECT_EQ(errors, Expanded(GetParam().closeErrors));
  // The window stays only when the close reported an error.
  EXPECT_EQ(w.isVisible(), !GetParam().closeErrors.isEmpty());
  window.reset();  // writes the placement
  // Neither the close nor the placement write at destruction replaced the file.
  EXPECT_EQ(WhatIsAt(file), before);
  if (GetParam().make != TMake::HeldFile) {
    // The program must not read at all from a FIFO or a link to a device. For a held file a read
    // is expected, since the fault is raised by one.
    EXPECT_EQ(ScopedFaultyFile::Reads(), 0) << "read from what is no regular file";
  }
}

const QStringList NoErrors;
const QStringList UnableToWrite{"Unable to write to %s."};
const QStringList OutOfMemory{"Out of memory."};

// Options cases cannot be written at either start or close. Placement cases report at most a lack
// of memory at start, and their close always succeeds.
INSTANTIATE_TEST_SUITE_P(
    Stores, UnreadableStoreTest,
    ::testing::Values(
        UnreadableStoreCase{"OptionsFifo", TStore::Options, TMake::Fifo, UnableToWrite, UnableToWrite},
        UnreadableStoreCase{"OptionsLinkToADevice", TStore::Options, TMake::LinkToDevice, UnableToWrite, UnableToWrite},
        // FormCreate's [Init], then the show handler's load.
        UnreadableStoreCase{"OptionsOutOfMemory", TStore::Options, TMake::HeldFile, OutOfMemory + OutOfMemory,
                            OutOfMemory},
        UnreadableStoreCase{"PlacementFifo", TStore::Placement, TMake::Fifo, NoErrors, NoErrors},
        UnreadableStoreCase{"PlacementLinkToADevice", TStore::Placement, TMake::LinkToDevice, NoErrors, NoErrors},
        UnreadableStoreCase{"PlacementOutOfMemory", TStore::Placement, TMake::HeldFile, OutOfMemory, NoErrors}),
    [](const ::testing::TestParamInfo<UnreadableStoreCase>& info) { return info.param.name; });

}  // namespace
