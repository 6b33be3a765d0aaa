// The conversion job and the preview triggers, driven through the real main window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <thread>
#include <system_error>
#include <vector>

#include "app/conversion_sizes.h"
#include "app/output_naming.h"
#include "app/ui/main_window.h"
#include "app/ui/preview_window.h"
#include "platform/qt/data_grid.h"
#include "platform/qt/desktop_services.h"
#include "platform/qt/edits.h"
#include "platform/qt/gradient_panel.h"
#include "platform/qt/image_button.h"
#include "platform/qt/message_boxes.h"
#include "platform/picture.h"
#include "platform/qt/progress_bar.h"
#include "platform/streams.h"
#include "platform/thread_start.h"
#include "psd/file_formats.h"
#include "resample/mitchell_kernel.h"
#include "support/expected_jpeg.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/folder_entries.h"
#include "support/main_window_fixture.h"
#include "support/psd_document.h"
#include "support/reference_resampler.h"

namespace fs = std::filesystem;

namespace {

// The question asked when a job ends; "\r" separates its two lines.
const char* const Finished = "Job finished!\rDo you want to explore the store folder now?";

// What the window shows at a moment of the job.
struct JobLook {
  // Whether the start button is visible.
  bool startButtonVisible;
  // Whether the progress panel is visible.
  bool progressPanelVisible;
  // Whether a wait cursor overrides the application's cursor.
  bool hourglass;
  friend bool operator==(const JobLook&, const JobLook&) = default;
};

class ConversionJobTest : public MainWindowTest {
 protected:
  void SetUp() override {
    InstallFileFormats();
    MainWindowTest::SetUp();
    // Each question box and each error box records the window's look at the moment it appears.
    onQuestion = [this] { looksAtQuestion.push_back(Look()); };
    onError = [this] { looksAtError.push_back(Look()); };
    // Every URL the window opens is recorded in opened.
    SetOpenUrlHook([this](const QUrl& url) { opened << url; });
    store = home.Root() / "store";
    fs::create_directory(store);

    Start();
    // The job writes into the folder named by this edit.
    window->edprfolder->setText(QString::fromStdString(store.string()));
    // Each change of the progress bar records its value and the window's look at that moment, so
    // tests can check the job state row by row.
    QObject::connect(window->pbgo, &QProgressBar::valueChanged, [this](int value) {
      progress.push_back(value);
      looksAtProgress.push_back(Look());
    });
  }
  void TearDown() override {
    // Undoes SetUp in reverse order, after the base fixture's own teardown.
    MainWindowTest::TearDown();
    SetOpenUrlHook(nullptr);
    UninstallFileFormats();
  }

  JobLook Look() const {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // The hourglass counts only when there is an override cursor and its shape is the wait cursor.
    return {window->btngo->isVisible(), window->pnpg->isVisible(), cursor && cursor->shape() == Qt::WaitCursor};
  }

  // Copies a test document to folder/name (name without ".psd" gets the document's own).
  std::string Document(const std::string& document, const std::string& relative) {
    // The path is relative to the temporary root; the file is copied from jobref::JobData and
    // replaces any file already there.
    fs::path target = home.Root() / relative;
    fs::create_directories(target.parent_path());
    fs::copy_file(jobref::JobData / (document + ".psd"), target, fs::copy_options::overwrite_existing);
    return target.string();
  }

  void List(const std::vector<std::string>& paths) {
    QStringList names;
    for (const std::string& p : paths) names << QString::fromStdString(p);
    // Passes the paths as a file drop would; the assertion ends only this helper, so callers go on
    // after a failed listing.
    window->HandleDroppedFiles(names);
    ASSERT_EQ(window->filis->RowCount(), static_cast<int>(paths.size()));
  }

  // Shows the options page and clicks the start button.
  void StartJob() {
    window->btnGotoConvertClick();
    ASSERT_TRUE(window->btngo->isVisible());
    ASSERT_TRUE(window->btngo->isEnabled());
    // A real click starts the job, and the whole job runs inside the click, so each test checks
    // its results right after StartJob returns.
    QTest::mouseClick(window->btngo, Qt::LeftButton);
  }

  // Builds the output name from the controls' current values with BuildOutputName, so tests need
  // not hard-code names.
  TOutputName NameOf(const std::string& path, int row, int count) const {
    TNamingOptions naming;
    naming.NamingMode = window->NamingMode;
    naming.Prefix = window->edautopre->text().toStdString();
    naming.Suffix = window->edautosuf->text().toStdString();
    naming.CaseOption = window->cbcase->currentIndex();
    naming.SpacesOption = window->cbspace->currentIndex();
    return BuildOutputName(path, row, count, naming);
  }
  fs::path OutputOf(const std::string& path, int row, int count) const {
    return OutputFilePath(store.string(), NameOf(path, row, count), window->NamingMode);
  }

