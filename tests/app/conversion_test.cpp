#include "app/conversion.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <functional>
#include <new>
#include <system_error>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <sched.h>

#include "platform/exceptions.h"
#include "platform/jpeg_image.h"
#include "platform/picture.h"
#include "platform/processors.h"
#include "platform/streams.h"
#include "platform/thread_start.h"
#include "psd/file_formats.h"
#include "resample/mitchell_kernel.h"
#include "support/expected_jpeg.h"
#include "support/files.h"
#include "support/folder_entries.h"
#include "support/psd_document.h"
#include "support/reference_resampler.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;

namespace {

using jobref::CjpegOf;
using jobref::JobData;
using jobref::RenderedPicture;

class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallFileFormats();
    store = home.Root() / "store";
    fs::create_directory(store);
    options.StoreFolder = store.string();
  }
  void TearDown() override { UninstallFileFormats(); }

  // Copies a test document into the temporary home so that output names stay short.
  std::string Source(const std::string& document, const std::string& folder = "src") {
    fs::create_directories(home.Root() / folder);
    fs::path target = home.Root() / folder / (document + ".psd");
    fs::copy_file(JobData / (document + ".psd"), target, fs::copy_options::overwrite_existing);
    return target.string();
  }

  TempHome home;
  fs::path store;
  TJobOptions options;
};

struct RowCase {
  const char* document;
  TResizeOptions resize;
  int32_t namingMode;
  int32_t quality;
  TSize expectedSize;
};

std::ostream& operator<<(std::ostream& os, const RowCase& c) {
  return os << c.document << ", resize mode " << c.resize.Mode << ", naming mode " << c.namingMode << ", quality "
            << c.quality;
}

class RowOutputTest : public ConversionTest, public ::testing::WithParamInterface<RowCase> {};

// The file of a row is byte for byte what cjpeg writes from the expected pixels:
// the tool's rendering of the document, resized by the plain reference resampler.
TEST_P(RowOutputTest, IsWhatCjpegWritesFromTheExpectedPixels) {
  const RowCase& c = GetParam();
  options.Resize = c.resize;
  options.Naming.NamingMode = c.namingMode;
  options.Quality = c.quality;
  std::string source = Source(c.document);

  std::string written = ConvertRow(source, 2, 12, options);

  TOutputName name = BuildOutputName(source, 2, 12, options.Naming);
  EXPECT_EQ(written, OutputFilePath(options.StoreFolder, name, c.namingMode));
  if (c.namingMode == NamingSubFolderByPath) {
    EXPECT_TRUE(fs::is_directory(store / name.SubFolder));
  }
  if (c.namingMode == NamingAutonumber) {
    EXPECT_EQ(fs::path(written).filename(), "Image 03.jpg");
  }

  TBitmap expected = RenderedPicture(c.document);
  if (NeedsResampling(c.resize)) {
    TBitmap resized;
    reference::Resample(expected, resized, c.expectedSize.Width, c.expectedSize.Height, MitchellKernel, 30.0f);
    expected = resized;
  }
  ASSERT_EQ((TSize{expected.Width(), expected.Height()}), c.expectedSize);
  EXPECT_EQ(ReadBytes(written), CjpegOf(expected, c.quality, home.Root()));
}

INSTANTIATE_TEST_SUITE_P(
    ColourModes, RowOutputTest,
    ::testing::Values(RowCase{"rgb8_rle_33x17_im", {rmNone}, NamingTranslatePath, 90, {33, 17}},
                      RowCase{"grey8_rle_64x48_im", {rmPercentage, 50}, NamingAutonumber, 75, {32, 24}},
                      RowCase{"idx7_raw_33x17_im", {rmPixels, 75, 20, 20}, NamingSubFolderByPath, 60, {20, 10}},
                      RowCase{"cmyk8_rle_33x17_im", {rmPercentage, 100}, NamingTranslatePath, 100, {33, 17}},
                      RowCase{"bitmap1_rle_33x17_im", {rmPixels, 75, 100, 100}, NamingAutonumber, 85, {100, 51}},
                      RowCase{"rgba8_rle_64x48_im", {rmNone}, NamingSubFolderByPath, 90, {64, 48}}));

