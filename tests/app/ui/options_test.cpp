/*
 * Tests of the main window's options page and its settings file: the resize and naming radios with
 * the edits they enable and focus, the JPEG quality slider and its label, the store folder edit
 * and its explore and browse buttons, how options.ini values come back into the controls and are
 * written out on close, and the typing and pasting limits of the size and affix edits. Each test
 * builds the window through the fixture's Start, often after WriteOptions has seeded the settings
 * file. Tests that check saving queue true in answers before closing, then read the file back with
 * ReadOptions.
 */
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

#include "app/ui/store_folder_dialog.h"
#include "support/main_window_fixture.h"
#include "platform/qt/desktop_services.h"
#include "platform/qt/edits.h"
#include "platform/qt/image_button.h"

// The test shows that each resize radio enables only its own edits and focuses the first of them,
// and that ResizeMode records 0 for none, 1 for percentage and 2 for pixels.
TEST_F(MainWindowTest, ResizeRadiosEnableTheirEditsAndMoveTheFocusOnTheOptionsPage) {
  TFrUtama& w = Start();
  w.btnGotoConvert->click();
  EXPECT_FALSE(w.edperc->isEnabled());
  w.rbrzpx->click();
  EXPECT_FALSE(w.edperc->isEnabled());
  EXPECT_TRUE(w.edmaimwd->isEnabled());
  EXPECT_TRUE(w.edmaimht->isEnabled());
  EXPECT_EQ(w.focusWidget(), w.edmaimwd);
  EXPECT_EQ(w.ResizeMode, 2);
  w.rbrzperc->click();
  EXPECT_TRUE(w.edperc->isEnabled());
  EXPECT_FALSE(w.edmaimwd->isEnabled());
  EXPECT_EQ(w.focusWidget(), w.edperc);
  EXPECT_EQ(w.ResizeMode, 1);
  w.rbrzno->click();
  EXPECT_FALSE(w.edperc->isEnabled());
  EXPECT_EQ(w.ResizeMode, 0);
}

// Auto naming gives NamingMode 1 with the affix edits enabled and the prefix focused. Group gives
// 2 and disables both affixes but leaves the case list usable.
TEST_F(MainWindowTest, NamingRadiosShareTheirRuleAndGroupDisablesTheAffixes) {
  TFrUtama& w = Start();
  w.btnGotoConvert->click();
  w.rbnameauto->click();
  EXPECT_TRUE(w.edautopre->isEnabled());
  EXPECT_EQ(w.focusWidget(), w.edautopre);
  EXPECT_EQ(w.NamingMode, 1);
  w.rbgroup->click();
  EXPECT_FALSE(w.edautopre->isEnabled());
  EXPECT_FALSE(w.edautosuf->isEnabled());
  EXPECT_TRUE(w.cbcase->isEnabled());
  EXPECT_EQ(w.NamingMode, 2);
}

TEST_F(MainWindowTest, ShowingTheOptionsPageRunsBothRulesTheNamingRuleTakingTheFocusLast) {
  TFrUtama& w = Start();
  // Checked while the list page shows: the edits follow, the focus stays.
  w.rbrzperc->setChecked(true);
  w.rbnameauto->setChecked(true);
  EXPECT_TRUE(w.edperc->isEnabled());
  EXPECT_NE(w.focusWidget(), w.edperc);
  EXPECT_NE(w.focusWidget(), w.edautopre);
  // 0 does not match the checked percentage radio, so ResizeMode reading 1 after the page change
  // proves the page reran the resize rule. The naming rule runs after it, so the focus ends on the
  // prefix edit and not on the percentage edit.
  w.ResizeMode = 0;
  w.btnGotoConvert->click();
  EXPECT_EQ(w.ResizeMode, 1);
  EXPECT_EQ(w.focusWidget(), w.edautopre);
}

TEST_F(MainWindowTest, CheckingACheckedRadioAgainRunsNoRule) {
  TFrUtama& w = Start();
  // 7 is a value no rule produces. It survives because setChecked on the already checked no-resize
  // radio emits no toggle, so no rule runs.
  w.ResizeMode = 7;
  w.rbrzno->setChecked(true);
  EXPECT_EQ(w.ResizeMode, 7);
}

