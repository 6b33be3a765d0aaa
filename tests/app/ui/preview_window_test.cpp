/*
 * Tests the preview window (Tprev). The fixture shows a main widget, creates the preview as that
 * widget's child and hands it the chosen path through the SelectedPath callback. Error boxes are
 * not shown; they are collected in the errors list. Each test writes a document or raw bytes into
 * a temporary home and calls ShowPreview. It then checks the drawn rectangle and image, the
 * window's placement, closing on a click or a focus change, fresh loading at each showing, and how
 * load errors and the busy pointer behave.
 */
#include "app/ui/preview_window.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <atomic>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "platform/qt/message_boxes.h"
#include "psd/file_formats.h"
#include "support/files.h"
#include "support/psd_document.h"
#include "support/temp_home.h"

namespace {

// Every pixel of the test documents has this colour, and the drawing test compares screen pixels
// with it. The pixels beside the picture must therefore show some other colour.
const QColor DocumentColor(200, 30, 60);

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallFileFormats();
    // Error boxes go to the errors list instead of the screen, so a test can compare the exact
    // texts.
    SetErrorBoxHook([this](const QString& text) { errors << text; });
    main->setGeometry(100, 80, 637, 453);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // The preview is made main's child, so destroying main in TearDown destroys it too.
    prev = new Tprev(main.get());
    // The lambda reads selected at call time, so each showing uses whatever path the test set
    // last.
    prev->SelectedPath = [this] { return selected; };
  }
  void TearDown() override {
    // Main goes first, so the preview is gone before the hook and the formats are removed.
    main.reset();
    SetErrorBoxHook(nullptr);
    UninstallFileFormats();
  }

  // Writes a uniformly coloured RGB document and selects it.
  void SelectDocument(const std::string& name, uint32_t width, uint32_t height) {
    std::vector<uint8_t> rgb;
    // This adds three bytes (red, green, blue) for each of the width times height pixels.
    for (uint32_t i = 0; i < width * height; ++i)
      rgb.insert(rgb.end(), {static_cast<uint8_t>(DocumentColor.red()), static_cast<uint8_t>(DocumentColor.green()),
                             static_cast<uint8_t>(DocumentColor.blue())});
    selected = (home.Root() / name).string();
    WriteFile(selected, RgbDocument(width, height, rgb).Build());
  }

  void SelectFile(const std::string& name, const std::string& bytes) {
    selected = (home.Root() / name).string();
    WriteFile(selected, bytes);
  }

  void ShowAndWait() {
    prev->ShowPreview();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prev));
  }

  TempHome home;
  std::unique_ptr<QWidget> main = std::make_unique<QWidget>();
  Tprev* prev = nullptr;  // owned by main
  std::string selected;
  QStringList errors;
};

struct DrawCase {
  uint32_t width, height;
  QRect drawn;  // in the image control
};