TEST_F(ConversionTest, AnExtremeAspectRatioGivesOneRowNotAnEmptyFile) {
  // 300 x 2 at a maximum width of 10: the height follows as 2 x 10 div 300 = 0.
  std::vector<uint8_t> rgb(300 * 2 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  std::string source = (home.Root() / "strip.psd").string();
  WriteFile(source, RgbDocument(300, 2, rgb, 1).Build());
  options.Resize = {rmPixels, 75, 10, 768};
  options.Naming.NamingMode = NamingAutonumber;

  std::string written = ConvertRow(source, 0, 1, options);

  TBitmap strip;
  strip.SetPixelFormat(pd24Bit);
  strip.SetSize(300, 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 300; ++x)
      for (int c = 0; c < 3; ++c) strip.ScanLine(y)[3 * x + 2 - c] = rgb[3 * (y * 300 + x) + c];
  TBitmap expected;
  reference::Resample(strip, expected, 10, 1, MitchellKernel, 30.0f);
  EXPECT_EQ(ReadBytes(written), CjpegOf(expected, options.Quality, home.Root()));
}

TEST_F(ConversionTest, NoResizeAndHundredPercentCopyTheDecodedPixels) {
  TBitmap decoded = LoadSourceImage(Source("rgb8_rle_33x17_im"));
  for (TResizeOptions resize : {TResizeOptions{rmNone}, TResizeOptions{rmPercentage, 100}}) {
    TBitmap result = PrepareResultBitmap(decoded, resize);
    EXPECT_EQ(result.PixelFormat(), pd24Bit);
    EXPECT_TRUE(result.SharesPixelsWith(decoded)) << "a copy, not a filtered picture";
  }
}

TEST_F(ConversionTest, CaseOptionTwoGivesAnUpperCaseExtension) {
  options.Naming.NamingMode = NamingAutonumber;
  options.Naming.CaseOption = 2;
  EXPECT_EQ(fs::path(ConvertRow(Source("rgb8_rle_33x17_im"), 0, 1, options)).filename(), "IMAGE 1.JPG");
  options.Naming.CaseOption = 1;
  EXPECT_EQ(fs::path(ConvertRow(Source("rgb8_rle_33x17_im"), 0, 1, options)).filename(), "image 1.jpg");
}

TEST_F(ConversionTest, ALaterRowWithTheSameNameReplacesTheFile) {
  options.Naming.NamingMode = NamingSubFolderByPath;
  // Same folder, same stem, different extensions: both rows name one file.
  std::string first = Source("rgb8_rle_33x17_im", "same");
  fs::path second = home.Root() / "same" / "rgb8_rle_33x17_im.pdd";
  fs::copy_file(JobData / "grey8_rle_64x48_im.psd", second);
  std::string a = ConvertRow(first, 0, 2, options);
  std::string b = ConvertRow(second.string(), 1, 2, options);
  ASSERT_EQ(a, b);
  EXPECT_EQ(ReadBytes(b), CjpegOf(RenderedPicture("grey8_rle_64x48_im"), options.Quality, home.Root()));
}

TEST_F(ConversionTest, ASubFolderIsCreatedOneLevelOnly) {
  options.Naming.NamingMode = NamingSubFolderByPath;
  std::string source = Source("rgb8_rle_33x17_im", "deep/er");
  TOutputName name = BuildOutputName(source, 0, 1, options.Naming);
  EXPECT_FALSE(fs::exists(store / name.SubFolder));
  ConvertRow(source, 0, 1, options);
  EXPECT_TRUE(fs::is_regular_file(store / name.SubFolder / (name.BaseName + name.Extension)));

  // A store folder that does not exist is not created: the file cannot be.
  options.StoreFolder = (home.Root() / "missing").string();
  try {
    ConvertRow(source, 0, 1, options);
    FAIL() << "the row was written";
  } catch (const EFCreateError& e) {
    std::string path = OutputFilePath(options.StoreFolder, name, NamingSubFolderByPath);
    EXPECT_EQ(e.Message().rfind("Cannot create file \"" + path + "\". ", 0), 0u) << e.Message();
  }
  EXPECT_FALSE(fs::exists(home.Root() / "missing"));
}

// A store folder holding a NUL fails its first row with the system's reason; cut at
// the NUL it would name a file or folder that could be made.
TEST_F(ConversionTest, AStoreFolderHoldingANulCreatesNothing) {
  std::string source = Source("rgb8_rle_33x17_im");
  options.StoreFolder = (store / "nulst").string() + std::string("\0ore", 4);
  for (int32_t mode : {NamingTranslatePath, NamingSubFolderByPath}) {
    options.Naming.NamingMode = mode;
    std::string path = OutputFilePath(options.StoreFolder, BuildOutputName(source, 0, 1, options.Naming), mode);
    try {
      ConvertRow(source, 0, 1, options);
      ADD_FAILURE() << "the row was written";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Cannot create file \"" + path + "\". Invalid argument");
    }
  }
  EXPECT_TRUE(fs::is_empty(store));
}