  // The idle look: start button shown, panel hidden and no wait cursor.
  void ExpectIdle() { EXPECT_EQ(Look(), (JobLook{true, false, false})); }

  fs::path store;
  QList<QUrl> opened;
  std::vector<int> progress;
  std::vector<JobLook> looksAtProgress, looksAtQuestion, looksAtError;
};

// ---- the job over the options --------------------------------------------------

struct OptionsCase {
  const char* what;
  // Object names of the resize radio and naming radio to check.
  const char* resizeRadio;
  const char* namingRadio;
  int percentage, maxWidth, maxHeight, quality;
};

std::ostream& operator<<(std::ostream& os, const OptionsCase& c) { return os << c.what; }

class JobOptionsTest : public ConversionJobTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(JobOptionsTest, WritesEveryRowAsCjpegWritesItsExpectedPixels) {
  const OptionsCase& c = GetParam();
  window->findChild<QRadioButton*>(c.resizeRadio)->setChecked(true);
  window->findChild<QRadioButton*>(c.namingRadio)->setChecked(true);
  window->edperc->setValue(c.percentage);
  window->edmaimwd->setValue(c.maxWidth);
  window->edmaimht->setValue(c.maxHeight);
  window->tbrjpgq->setValue(c.quality);
  // One document of each colour mode. substr(0, 4) puts them in folders "set rgb8", "set grey" and
  // "set cmyk".
  const std::vector<std::string> documents = {"rgb8_rle_33x17_im", "grey8_rle_64x48_im", "cmyk8_rle_33x17_im"};
  std::vector<std::string> paths;
  for (const std::string& d : documents) paths.push_back(Document(d, "src/set " + d.substr(0, 4) + "/" + d + ".psd"));
  List(paths);

  StartJob();

  ASSERT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
  for (size_t i = 0; i < documents.size(); ++i) {
    SCOPED_TRACE(documents[i]);
    // The expected pixels are the rendered document, resampled by the reference resampler with the
    // Mitchell kernel when the options need it. They are then encoded as cjpeg would at the chosen
    // quality, and the output must match byte for byte.
    TBitmap expected = jobref::RenderedPicture(documents[i]);
    // ResizeMode is read from the window once the radio is checked, so it follows the case's
    // radio.
    TResizeOptions resize{window->ResizeMode, c.percentage, c.maxWidth, c.maxHeight};
    if (NeedsResampling(resize)) {
      TSize size = TargetSize(expected.Width(), expected.Height(), resize);
      TBitmap resized;
      reference::Resample(expected, resized, size.Width, size.Height, MitchellKernel, 30.0f);
      expected = resized;
    }
    fs::path output = OutputOf(paths[i], static_cast<int>(i), static_cast<int>(documents.size()));
    EXPECT_EQ(ReadBytes(output), jobref::CjpegOf(expected, c.quality, home.Root())) << output;
  }
  // Exactly one question, the finished one, and no error box.
  EXPECT_EQ(questions, QStringList{Finished});
  ExpectIdle();
}

// The 20 x 20 limit of the last case shrinks every document, while no resize keeps the sizes.
INSTANTIATE_TEST_SUITE_P(
    ResizeAndNaming, JobOptionsTest,
    ::testing::Values(OptionsCase{"no resize, translated path", "rbrzno", "rbnamedef", 75, 1024, 768, 90},
                      OptionsCase{"percentage, autonumber", "rbrzperc", "rbnameauto", 50, 1024, 768, 70},
                      OptionsCase{"pixels, sub-folder by path", "rbrzpx", "rbgroup", 75, 20, 20, 100}),
    [](const auto& info) { return std::string(info.param.resizeRadio) + "_" + info.param.namingRadio; });

// ---- progress and the job state --------------------------------------------------

TEST_F(ConversionJobTest, ProgressRoundsHalvesToEvenWhileTheJobStateShows) {
  window->rbnameauto->setChecked(true);
  const struct {
    int rows;
    std::vector<int> values;
  } cases[] = {{3, {33, 67, 100}}, {8, {12, 25, 38, 50, 62, 75, 88, 100}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    // Each round starts from the list page with an empty list.
    window->btnGotoListClick();
    window->filis->ClearRows();
    std::vector<std::string> paths;
    for (int i = 0; i < c.rows; ++i)
      paths.push_back(Document("rgb8_rle_33x17_im", "p" + std::to_string(c.rows) + "/d" + std::to_string(i) + ".psd"));
    List(paths);
    progress.clear();
    looksAtProgress.clear();
    looksAtQuestion.clear();

    StartJob();

    EXPECT_EQ(progress, c.values);
    // Every progress change comes in the job state: button hidden, panel shown, wait cursor on.
    for (const JobLook& look : looksAtProgress) EXPECT_EQ(look, (JobLook{false, true, true}));
    ASSERT_EQ(looksAtQuestion.size(), 1u);
    // The finished question is asked before the job state is left, and the idle look comes only
    // afterwards.
    EXPECT_EQ(looksAtQuestion[0], (JobLook{false, true, true})) << "the question comes in the job state";
    ExpectIdle();
  }
}

TEST_F(ConversionJobTest, YesOpensTheStoreFolderAndNoDoesNothing) {
  window->rbnameauto->setChecked(true);
  List({Document("rgb8_rle_33x17_im", "a/x.psd")});
  StartJob();
  EXPECT_TRUE(opened.isEmpty());
  // Answers yes to the next question; the first job was answered no, and nothing was opened.
  defaultAnswer = true;
  StartJob();
  ASSERT_EQ(opened.size(), 1);
  // Yes opens the store folder as a local file URL.
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(store.string())));
  EXPECT_EQ(questions, (QStringList{Finished, Finished}));
}