TEST_F(MainWindowTest, TheQualityLabelFollowsTheTrackBar) {
  TFrUtama& w = Start();
  w.tbrjpgq->setValue(75);
  EXPECT_EQ(w.lbqjpg->text(), "75");
  // 200 is past the slider's maximum, so Qt clamps it to 100, and the label shows the clamped
  // value.
  w.tbrjpgq->setValue(200);
  EXPECT_EQ(w.lbqjpg->text(), "100");
}

TEST_F(MainWindowTest, ExploreOpensTheStoreFolderOnlyWhenOneIsSet) {
  TFrUtama& w = Start();
  QList<QUrl> opened;
  // Opened URLs are captured instead of launched. The hook is cleared before the check so a failed
  // expectation cannot leave it set for later tests.
  SetOpenUrlHook([&](const QUrl& url) { opened << url; });
  w.btn1->click();
  EXPECT_TRUE(opened.isEmpty());
  // Any nonempty text is opened as a local file URL, even a path that does not exist.
  w.edprfolder->setText("/no/such/folder");
  w.btn1->click();
  SetOpenUrlHook(nullptr);
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile("/no/such/folder")});
}

TEST_F(MainWindowTest, AnEmptiedStoreFolderTextKeepsTheStoreFolder) {
  TFrUtama& w = Start();
  w.edprfolder->setText("/out/first");
  EXPECT_EQ(w.StoreDir, "/out/first");
  // Empty text is ignored, so StoreDir keeps the last folder. The 81-character path that follows
  // shows that text set by code has no length limit.
  w.edprfolder->setText("");
  EXPECT_EQ(w.StoreDir, "/out/first");
  const QString longPath = "/" + QString(80, 'x');
  w.edprfolder->setText(longPath);
  EXPECT_EQ(w.StoreDir, longPath.toStdString());
}

TEST_F(MainWindowTest, BrowseSetsTheStoreFolderFromTheDialog) {
  TFrUtama& w = Start();
  const std::string out = (home.Root() / "out").string();
  std::filesystem::create_directories(out);
  w.StoreDir = out;
  auto* dialog = w.findChild<QDialog*>("dlgselfolder");
  ASSERT_TRUE(dialog);
  // The folder dialog runs modally inside the click, so the OK press is queued with a zero timer
  // and fires once the dialog's own event loop starts.
  QTimer::singleShot(0, dialog, [dialog] { dialog->findChild<QPushButton*>("btOk")->click(); });
  w.btnprjdir->click();
  EXPECT_EQ(w.edprfolder->text().toStdString(), out);
  EXPECT_EQ(w.StoreDir, out);
  // The status bar shows this text while the file list is empty.
  EXPECT_EQ(w.sabar2->text(), "Nothings to convert");
}

// ---- options.ini over the controls ------------------------------------------

TEST_F(MainWindowTest, StoredOptionsComeBackIntoTheControls) {
  WriteOptions(
      "[InitDir]\nAdd=/src\nStore=/out\nOpen=/open\n"
      "[RezOpt]\nPerc=150\nPxwd=2000\nPxht=1000\nMode=1\n"
      "[NamingOpt]\nMode=2\nAutpref=Pic\nAutsuff=_x\nCaseOpt=2\nSpaceOpt=1\n"
      "[Savejpg]\nQlt=75\n");
  TFrUtama& w = Start();
  EXPECT_EQ(w.AddDir, "/src");
  EXPECT_EQ(w.StoreDir, "/out");
  EXPECT_EQ(w.edprfolder->text(), "/out");
  EXPECT_EQ(w.OpenDir, "/open");
  EXPECT_TRUE(w.rbrzperc->isChecked());
  EXPECT_TRUE(w.edperc->isEnabled());
  EXPECT_EQ(w.edperc->Text(), "150");
  EXPECT_EQ(w.edmaimwd->Text(), "1024");  // pixel sizes are read only in mode 2
  EXPECT_EQ(w.ResizeMode, 1);
  EXPECT_TRUE(w.rbgroup->isChecked());
  EXPECT_EQ(w.NamingMode, 2);
  EXPECT_EQ(w.edautopre->text(), "Image");  // affixes are read only in mode 1
  EXPECT_FALSE(w.edautopre->isEnabled());
  EXPECT_EQ(w.cbcase->currentIndex(), 2);
  EXPECT_EQ(w.cbspace->currentIndex(), 1);
  EXPECT_EQ(w.tbrjpgq->value(), 75);
  EXPECT_EQ(w.lbqjpg->text(), "75");
  EXPECT_EQ(w.sabar2->text(), "Nothings to convert");
}