TEST_F(PreviewTest, DrawsTheDocumentAtTheLargestFitCentred) {
  // The image control is 221 x 165. A 100 x 100 document scales by min(2.21, 1.65) = 1.65 to 165 x
  // 165, with left edge (221 - 165) / 2 = 28. A 1000 x 500 document scales by 0.221 to 221 x 110,
  // with top (165 - 110) / 2 = 27. A 50 x 20 document is enlarged by 4.42 to 221 x 88, with top
  // 38.
  const DrawCase cases[] = {
      {100, 100, QRect(28, 0, 165, 165)},
      {1000, 500, QRect(0, 27, 221, 110)},
      {50, 20, QRect(0, 38, 221, 88)},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    SelectDocument("doc.psd", c.width, c.height);
    ShowAndWait();
    TRect r = prev->imp()->DrawnRect();
    EXPECT_EQ(QRect(r.Left, r.Top, r.Width(), r.Height()), c.drawn);
    // The image given to the control is already scaled to the drawn size.
    EXPECT_EQ(prev->imp()->DrawnImage().size(), c.drawn.size());

    // On screen: the corners of the drawn rectangle carry the document's colour,
    // the pixels just outside it do not. The image control sits at 4, 4.
    QImage shot = prev->grab().toImage();
    QRect onForm = c.drawn.translated(4, 4);
    EXPECT_EQ(shot.pixelColor(onForm.topLeft()), DocumentColor);
    EXPECT_EQ(shot.pixelColor(onForm.bottomRight()), DocumentColor);
    // A picture centred across has background to its left and right; one filling the width has it
    // above and below. The neighbour pixels are therefore taken along the axis that has room.
    QPoint before = c.drawn.left() > 0 ? onForm.topLeft() - QPoint(1, 0) : onForm.topLeft() - QPoint(0, 1);
    QPoint after = c.drawn.left() > 0 ? onForm.bottomRight() + QPoint(1, 0) : onForm.bottomRight() + QPoint(0, 1);
    EXPECT_NE(shot.pixelColor(before), DocumentColor);
    EXPECT_NE(shot.pixelColor(after), DocumentColor);
    // The preview is closed so that the next case shows a freshly loaded document.
    prev->close();
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

TEST_F(PreviewTest, IsABorderlessWindowOfItsOwnSize) {
  EXPECT_TRUE(prev->isWindow());
  EXPECT_TRUE(prev->windowFlags() & Qt::FramelessWindowHint);
  // 229 x 173 is the 221 x 165 image control plus a 4-pixel frame on each side.
  EXPECT_EQ(prev->size(), QSize(229, 173));
  EXPECT_EQ(prev->windowTitle(), "  Preview");
  EXPECT_EQ(prev->imp()->geometry(), QRect(4, 4, 221, 165));
  // Creating the preview does not show it.
  EXPECT_FALSE(prev->isVisible());
}

TEST_F(PreviewTest, TakesItsPlaceAtTheFirstShowingAndKeepsIt) {
  SelectDocument("doc.psd", 10, 10);
  QRect frame = main->frameGeometry();
  ShowAndWait();
  // The first showing centres the 229 x 173 window on main's frame, using integer halves.
  QPoint first(frame.left() + (frame.width() - 229) / 2, frame.top() + (frame.height() - 173) / 2);
  EXPECT_EQ(prev->pos(), first);
  prev->close();

  main->move(400, 300);
  ShowAndWait();
  // The second showing keeps the first position although main has moved to 400, 300.
  EXPECT_EQ(prev->pos(), first);
}

TEST_F(PreviewTest, IsNotPlacedBeyondTheDesktopsTopLeftEdge) {
  SelectDocument("doc.psd", 10, 10);
  main->setGeometry(-500, -400, 637, 453);
  ShowAndWait();
  QRect desktop = main->screen()->virtualGeometry();
  // Centring on a main window at -500, -400 gives a negative position, which is raised to the
  // virtual desktop's top-left corner.
  EXPECT_EQ(prev->pos(), desktop.topLeft());
}

TEST_F(PreviewTest, AClickOnThePictureClosesAndEmptiesIt) {
  SelectDocument("doc.psd", 40, 30);
  ShowAndWait();
  ASSERT_NE(prev->imp()->Picture().Graphic(), nullptr);

  // The 4-pixel frame around the picture is the panel's, not the picture's.
  QWidget* panel = prev->findChild<QWidget*>("JqPanel1");
  ASSERT_NE(panel, nullptr);
  // Point 2, 2 of the panel lies in the frame, outside the image control that starts at 4, 4.
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_TRUE(prev->isVisible());

  // Anywhere on the image control counts, also beside the drawn picture.
  QTest::mouseClick(prev->imp(), Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_FALSE(prev->isVisible());
  // Closing also drops the loaded graphic and the scaled image.
  EXPECT_EQ(prev->imp()->Picture().Graphic(), nullptr);
  EXPECT_TRUE(prev->imp()->DrawnImage().isNull());
}

TEST_F(PreviewTest, AnotherWindowOfTheProgramTakingTheFocusClosesIt) {
  SelectDocument("doc.psd", 40, 30);
  ShowAndWait();
  // QTRY_VERIFY polls until the preview is the focus window, so the focus changes below start from
  // an active preview.
  QTRY_VERIFY(QGuiApplication::focusWindow() == prev->windowHandle());

  // The focus leaving for another application (no window of the program) keeps it open.
  emit qGuiApp->focusWindowChanged(nullptr);
  EXPECT_TRUE(prev->isVisible());

  main->activateWindow();
  QTRY_VERIFY(!prev->isVisible());
  EXPECT_EQ(prev->imp()->Picture().Graphic(), nullptr);
}

TEST_F(PreviewTest, AFocusChangeBeforeThePreviewWasActiveLeavesItOpen) {
  // As when the click that opened it activated the main window while a large
  // document was still loading: the activation arrives after the showing.
  SelectDocument("doc.psd", 40, 30);
  prev->ShowPreview();
  ASSERT_NE(QGuiApplication::focusWindow(), prev->windowHandle()) << "activation is queued on this platform";
  // A focus change to main that comes before the preview was ever active must not close it.
  emit qGuiApp->focusWindowChanged(main->windowHandle());
  EXPECT_TRUE(prev->isVisible());
  QTRY_VERIFY(QGuiApplication::focusWindow() == prev->windowHandle());
  // Once the preview has been active, the same kind of change closes it.
  main->activateWindow();
  QTRY_VERIFY(!prev->isVisible());
}

TEST_F(PreviewTest, LoadsTheDocumentAnewAtEveryShowing) {
  SelectDocument("a.psd", 100, 100);
  ShowAndWait();
  EXPECT_EQ(prev->imp()->Picture().Width(), 100);
  prev->close();
  // Same file name with new content: the second showing must report the new width, not 100.
  SelectDocument("a.psd", 1000, 500);
  ShowAndWait();
  EXPECT_EQ(prev->imp()->Picture().Width(), 1000);
}

TEST_F(PreviewTest, ReadsAnUpperCaseExtensionWithThePhotoshopReader) {
  SelectDocument("LOUD.PSD", 20, 10);
  ShowAndWait();
  EXPECT_EQ(prev->imp()->Picture().Width(), 20);
  EXPECT_TRUE(errors.isEmpty());
}

struct LoadErrorCase {
  const char* name;
  const char* bytes;  // null: the file does not exist
  const char* message;
};

TEST_F(PreviewTest, ALoadErrorShowsTheErrorBoxAndOpensEmpty) {
  // The first case has an unknown extension; the second has a .psd name whose bytes the reader
  // rejects.
  const LoadErrorCase cases[] = {
      {"notes.txt", "text", "Unknown picture file extension (.txt)"},
      {"broken.psd", "8BPX and then some bytes that are no document at all",
       "Cannot load image. Invalid or unexpected PSD or PDD image format."},
  };
  for (const LoadErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    SelectFile(c.name, c.bytes);
    ShowAndWait();
    // Each failure shows its message exactly once. The window still opens, with no graphic and an
    // empty drawn rectangle.
    EXPECT_EQ(errors.join("|").toStdString(), c.message);
    EXPECT_TRUE(prev->isVisible());
    EXPECT_EQ(prev->imp()->Picture().Graphic(), nullptr);
    EXPECT_TRUE(prev->imp()->DrawnRect().IsEmpty());
    prev->close();
  }

  errors.clear();
  selected = (home.Root() / "missing.psd").string();
  ShowAndWait();
  ASSERT_EQ(errors.size(), 1);
  // Only the text up to and including the quoted path is fixed; the rest is not checked.
  EXPECT_TRUE(errors[0].startsWith(QString::fromStdString("Cannot open file \"" + selected + "\". ")))
      << errors[0].toStdString();
  EXPECT_TRUE(prev->isVisible());
}

TEST_F(PreviewTest, AnErrorReadingTheSelectedRowOpensItEmpty) {
  // An exception thrown by the path callback is reported like a load error.
  prev->SelectedPath = []() -> std::string { throw Exception("List index out of bounds (0)"); };
  ShowAndWait();
  EXPECT_EQ(errors.join("|").toStdString(), "List index out of bounds (0)");
  EXPECT_TRUE(prev->isVisible());
}

// A reader that notes the pointer while it loads: "ok" loads as 2 x 2, anything else fails.
std::atomic<int> CursorDuringLoad{-1};

// Reads two bytes and records the override cursor's shape at that moment, or -1 when none is set.
// "ok" gives a 2 x 2 bitmap; anything else throws.
class TCursorProbeGraphic : public TBitmap {
 public:
  VANTRELL_DECLARE_GRAPHIC_CLASS()
  void ReadFromStream(TStream& stream) override {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    CursorDuringLoad = cursor ? int(cursor->shape()) : -1;
    char bytes[2] = {};
    stream.ReadBuffer(bytes, 2);
    if (std::string(bytes, 2) != "ok") throw EInvalidGraphic("Probe failed");
    SetSize(2, 2);
  }
};
VANTRELL_GRAPHIC_CLASS(TCursorProbeGraphic, TBitmap)

TEST_F(PreviewTest, ThePointerShowsTheBusySignWhileTheDocumentLoads) {
  // Files ending in .probe now load through the probe class until it is unregistered at the end.
  RegisterPictureFormat("probe", "cursor probe", TCursorProbeGraphic::ClassInfo());
  int cursorAtErrorBox = 0;
  SetErrorBoxHook([&](const QString& text) {
    errors << text;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    cursorAtErrorBox = cursor ? int(cursor->shape()) : -1;
  });
  for (const std::string bytes : {"ok", "no"}) {
    SCOPED_TRACE(bytes);
    CursorDuringLoad = -1;
    SelectFile("doc.probe", bytes);
    ShowAndWait();
    EXPECT_EQ(CursorDuringLoad, int(Qt::WaitCursor));
    // The override cursor is removed after both the good load and the failed one.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(prev->imp()->Picture().Width(), bytes == "ok" ? 2 : 0);
    prev->close();
  }
  // The error box comes after the pointer is back.
  EXPECT_EQ(errors.join("|").toStdString(), "Probe failed.");
  EXPECT_EQ(cursorAtErrorBox, -1);
  UnregisterPictureClass(TCursorProbeGraphic::ClassInfo());
}

}  // namespace