// Where every control of the options page is, but the two that trade places, as
// "class name#n: left,top width x height" in the page's coordinates.
std::vector<std::string> PagePlaces(TFrUtama& w) {
  std::vector<std::string> places;
  // n counts every child, skipped ones included, so a widget keeps the same number in every
  // snapshot while the list of children is unchanged.
  int n = 0;
  for (QWidget* child : w.pgoptions->findChildren<QWidget*>()) {
    ++n;
    // Skips the two widgets that trade places, everything inside the panel, and hidden widgets.
    if (child == w.btngo || child == w.pnpg || w.pnpg->isAncestorOf(child) || !child->isVisible()) continue;
    // The widget's top-left corner in the page's coordinates.
    const QPoint at = child->mapTo(w.pgoptions, QPoint());
    places.push_back(QString("%1 %2#%3: %4,%5 %6 x %7")
                         .arg(child->metaObject()->className(), child->objectName())
                         .arg(n)
                         .arg(at.x())
                         .arg(at.y())
                         .arg(child->width())
                         .arg(child->height())
                         .toStdString());
  }
  return places;
}

TEST_F(ConversionJobTest, NothingOnThePageMovesOrResizesDuringAJob) {
  List({Document("rgb8_rle_33x17_im", "a/x.psd"), Document("rgb8_rle_33x17_im", "b/y.psd")});
  window->btnGotoConvertClick();
  // Lets the layout settle before the snapshot that every later one is compared with.
  QApplication::processEvents();
  const auto before = PagePlaces(*window);
  // The button's area, taken while the button still shows.
  const QRect button = QRect(window->btngo->mapTo(window->pgoptions, QPoint()), window->btngo->size());
  std::vector<std::vector<std::string>> during;
  QRect panel;
  onQuestion = [&] {
    // The question's own event loop lays out whatever asked for it.
    QApplication::processEvents();
    // The snapshot during the job, taken while the question is up.
    during.push_back(PagePlaces(*window));
    panel = QRect(window->pnpg->mapTo(window->pgoptions, QPoint()), window->pnpg->size());
  };
  StartJob();
  ASSERT_EQ(during.size(), 1u);
  EXPECT_THAT(during[0], ::testing::ElementsAreArray(before));
  // Makes sure the comparison covers a real page rather than two short lists.
  EXPECT_GT(before.size(), 20u);
  // The panel shows where the button was: both are in the same area at its right.
  EXPECT_EQ(panel.right(), button.right());
  QApplication::processEvents();
  // After the job, the page must still match the first snapshot.
  EXPECT_THAT(PagePlaces(*window), ::testing::ElementsAreArray(before));
}

// The start button takes no focus, so a number being typed is still in its edit:
// the job uses it as the edit shows it once settled, not the value before it.
// "5" is below each edit's least value, 10, so it stays unsettled while typed.
struct TypedCase {
  // Object name of the spin edit being typed into.
  const char* edit;
  const char* resizeRadio;
  uint32_t width, height;  // of the document
  QSize output;            // with 10 in the edit (unsettled: the default gives another size)
};

std::ostream& operator<<(std::ostream& os, const TypedCase& c) { return os << c.edit; }