// Keeps the calling thread on one of its processors while it lives.
class OneProcessor {
 public:
  OneProcessor() {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &one);
        break;
      }
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneProcessor() { sched_setaffinity(0, sizeof saved_, &saved_); }

 private:
  cpu_set_t saved_;
};

// With several processors a row without resizing is decoded on a second one while
// its rows are encoded; the file must be the one that one processor writes.
TEST_F(ConversionTest, OneProcessorOrSeveralWriteTheSameFile) {
  if (UsableProcessorCount() < 2) GTEST_SKIP() << "needs two processors";
  std::vector<std::string> sources;
  for (const char* document : {"rgb8_rle_33x17_im", "cmyk8_rle_33x17_im", "rgba8_rle_64x48_im", "grey8_rle_64x48_im",
                               "idx7_raw_33x17_im", "bitmap1_rle_33x17_im"})
    sources.push_back(Source(document));
  // Larger documents of 16 bits, whose rows the reader finishes one by one while
  // the encoder waits for them.
  for (auto [mode, channels] : {std::pair{3, 3}, {4, 4}}) {
    PsdDocument d = MakeDocument(static_cast<uint16_t>(mode), static_cast<uint16_t>(channels), 16, 300, 200, 1);
    Bytes bytes = d.Build();
    fs::path path = home.Root() / "src" / ("wide" + std::to_string(mode) + ".psd");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    sources.push_back(path.string());
  }
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    std::vector<uint8_t> several = ReadBytes(ConvertRow(source, 0, 1, options));
    std::vector<uint8_t> one;
    {
      OneProcessor pin;
      ASSERT_EQ(UsableProcessorCount(), 1);
      one = ReadBytes(ConvertRow(source, 0, 1, options));
    }
    EXPECT_FALSE(several.empty());
    EXPECT_EQ(several, one);
  }
}

// While it lives, no thread can be started, as under a process limit.
struct NoThreads {
  NoThreads() { SetThreadStartRefused(true); }
  ~NoThreads() { SetThreadStartRefused(false); }
};

// While it lives, the encoding ahead of a row decoded alongside fails as it starts.
struct FailingAheadEncoding {
  explicit FailingAheadEncoding(std::function<void()> failure) { SetAheadEncodingHook(std::move(failure)); }
  ~FailingAheadEncoding() { SetAheadEncodingHook(nullptr); }
};

// Without a second thread, or with the encoding ahead lost, a row that would be
// decoded alongside writes the file that one processor writes.
TEST_F(ConversionTest, ARowWithoutASecondThreadOrItsHeadStartWritesTheSameFile) {
  if (UsableProcessorCount() < 2) GTEST_SKIP() << "needs two processors";
  for (const char* document : {"rgb8_rle_33x17_im", "cmyk8_rle_33x17_im", "rgba8_rle_64x48_im"}) {
    SCOPED_TRACE(document);
    const std::string source = Source(document);
    std::vector<uint8_t> one;
    {
      OneProcessor pin;
      one = ReadBytes(ConvertRow(source, 0, 1, options));
    }
    ASSERT_FALSE(one.empty());
    {
      NoThreads refused;
      EXPECT_EQ(ReadBytes(ConvertRow(source, 0, 1, options)), one) << "no thread";
    }
    for (auto failure :
         std::vector<std::function<void()>>{[] { throw std::bad_alloc(); },
                                            [] { throw std::system_error(EAGAIN, std::generic_category()); }}) {
      FailingAheadEncoding lost(failure);
      EXPECT_EQ(ReadBytes(ConvertRow(source, 0, 1, options)), one) << "no head start";
    }
  }
}

// What the reader of "psd" raises once its first rows are made, and what drawing
// its picture raises; null: nothing.
std::function<void()> readerFailure;
std::function<void()> drawingFailure;

// A reader of 8 x 6 that reports its first three rows, as the Photoshop reader
// reports rows while it decodes, and then fails as it is told to. A picture whose
// drawing fails is of 32 bits, so that it is drawn rather than shared.
class TFailingReader : public TBitmap {
 public:
  VANTRELL_DECLARE_GRAPHIC_CLASS()
  void ReadFromStream(TStream&) override {
    SetPixelFormat(drawingFailure ? pd32Bit : pd24Bit);
    SetSize(8, 6);
    Progress(TProgressStage::psStarting, 0, false, TRect{}, "");
    Progress(TProgressStage::psRunning, 50, false, TRect{0, 0, 8, 3}, "");
    Progress(TProgressStage::psEnding, 100, false, TRect{}, "");
    if (readerFailure) readerFailure();
  }
  void DrawOnto(TBitmap& canvas, int32_t x, int32_t y) const override {
    if (drawingFailure) drawingFailure();
    TBitmap::DrawOnto(canvas, x, y);
  }
};
VANTRELL_GRAPHIC_CLASS(TFailingReader, TBitmap)