// Mode 2 loads both pixel sizes, but Perc=40 is not read, so the percentage edit keeps its default
// of 75. On close, that shown 75 is what gets saved.
TEST_F(MainWindowTest, PixelModeReadsTheSizesAndLeavesThePercentage) {
  WriteOptions("[RezOpt]\nPerc=40\nPxwd=800\nPxht=600\nMode=2\n[NamingOpt]\nMode=1\nAutpref=Pic\nAutsuff=_x\n");
  TFrUtama& w = Start();
  EXPECT_TRUE(w.rbrzpx->isChecked());
  EXPECT_EQ(w.edperc->Text(), "75");
  EXPECT_EQ(w.edmaimwd->Text(), "800");
  EXPECT_EQ(w.edmaimht->Text(), "600");
  EXPECT_TRUE(w.rbnameauto->isChecked());
  EXPECT_EQ(w.edautopre->text(), "Pic");
  EXPECT_EQ(w.edautosuf->text(), "_x");
  answers = {true};
  w.close();
  EXPECT_NE(ReadOptions().find("Perc=75\n"), std::string::npos) << ReadOptions();
}

TEST_F(MainWindowTest, ResizeModeValuesThatAreEmptyOrNoNumberOrUnknown) {
  struct Case {
    const char* mode;
    bool rbrzno, rbrzperc;
    int resizeMode;
  };
  // Before loading, the percentage radio is checked by hand so that each value's effect shows.
  const Case cases[] = {
      {"", false, true, 1},     // the no-resize rule runs with the radios as they are
      {"abc", true, false, 0},  // reads as 0
      {"7", false, true, 1},    // changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    WriteOptions(std::string("[RezOpt]\nMode=") + c.mode + "\n");
    // The window is built by hand instead of through Start, so the percentage radio can be checked
    // between FormCreate and LoadSettings. Assigning the pointer destroys the previous case's
    // window.
    window = std::make_unique<TFrUtama>();
    window->FormCreate();
    window->rbrzperc->setChecked(true);
    window->LoadSettings();
    EXPECT_EQ(window->rbrzno->isChecked(), c.rbrzno);
    EXPECT_EQ(window->rbrzperc->isChecked(), c.rbrzperc);
    EXPECT_EQ(window->ResizeMode, c.resizeMode);
  }
}

// With the form's own radios, no-resize is already checked, so an empty mode leaves it checked,
// and its rule disables all three size edits.
TEST_F(MainWindowTest, AnEmptyResizeModeWithTheFormsRadiosDisablesTheEdits) {
  WriteOptions("[RezOpt]\nMode=\n");
  TFrUtama& w = Start();
  EXPECT_TRUE(w.rbrzno->isChecked());
  EXPECT_FALSE(w.edperc->isEnabled());
  EXPECT_FALSE(w.edmaimwd->isEnabled());
  EXPECT_FALSE(w.edmaimht->isEnabled());
  EXPECT_EQ(w.ResizeMode, 0);
}