class TypedNumberTest : public ConversionJobTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedNumberTest, ASizeStillBeingTypedCountsAsShownAfterLeavingItsEdit) {
  const TypedCase& c = GetParam();
  const std::string doc = (home.Root() / "a/x.psd").string();
  fs::create_directories(home.Root() / "a");
  // A document of the case's size with every channel of every pixel 90.
  WriteFile(doc, RgbDocument(c.width, c.height, std::vector<uint8_t>(size_t{c.width} * c.height * 3, 90)).Build());
  List({doc});
  window->findChild<QRadioButton*>(c.resizeRadio)->setChecked(true);
  window->btnGotoConvertClick();
  auto* edit = window->findChild<TSpinEdit*>(c.edit);
  edit->setFocus();
  // Selecting the text first makes the typed "5" replace it.
  edit->selectAll();
  QTest::keyClicks(edit, "5");
  ASSERT_EQ(edit->Text(), "5");
  StartJob();
  ASSERT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
  // Leaving the edit settles "5" to the least value 10, and the job used 10.
  EXPECT_EQ(edit->Text(), "10");
  EXPECT_EQ(QImage(QString::fromStdString(OutputOf(doc, 0, 1).string())).size(), c.output);
}

// With 10: 10 % of 33 x 17 gives 3 x 1; a width limit of 10 gives 10 x 5, since 17 x 10 / 33 is
// about 5.15; a height limit of 10 on 17 x 33 gives 5 x 10 in the same way.
INSTANTIATE_TEST_SUITE_P(
    Edits, TypedNumberTest,
    ::testing::Values(TypedCase{"edperc", "rbrzperc", 33, 17, QSize(3, 1)},    // 75 % gives 25 x 12
                      TypedCase{"edmaimwd", "rbrzpx", 33, 17, QSize(10, 5)},   // 1024 gives 1024 x 527
                      TypedCase{"edmaimht", "rbrzpx", 17, 33, QSize(5, 10)}),  // 768 gives 395 x 768
    [](const auto& info) { return std::string(info.param.edit); });

// ---- failures ---------------------------------------------------------------------

TEST_F(ConversionJobTest, TheThirdOfFiveRowsFailingEndsTheJobAndKeepsTheFirstTwo) {
  window->rbnameauto->setChecked(true);
  std::vector<std::string> paths;
  for (int i = 0; i < 5; ++i) paths.push_back(Document("rgb8_rle_33x17_im", "five/d" + std::to_string(i) + ".psd"));
  // A damaged signature.
  std::fstream(paths[2], std::ios::binary | std::ios::in | std::ios::out).seekp(3).put('X');
  List(paths);

  StartJob();

  // One error box, with the loader's text for the damaged document.
  EXPECT_EQ(errors, QStringList{"Cannot load image. Invalid or unexpected PSD or PDD image format."});
  ASSERT_EQ(looksAtError.size(), 1u);
  EXPECT_EQ(looksAtError[0], (JobLook{true, false, false})) << "the job state is left before the error box";
  EXPECT_TRUE(questions.isEmpty());
  // 20 and 40 are rows 1 and 2 of 5; the failing row moves nothing.
  EXPECT_EQ(progress, (std::vector<int>{20, 40}));
  // Only the first two outputs exist: after the failure no later row is tried.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(fs::exists(OutputOf(paths[i], i, 5)), i < 2) << i;
  ExpectIdle();
}

TEST_F(ConversionJobTest, AStoreFolderThatDoesNotExistFailsTheFirstRow) {
  window->rbnameauto->setChecked(true);
  fs::path missing = home.Root() / "no such folder";
  window->edprfolder->setText(QString::fromStdString(missing.string()));
  List({Document("rgb8_rle_33x17_im", "m/a.psd"), Document("rgb8_rle_33x17_im", "m/b.psd")});

  StartJob();

  ASSERT_EQ(errors.size(), 1);
  // The first autonumber name, in the folder the edit names.
  std::string path = (missing / "Image 1.jpg").string();
  EXPECT_EQ(errors[0].toStdString(), "Cannot create file \"" + path + "\". No such file or directory.");
  EXPECT_TRUE(questions.isEmpty());
  // The job does not create a missing store folder.
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(progress.empty()) << "the bar moved for a row whose file was not saved";
  ExpectIdle();
}

TEST_F(ConversionJobTest, ASaveFailingOnTheSecondRowLeavesTheBarAtTheFirst) {
  window->rbnameauto->setChecked(true);
  List({Document("rgb8_rle_33x17_im", "s/a.psd"), Document("rgb8_rle_33x17_im", "s/b.psd")});
  // A folder where the second row's file goes: that row loads and converts, and
  // only its save fails.
  fs::create_directory(store / "Image 2.jpg");

  StartJob();

  ASSERT_EQ(errors.size(), 1);
  // rfind at 0 checks only the start of the text; the reason after the path is not compared.
  EXPECT_EQ(errors[0].toStdString().rfind("Cannot create file \"" + (store / "Image 2.jpg").string() + "\".", 0), 0u)
      << errors[0].toStdString();
  EXPECT_TRUE(fs::is_regular_file(store / "Image 1.jpg"));
  // One of two rows saved gives 50.
  EXPECT_EQ(progress, std::vector<int>{50}) << "one of two rows saved";
  ExpectIdle();
}