struct StepFailureCase {
  const char* what;
  std::function<void()> reader;             // the load's failure; null: it loads
  std::function<void()> encoder;            // the encoding ahead's failure; null: it runs
  std::string message;                      // with %s for the source path; empty: the row is written
  std::function<void()> drawing = nullptr;  // the failure of drawing the loaded picture; null: it draws
};

std::ostream& operator<<(std::ostream& os, const StepFailureCase& c) { return os << c.what; }

const std::function<void()> OutOfMemory = [] { throw std::bad_alloc(); };
const std::function<void()> NoThread = [] { throw std::system_error(EAGAIN, std::generic_category()); };

class StepFailureTest : public ConversionTest, public ::testing::WithParamInterface<StepFailureCase> {
 protected:
  void SetUp() override {
    ConversionTest::SetUp();
    RegisterPictureFormat("psd", "failing reader", TFailingReader::ClassInfo());
  }
  void TearDown() override {
    readerFailure = nullptr;
    drawingFailure = nullptr;
    UnregisterPictureClass(TFailingReader::ClassInfo());
    ConversionTest::TearDown();
  }
};

// A failure of the C++ library leaves a row as the platform's text, and of a
// load and an encoding that fail together on two processors the load, the
// earlier step, is reported; on one processor and on several alike.
TEST_P(StepFailureTest, IsReportedInThePlatformsWordsAndTheEarlierStepFirst) {
  const StepFailureCase& c = GetParam();
  options.Naming.NamingMode = NamingAutonumber;
  const std::string source = (home.Root() / "doc.psd").string();
  WriteFile(source, std::string("any bytes"));
  readerFailure = c.reader;
  drawingFailure = c.drawing;
  FailingAheadEncoding encoder(c.encoder);
  for (bool several : {true, false}) {
    SCOPED_TRACE(several ? "several processors" : "one processor");
    if (several && UsableProcessorCount() < 2) continue;
    std::optional<OneProcessor> pin;
    if (!several) pin.emplace();
    std::string message;
    try {
      ConvertRow(source, 0, 1, options);
    } catch (const Exception& e) {
      message = e.Message();
    } catch (const std::exception& e) {
      message = std::string("not the platform's: ") + e.what();
    }
    const size_t at = c.message.find("%s");
    const std::string expected = at == std::string::npos ? c.message : std::string(c.message).replace(at, 2, source);
    EXPECT_EQ(message, expected);
    EXPECT_EQ(fs::exists(store / "Image 1.jpg"), c.message.empty());
    fs::remove(store / "Image 1.jpg");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepFailureTest,
    ::testing::Values(StepFailureCase{"a reader out of memory", OutOfMemory, nullptr, "Out of memory"},
                      StepFailureCase{"a reader without a thread", NoThread, nullptr,
                                      "Cannot open file \"%s\". Resource temporarily unavailable"},
                      StepFailureCase{"a reader's error before the encoder's", [] { throw EReadError(msg::ReadError); },
                                      OutOfMemory, "Stream read error"},
                      StepFailureCase{"a reader out of memory before the encoder's", OutOfMemory, NoThread,
                                      "Out of memory"},
                      StepFailureCase{"a reader without a thread before the encoder's", NoThread, OutOfMemory,
                                      "Cannot open file \"%s\". Resource temporarily unavailable"},
                      StepFailureCase{"only the encoding ahead fails", nullptr, OutOfMemory, ""},
                      StepFailureCase{"drawing the loaded picture fails", nullptr, nullptr,
                                      "Cannot open file \"%s\". Input/output error",
                                      [] { throw std::system_error(EIO, std::generic_category()); }}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ConversionTest, ARowThatCannotBeDecodedWritesNothing) {
  std::string source = (home.Root() / "broken.psd").string();
  std::ofstream(source, std::ios::binary) << "8BPS but nothing else";
  options.Naming.NamingMode = NamingAutonumber;
  EXPECT_THROW(ConvertRow(source, 0, 1, options), Exception);
  EXPECT_TRUE(fs::is_empty(store));
  EXPECT_THROW(ConvertRow((home.Root() / "nothing.psd").string(), 0, 1, options), EFOpenError);
  EXPECT_THROW(ConvertRow((home.Root() / "notes.txt").string(), 0, 1, options), EInvalidGraphic);
  EXPECT_TRUE(fs::is_empty(store));
}

TEST_F(ConversionTest, ADocumentOfNoAreaFailsItsRowAndWritesNothing) {
  options.Naming.NamingMode = NamingAutonumber;
  fs::path output = store / "Image 1.jpg";
  std::ofstream(output, std::ios::binary) << "an earlier output";
  for (auto [width, height] : {std::pair{0u, 17u}, std::pair{33u, 0u}}) {
    std::string source = (home.Root() / "flat.psd").string();
    WriteFile(source, RgbDocument(width, height, {}, 1).Build());
    try {
      ConvertRow(source, 0, 1, options);
      ADD_FAILURE() << width << " x " << height << " was converted";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), "Cannot load image. Invalid or unexpected PSD or PDD image format.");
    }
    EXPECT_EQ(ReadBytes(output), (std::vector<uint8_t>{'a', 'n', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'o', 'u',
                                                       't', 'p', 'u', 't'}));
    EXPECT_EQ(FolderEntries(store), std::vector<std::string>{"Image 1.jpg"});
  }
}