TEST_F(MainWindowTest, OutOfRangeListAndQualityValuesAreHeldAndSavedAsShown) {
  struct Case {
    const char* stored;
    int caseIndex;
    int quality;
    const char* savedCase;
    const char* savedQuality;
  };
  // CaseOpt=5 is past the end of the case list, so the combo shows no selection, and -1 is saved.
  // Quality is held to the slider's range of 60 to 100: 120 becomes 100 and 10 becomes 60.
  const Case cases[] = {
      {"CaseOpt=5\n[Savejpg]\nQlt=120", -1, 100, "CaseOpt=-1\n", "Qlt=100\n"},
      {"CaseOpt=1\n[Savejpg]\nQlt=10", 1, 60, "CaseOpt=1\n", "Qlt=60\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteOptions(std::string("[NamingOpt]\n") + c.stored + "\n");
    TFrUtama& w = Start();
    EXPECT_EQ(w.cbcase->currentIndex(), c.caseIndex);
    EXPECT_EQ(w.tbrjpgq->value(), c.quality);
    answers = {true};
    EXPECT_TRUE(w.close());
    const std::string saved = ReadOptions();
    EXPECT_NE(saved.find(c.savedCase), std::string::npos) << saved;
    EXPECT_NE(saved.find(c.savedQuality), std::string::npos) << saved;
    // The window is dropped so the next case's Start loads the file just written.
    window.reset();
  }
}

// The first run changes one control of each kind plus the window size. It is closed with saving
// accepted and then destroyed, so the second Start can only get these values from the settings
// file.
TEST_F(MainWindowTest, SettingsSurviveFromOneRunToTheNext) {
  TFrUtama& first = Start();
  first.btnGotoConvert->click();
  first.rbrzpx->click();
  first.edmaimwd->SetText("1600");
  first.rbnameauto->click();
  first.edautopre->setText("Shot");
  first.cbspace->setCurrentIndex(2);
  first.tbrjpgq->setValue(95);
  first.edprfolder->setText("/out/jpg");
  first.AddDir = "/add";
  first.OpenDir = "/open";
  first.resize(700, 520);
  answers = {true};
  ASSERT_TRUE(first.close());
  window.reset();

  TFrUtama& second = Start();
  EXPECT_TRUE(second.rbrzpx->isChecked());
  EXPECT_EQ(second.edmaimwd->Text(), "1600");
  EXPECT_TRUE(second.rbnameauto->isChecked());
  EXPECT_EQ(second.edautopre->text(), "Shot");
  EXPECT_EQ(second.cbspace->currentIndex(), 2);
  EXPECT_EQ(second.tbrjpgq->value(), 95);
  EXPECT_EQ(second.StoreDir, "/out/jpg");
  EXPECT_EQ(second.AddDir, "/add");
  EXPECT_EQ(second.OpenDir, "/open");
  EXPECT_EQ(second.size(), QSize(700, 520));
}

// ---- typing limits ----

namespace {

// Replaces the whole text of an edit by typing, as a user does.
void TypeOver(QWidget* edit, const QString& keys) {
  edit->setFocus();
  // Ctrl+A selects the whole text, so the typed keys replace it. With no keys to type, Delete
  // clears the selection instead.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (keys.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    QTest::keyClicks(edit, keys);
}

void PasteAtEnd(QWidget* edit, const QString& clip) {
  // The clip goes through the system clipboard and Ctrl+V, so the edit filters it exactly as it
  // filters a user's paste.
  QGuiApplication::clipboard()->setText(clip);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace

// Non-digits are dropped as they are typed, and only the first four digits are kept. For example,
// the letter O in "1O24" is dropped, leaving 124. Leaving the edit raises values under 10 to 10,
// so "5" and "" settle at 10.
TEST_F(MainWindowTest, TheSizeEditsTakeFourDigitsAndHoldTheRangeOnLeaving) {
  TFrUtama& w = Start();
  w.btnGotoConvertClick();
  w.rbrzpx->setChecked(true);
  const struct {
    const char* typed;
    const char* shown;
    int settled;  // and shown so after leaving the edit
  } cases[] = {
      {"2000", "2000", 2000}, {"ab123456", "1234", 1234}, {"1O24", "124", 124}, {"12345", "1234", 1234},
      {"-5 0+", "50", 50},    {"99999", "9999", 9999},    {"5", "5", 10},       {"", "", 10},
  };
  for (TSpinEdit* edit : {w.edmaimwd, w.edmaimht}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(edit->objectName().toStdString() + " typed \"" + c.typed + "\"");
      TypeOver(edit, c.typed);
      EXPECT_EQ(edit->Text(), c.shown);
      // Moving the focus away is what makes the edit settle its value.
      w.rbrzpx->setFocus();
      EXPECT_EQ(edit->value(), c.settled);
      EXPECT_EQ(edit->Text(), QString::number(c.settled));
    }
  }
}

// A clip of digits is cut to fill the room left under four digits: "12" plus "3456" gives "1234".
// A clip with any non-digit, a leading space included, is refused whole. An edit that already
// holds four digits takes nothing.
TEST_F(MainWindowTest, PastingIntoASizeEditIsCutToFourDigitsOrRefusedWhenNotDigits) {
  TFrUtama& w = Start();
  w.btnGotoConvertClick();
  w.rbrzpx->setChecked(true);
  const struct {
    const char* before;
    const char* clip;
    const char* after;
  } cases[] = {
      {"", "123456", "1234"}, {"12", "3456", "1234"}, {"99", "12ab", "99"}, {"99", " 12", "99"}, {"1024", "7", "1024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.clip);
    TypeOver(w.edmaimwd, c.before);
    PasteAtEnd(w.edmaimwd, c.clip);
    EXPECT_EQ(w.edmaimwd->Text(), c.after);
  }
}

TEST_F(MainWindowTest, AffixEditsTakeTypingAndPastesUpTo112Characters) {
  TFrUtama& w = Start();
  w.btnGotoConvertClick();
  w.rbnameauto->setChecked(true);
  const QString full(112, 'p');
  for (QLineEdit* edit : {w.edautopre, w.edautosuf}) {
    SCOPED_TRACE(edit->objectName().toStdString());
    // The limit is 112 characters: typing 120 keeps 112, and pasting 200 after the 5-character
    // "Image" keeps 107 of them.
    TypeOver(edit, QString(120, 'x'));
    EXPECT_EQ(edit->text(), QString(112, 'x'));
    TypeOver(edit, "Image");
    PasteAtEnd(edit, QString(200, 'y'));
    EXPECT_EQ(edit->text(), "Image" + QString(107, 'y'));
    // A pasted character outside the basic plane is not split at the limit.
    TypeOver(edit, QString(111, 'z'));
    // The emoji takes two UTF-16 units, but only one is free after 111 characters, so the whole
    // character is refused.
    PasteAtEnd(edit, QString::fromUtf8("\U0001F600"));
    EXPECT_EQ(edit->text(), QString(111, 'z'));
    // Pasted into the middle, the paste is cut and the text after the cursor stays.
    const QString head(50, 'h'), tail(50, 't');
    TypeOver(edit, head + tail);
    edit->setCursorPosition(50);
    QGuiApplication::clipboard()->setText(QString(200, 'y'));
    // 100 characters leave 12 free, so 12 of the pasted characters go in at position 50 and the
    // cursor ends at 62.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text().toStdString(), (head + QString(12, 'y') + tail).toStdString());
    EXPECT_EQ(edit->cursorPosition(), 62);
    // Replacing a selection makes room for what replaces it.
    TypeOver(edit, full);
    edit->setSelection(10, 3);
    // Selecting 3 characters frees 3 places, so "abc" replaces them and the "d" is refused.
    QTest::keyClicks(edit, "abcd");
    EXPECT_EQ(edit->text(), full.left(10) + "abc" + full.mid(13));
  }
}

// Texts loaded from settings may exceed the limits: a 130-character prefix against the 112 limit,
// and a 151-character store path.
TEST_F(MainWindowTest, LongerTextsSetByCodeStayWholeAndOnlyShrinkByTyping) {
  const std::string longPrefix(130, 'q');
  const std::string longStore = "/" + std::string(150, 's');
  WriteOptions("[InitDir]\nStore=" + longStore + "\n[NamingOpt]\nMode=1\nAutpref=" + longPrefix + "\n");
  TFrUtama& w = Start();
  EXPECT_EQ(w.edprfolder->text().toStdString(), longStore);
  EXPECT_EQ(w.StoreDir, longStore);
  ASSERT_EQ(w.edautopre->text().toStdString(), longPrefix);
  w.btnGotoConvertClick();
  w.edautopre->setFocus();
  QTest::keyClick(w.edautopre, Qt::Key_End);
  // The text is already over the limit, so the typed character is refused.
  QTest::keyClicks(w.edautopre, "r");
  EXPECT_EQ(w.edautopre->text().toStdString(), longPrefix);
  // Deleting is still allowed above the limit, and the text shrinks by one character.
  QTest::keyClick(w.edautopre, Qt::Key_Backspace);

  EXPECT_EQ(w.edautopre->text().toStdString(), longPrefix.substr(1));
  // The store folder edit is read-only: nothing typed or pasted gets in.
  PasteAtEnd(w.edprfolder, "/more");
  QTest::keyClicks(w.edprfolder, "x");
  EXPECT_EQ(w.edprfolder->text().toStdString(), longStore);
}