TEST_F(ConversionJobTest, APrefixLeadingOutOfTheStoreFolderFailsItsRowAndWritesNothing) {
  List({Document("rgb8_rle_33x17_im", "e/a.psd"), Document("rgb8_rle_33x17_im", "e/b.psd")});
  window->btnGotoConvertClick();
  // On the radio's indicator, wherever its text ends.
  QTest::mouseClick(window->rbnameauto, Qt::LeftButton, {}, QPoint(6, window->rbnameauto->height() / 2));
  // The click on the indicator must have switched to autonumber naming.
  ASSERT_EQ(window->NamingMode, NamingAutonumber);
  window->edautopre->selectAll();
  // A prefix that leads one folder above the store folder.
  QTest::keyClicks(window->edautopre, "../escaped");

  StartJob();

  // The path stays as built, with "..", inside the error text.
  const std::string path = store.string() + "/../escaped 1.jpg";
  EXPECT_EQ(errors, QStringList{QString::fromStdString("Cannot create file \"" + path + "\". " +
                                                       OutsideStoreFolderReason + ".")});
  // Neither row wrote above the store folder, and the store folder stays empty.
  EXPECT_FALSE(fs::exists(home.Root() / "escaped 1.jpg"));
  EXPECT_FALSE(fs::exists(home.Root() / "escaped 2.jpg"));
  EXPECT_TRUE(fs::is_empty(store));
  EXPECT_TRUE(questions.isEmpty());
  ExpectIdle();
}

TEST_F(ConversionJobTest, ADocumentOfNoAreaFailsItsRowAndWritesNoFile) {
  window->rbnameauto->setChecked(true);
  std::string empty = (home.Root() / "z/empty.psd").string();
  fs::create_directories(home.Root() / "z");
  // A document 40 wide and 0 high, with no pixel data.
  WriteFile(empty, RgbDocument(40, 0, {}).Build());
  List({Document("rgb8_rle_33x17_im", "z/a.psd"), empty, Document("rgb8_rle_33x17_im", "z/c.psd")});

  StartJob();

  EXPECT_EQ(errors, QStringList{"Cannot load image. Invalid or unexpected PSD or PDD image format."});
  EXPECT_TRUE(questions.isEmpty());
  // Only the first row's file exists: the failing row writes nothing and the third is not tried.
  EXPECT_EQ(FolderEntries(store), std::vector<std::string>{"Image 1.jpg"});
  ExpectIdle();
}

TEST_F(ConversionJobTest, AWriteCutShortKeepsEveryEarlierOutput) {
  window->rbnameauto->setChecked(true);
  std::vector<std::string> paths = {Document("rgb8_rle_33x17_im", "w/a.psd"),
                                    Document("grey8_rle_64x48_im", "w/b.psd")};
  List(paths);
  StartJob();
  ASSERT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
  const std::vector<uint8_t> first = ReadBytes(store / "Image 1.jpg"), second = ReadBytes(store / "Image 2.jpg");
  // The same rows again, with room for the smaller file only.
  ASSERT_LT(first.size(), second.size());
  {
    // The limit leaves room for the first file but not the larger second one; Active checks that
    // the limit took effect.
    ScopedFileSizeLimit limit(first.size() + 16);
    ASSERT_TRUE(limit.Active());
    StartJob();
  }
  // The cut write shows as one error box, and both files keep the first job's bytes, so the short
  // write did not replace Image 2. No other file is left behind, and the only question is the
  // first job's.
  EXPECT_EQ(errors, QStringList{"Stream write error."});
  EXPECT_EQ(ReadBytes(store / "Image 1.jpg"), first);
  EXPECT_EQ(ReadBytes(store / "Image 2.jpg"), second);
  EXPECT_EQ(FolderEntries(store), (std::vector<std::string>{"Image 1.jpg", "Image 2.jpg"}));
  EXPECT_EQ(questions, QStringList{Finished});
  ExpectIdle();
}

// ---- names ----------------------------------------------------------------------

TEST_F(ConversionJobTest, CaseOptionTwoGivesUpperCaseExtensions) {
  window->rbnameauto->setChecked(true);
  // Index 2 upper-cases the whole name, extension included.
  window->cbcase->setCurrentIndex(2);
  List({Document("rgb8_rle_33x17_im", "c/a.psd"), Document("grey8_rle_64x48_im", "c/b.psd")});
  StartJob();
  EXPECT_TRUE(fs::is_regular_file(store / "IMAGE 1.JPG"));
  EXPECT_TRUE(fs::is_regular_file(store / "IMAGE 2.JPG"));
  window->cbcase->setCurrentIndex(1);
  StartJob();
  // Index 1 gives an all lower-case name.
  EXPECT_TRUE(fs::is_regular_file(store / "image 1.jpg"));
}