// A row killed while its file is being made: the child converts a document large
// enough to take a while to encode and is killed at the first change it makes in
// the store folder.
TEST_F(ConversionTest, ARowKilledMidwayLeavesTheEarlierOutputAndNoStrayFile) {
  // Large enough that the row outlives the moment its temporary appears, even on a busy machine.
  constexpr uint32_t DocumentWidth = 6000, DocumentHeight = 3000;
  std::vector<uint8_t> rgb(size_t{DocumentWidth} * DocumentHeight * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i / 3 / DocumentWidth);  // one shade a row
  std::string source = (home.Root() / "large.psd").string();
  WriteFile(source, RgbDocument(DocumentWidth, DocumentHeight, rgb, 1).Build());
  rgb.clear();
  options.Naming.NamingMode = NamingAutonumber;
  const std::string earlier = ConvertRow(Source("rgb8_rle_33x17_im"), 0, 1, options);
  const std::vector<uint8_t> earlierBytes = ReadBytes(earlier);
  const std::string temporary = "." + fs::path(earlier).filename().string() + ".tmp";

  int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, store.c_str(), IN_CREATE | IN_MODIFY), 0);
  int ended[2];  // the child's end closes when it ends
  ASSERT_EQ(pipe2(ended, O_CLOEXEC), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ended[0]);
    try {
      ConvertRow(source, 0, 1, options);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  close(ended[1]);
  bool seen = false;
  while (!seen) {
    pollfd ready[2] = {{watch, POLLIN, 0}, {ended[0], POLLIN, 0}};
    if (poll(ready, 2, 60000) < 1 || ready[1].revents != 0) break;
    alignas(inotify_event) char events[4096];
    seen = read(watch, events, sizeof events) > 0;
  }
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(watch);
  close(ended[0]);
  ASSERT_TRUE(seen) << "the row changed nothing in the store folder";
  ASSERT_TRUE(WIFSIGNALED(status)) << "the row ended before it was killed, status " << status;

  const std::vector<uint8_t> after = ReadBytes(earlier);
  if (after != earlierBytes && !fs::exists(store / temporary)) {
    // A busy machine let the row finish its rename before the kill arrived: the
    // output must then be the whole new file, and the midway case was not reached.
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[after.size() - 2], 0xFF);
    EXPECT_EQ(after[after.size() - 1], 0xD9);
    EXPECT_EQ(FolderEntries(store), std::vector<std::string>{"Image 1.jpg"});
    GTEST_SKIP() << "the row completed before it could be killed midway";
  }
  EXPECT_EQ(after, earlierBytes);
  // What a kill leaves is hidden and has no picture's extension.
  EXPECT_EQ(FolderEntries(store), (std::vector<std::string>{temporary, "Image 1.jpg"}));
  // The next write of that name removes it.
  ConvertRow(Source("grey8_rle_64x48_im"), 0, 1, options);
  EXPECT_EQ(ReadBytes(earlier), CjpegOf(RenderedPicture("grey8_rle_64x48_im"), options.Quality, home.Root()));
  EXPECT_EQ(FolderEntries(store), std::vector<std::string>{"Image 1.jpg"});
}

}  // namespace