TEST_F(ConversionJobTest, TwoRowsWithOneOutputNameLeaveTheSecondRowsFile) {
  // "a b/c.psd" and "a/b c.psd" both translate to "... a b c".
  std::string first = Document("rgb8_rle_33x17_im", "a b/c.psd");
  std::string second = Document("grey8_rle_64x48_im", "a/b c.psd");
  List({first, second});
  // Both rows must map to the very same output path.
  ASSERT_EQ(OutputOf(first, 0, 2), OutputOf(second, 1, 2));

  StartJob();

  EXPECT_EQ(questions, QStringList{Finished});
  // The file left is the second row's, written over the first's without an error.
  EXPECT_EQ(ReadBytes(OutputOf(second, 1, 2)),
            jobref::CjpegOf(jobref::RenderedPicture("grey8_rle_64x48_im"), 90, home.Root()));
}

// ---- a live window during a row -----------------------------------------------------

// A reader for ".psd" that holds its row until the test opens the gate (at most
// 10 s, so that a row which never lets the test in fails instead of hanging).
std::atomic<bool> gateOpen{false};
// How many times the gated reader has been entered; the poll below waits for the first entry.
std::atomic<int> gatedLoads{0};

// Holds each load until gateOpen is set or 10 s have passed, then becomes an 8 x 6, 24-bit bitmap;
// that width is how the preview test knows which reader loaded its picture.
class TGatedGraphic : public TBitmap {
 public:
  VANTRELL_DECLARE_GRAPHIC_CLASS()
  void ReadFromStream(TStream&) override {
    ++gatedLoads;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!gateOpen && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    SetPixelFormat(pd24Bit);
    SetSize(8, 6);
  }
};
VANTRELL_GRAPHIC_CLASS(TGatedGraphic, TBitmap)

class LiveWindowTest : public ConversionJobTest {
 protected:
  // The globals outlive each test, so they are reset before the reader is registered.
  void SetUp() override {
    ConversionJobTest::SetUp();
    gateOpen = false;
    gatedLoads = 0;
    // Registers the gated reader for the "psd" extension for the length of this test.
    RegisterPictureFormat("psd", "held rows", TGatedGraphic::ClassInfo());
    // Counts the window's paint events without taking them.
    window->installEventFilter(&paints);
  }
  void TearDown() override {
    // Unregisters the reader before the base teardown uninstalls the file formats.
    UnregisterPictureClass(TGatedGraphic::ClassInfo());
    ConversionJobTest::TearDown();
  }
  // Runs during the held row: the user's input, then, a little later, the gate.
  void DuringTheRow(const std::function<void()>& input) {
    // The window owns the timer, and it checks every 5 ms whether a row has reached the reader.
    auto* poll = new QTimer(window.get());
    poll->start(5);
    QObject::connect(poll, &QTimer::timeout, window.get(), [this, poll, input] {
      if (gatedLoads == 0) return;  // the row has not reached the reader yet
      // Stops and frees the timer, so the input runs only once.
      poll->deleteLater();
      poll->stop();
      // Records how many loads had started, to prove the input came during the first row.
      loadsAtInput = gatedLoads;
      input();
      // The count starts again after the input, and update() asks for a repaint that is counted
      // only if events are handled during the row.
      paints.count = 0;
      window->update();
      // After 100 ms the paints are counted and the held row is released.
      QTimer::singleShot(100, window.get(), [this] {
        paintsDuringRow = paints.count;
        gateOpen = true;
      });
    });
  }

  struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++count;
      return false;
    }
  } paints;
  // -1 means the poll never reached the held row.
  int loadsAtInput = -1;
  int paintsDuringRow = -1;
};

TEST_F(LiveWindowTest, TheWindowRepaintsDuringARowAndDropsWhatTheUserDoes) {
  window->rbnameauto->setChecked(true);
  List({Document("rgb8_rle_33x17_im", "l/a.psd"), Document("rgb8_rle_33x17_im", "l/b.psd")});
  window->btnGotoConvertClick();
  const int quality = window->tbrjpgq->value();
  DuringTheRow([this] {
    QTest::mouseClick(window->btnGotoList, Qt::LeftButton);  // would show the list page
    window->tbrjpgq->setFocus();
    QTest::keyClick(window->tbrjpgq, Qt::Key_End);  // would set the quality to 100
    QCloseEvent request;                            // the window manager's close button
    // Sent to the window's native handle, as the window manager would send it.
    QCoreApplication::sendEvent(window->windowHandle(), &request);
  });

  StartJob();

  EXPECT_EQ(loadsAtInput, 1) << "the input came while the first row was held";
  EXPECT_GT(paintsDuringRow, 0) << "the window was not repainted during the row";
  // The window is still on the options page, index 1, so the click on the list button was dropped.
  EXPECT_EQ(window->step->currentIndex(), 1);
  // The End key did not change the quality.
  EXPECT_EQ(window->tbrjpgq->value(), quality);
  EXPECT_EQ(window->filis->RowCount(), 2);
  EXPECT_EQ(questions, QStringList{Finished}) << "no close question, one job";
  EXPECT_TRUE(window->isVisible());
  // Both rows went through the gated reader.
  EXPECT_EQ(gatedLoads, 2);
  EXPECT_TRUE(fs::is_regular_file(store / "Image 1.jpg"));
  EXPECT_TRUE(fs::is_regular_file(store / "Image 2.jpg"));
  ExpectIdle();
  // Input after the job is taken as usual.
  QTest::mouseClick(window->btnGotoList, Qt::LeftButton);
  // After the job, the same click shows the list page, index 0.
  EXPECT_EQ(window->step->currentIndex(), 0);
}

TEST_F(LiveWindowTest, ClicksDuringThePreviewsLoadAreDropped) {
  List({Document("rgb8_rle_33x17_im", "l/a.psd"), Document("rgb8_rle_33x17_im", "l/b.psd")});
  // Row 0 is the row the preview loads.
  window->filis->SelectRow(0);
  DuringTheRow([this] {
    // A click on the other row's number would select it and load it into the preview.
    QPoint cell = window->filis->visualRect(window->filis->model()->index(1, 0)).center();
    QTest::mouseClick(window->filis->viewport(), Qt::LeftButton, {}, cell);
  });

  // The popup's preview entry loads the selected row through the gated reader.
  window->PreviewImage1->trigger();

  EXPECT_EQ(loadsAtInput, 1);
  EXPECT_GT(paintsDuringRow, 0) << "the main window was not repainted during the load";
  ASSERT_TRUE(window->prev->isVisible());
  // Width 8 is the gated reader's picture, and row 0 is still selected.
  EXPECT_EQ(window->prev->imp()->Picture().Width(), 8);
  EXPECT_EQ(window->filis->SelectedRow(), 0);
  EXPECT_EQ(gatedLoads, 1);
  EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

// ---- no thread, and the library's errors -------------------------------------------

// Under a process limit the job's rows and the preview's load run on the
// user-interface thread, as on one processor, with the same outcome.
TEST_F(ConversionJobTest, WithoutAThreadTheJobAndThePreviewStillRun) {
  window->rbnameauto->setChecked(true);
  const std::string doc = Document("rgb8_rle_33x17_im", "n/a.psd");
  List({doc, Document("grey8_rle_64x48_im", "n/b.psd")});
  // Thread starts are refused only around the job and the preview, and allowed again before the
  // checks.
  SetThreadStartRefused(true);
  StartJob();
  window->filis->SelectRow(1);
  window->PreviewImage1->trigger();
  SetThreadStartRefused(false);

  EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
  EXPECT_EQ(questions, QStringList{Finished});
  EXPECT_EQ(ReadBytes(store / "Image 1.jpg"),
            jobref::CjpegOf(jobref::RenderedPicture("rgb8_rle_33x17_im"), 90, home.Root()));
  EXPECT_EQ(ReadBytes(store / "Image 2.jpg"),
            jobref::CjpegOf(jobref::RenderedPicture("grey8_rle_64x48_im"), 90, home.Root()));
  ExpectIdle();
  ASSERT_TRUE(window->prev->isVisible());
  // The preview shows the grey document, 64 wide, from row 1.
  EXPECT_EQ(window->prev->imp()->Picture().Width(), 64);
}

// What the reader of "psd" raises.
std::function<void()> readerFailure;

// Runs readerFailure, which each case sets, instead of reading anything.
class TFailingReader : public TBitmap {
 public:
  VANTRELL_DECLARE_GRAPHIC_CLASS()
  void ReadFromStream(TStream&) override { readerFailure(); }
};
VANTRELL_GRAPHIC_CLASS(TFailingReader, TBitmap)

struct LibraryErrorCase {
  const char* what;
  std::function<void()> failure;
  std::string box;  // with %s for the document's path
};

std::ostream& operator<<(std::ostream& os, const LibraryErrorCase& c) { return os << c.what; }

class LibraryErrorTest : public ConversionJobTest, public ::testing::WithParamInterface<LibraryErrorCase> {
 protected:
  void SetUp() override {
    ConversionJobTest::SetUp();
    // The case's failure is stored before the reader that raises it is registered.
    readerFailure = GetParam().failure;
    RegisterPictureFormat("psd", "failing reader", TFailingReader::ClassInfo());
  }
  void TearDown() override {
    UnregisterPictureClass(TFailingReader::ClassInfo());
    ConversionJobTest::TearDown();
  }
};

// The error box of the job and of the preview speaks the platform's texts, never
// the C++ library's ("std::bad_alloc").
TEST_P(LibraryErrorTest, ReachesTheErrorBoxOfTheJobAndThePreviewAsThePlatformsText) {
  const std::string doc = Document("rgb8_rle_33x17_im", "f/a.psd");
  List({doc});
  std::string box = GetParam().box;
  // Puts the document's path in place of the first "%s".
  if (size_t at = box.find("%s"); at != std::string::npos) box.replace(at, 2, doc);

  StartJob();
  window->filis->SelectRow(0);
  window->PreviewImage1->trigger();

  // The same text twice, first from the job's error box and then from the preview's.
  EXPECT_EQ(errors.join("|").toStdString(), box + "|" + box) << "the job's box, then the preview's";
  EXPECT_TRUE(fs::is_empty(store));
  ExpectIdle();
  EXPECT_TRUE(window->prev->isVisible());
  // The preview window opens even though the load failed, and it holds no graphic.
  EXPECT_EQ(window->prev->imp()->Picture().Graphic(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LibraryErrorTest,
    ::testing::Values(LibraryErrorCase{"out of memory", [] { throw std::bad_alloc(); }, "Out of memory."},
                      LibraryErrorCase{"no thread", [] { throw std::system_error(EAGAIN, std::generic_category()); },
                                       "Cannot open file \"%s\". Resource temporarily unavailable."}),
    [](const auto& info) { return info.index == 0 ? std::string("OutOfMemory") : std::string("NoThread"); });

// ---- preview triggers ---------------------------------------------------------------

class PreviewTriggerTest : public ConversionJobTest {
 protected:
  void SetUp() override {
    ConversionJobTest::SetUp();
    // The rows are 33 and 64 wide, so the shown width tells which row the preview holds.
    rows = {Document("rgb8_rle_33x17_im", "t/wide.psd"), Document("grey8_rle_64x48_im", "t/grey.psd")};
    List(rows);
  }
  QPoint CellCentre(int column, int row) const {
    // The cell's centre in the list's viewport coordinates, where the clicks are delivered.
    return window->filis->visualRect(window->filis->model()->index(row, column)).center();
  }
  void Click(int column, int row) {
    QTest::mouseClick(window->filis->viewport(), Qt::LeftButton, {}, CellCentre(column, row));
  }
  // As the platform delivers one: a click, then the second press as a double click.
  void DoubleClick(int column, int row) {
    Click(column, row);
    QTest::mouseDClick(window->filis->viewport(), Qt::LeftButton, {}, CellCentre(column, row));
  }
  int ShownWidth() const { return window->prev->imp()->Picture().Width(); }

  std::vector<std::string> rows;
};

TEST_F(PreviewTriggerTest, ASingleClickOpensOnlyFromTheNumberColumn) {
  // A click on the second column opens nothing.
  Click(1, 0);
  EXPECT_FALSE(window->prev->isVisible());
  Click(0, 0);
  ASSERT_TRUE(window->prev->isVisible());
  EXPECT_EQ(ShownWidth(), 33);

  // Clicking into the main window closes it; the other row's number opens that row.
  window->activateWindow();
  // The preview closes after the main window is activated, not at once, so QTRY_VERIFY keeps
  // handling events until the condition holds or it times out.
  QTRY_VERIFY(!window->prev->isVisible());
  Click(0, 1);
  ASSERT_TRUE(window->prev->isVisible());
  EXPECT_EQ(ShownWidth(), 64);
  EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

TEST_F(PreviewTriggerTest, ADoubleClickOpensFromAnyColumn) {
  // Column 1 and then column 0, closing the preview between the two.
  for (int column : {1, 0}) {
    SCOPED_TRACE(column);
    DoubleClick(column, 1);
    ASSERT_TRUE(window->prev->isVisible());
    EXPECT_EQ(ShownWidth(), 64);
    window->prev->close();
  }
}

TEST_F(PreviewTriggerTest, ThePopupEntryShowsTheSelectedRow) {
  window->filis->SelectRow(1);
  // The popup entry takes the list's selected row.
  window->PreviewImage1->trigger();
  ASSERT_TRUE(window->prev->isVisible());
  EXPECT_EQ(ShownWidth(), 64);
}

}  // namespace
