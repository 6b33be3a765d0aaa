/*
 * Checks how output names are built from a source path and the naming options, how they join with
 * a store folder, and which names are refused. Each table row runs twice: once with its Windows
 * path and WindowsPathDelimiters, and once with its POSIX path and PosixPathDelimiters. Both runs
 * must give the same sub-folder, base name and extension. BuildOutputName yields a TOutputName,
 * and OutputFolder and OutputFilePath join it to a store folder. CheckOutputName throws
 * EFCreateError for a name that would not land one plain level below that folder, and the expected
 * message is rebuilt from OutputFilePath.
 */
#include "app/output_naming.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

#include "platform/exceptions.h"

namespace {

// One naming case in both path forms. The native path is the Windows one with
// "C:" turned into a top folder "C" and every "\" into "/", which keeps the
// expected names unchanged.
struct NamingCase {
  const char* windowsPath;
  const char* posixPath;
  // Mode 0 turns the whole path into the base name, mode 1 numbers the rows between a prefix and a
  // suffix, and mode 2 splits the path into a sub-folder and a base name, as the rows show.
  int32_t mode;
  // index is zero-based among count rows, and count sets the digit width, so index 6 of 100 prints
  // as 007.
  int32_t index;
  int32_t count;
  const char* prefix;
  const char* suffix;
  // caseOption 1 lowers and 2 raises ASCII letters, the extension included; spacesOption 1 turns
  // blanks into "-" and 2 into "_".
  int32_t caseOption;
  int32_t spacesOption;
  const char* subFolder;
  const char* baseName;
  const char* extension;
};

// Lets a failing parameter show up in gtest output as its paths and options instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const NamingCase& c) {
  return os << "{" << c.windowsPath << " | " << c.posixPath << ", mode " << c.mode << ", row " << c.index << "/"
            << c.count << ", prefix '" << c.prefix << "', suffix '" << c.suffix << "', case " << c.caseOption
            << ", spaces " << c.spacesOption << "}";
}

// Mode 0 makes each delimiter a blank and drops the last four characters, so C:\Img\a.psd gives C
// Img a and ab.tiff keeps its dot as ab.; index and count play no part. Mode 1 joins prefix, index
// + 1 and suffix with one blank between the parts present, padding to the digits of count: index 2
// of 10 gives 03, and My  Shot with final , upper case and hyphens gives MY-SHOT-03-FINAL. Mode 2
// leaves the sub-folder unsqueezed, as C-a--b shows.
const NamingCase WorkedExampleCases[] = {
    {"C:\\Img\\a.psd", "/C/Img/a.psd", 0, 0, 1, "Image", "", 0, 0, "", "C Img a", ".jpg"},
    {"C:\\a.psd", "/C/a.psd", 0, 3, 7, "Image", "", 0, 0, "", "C a", ".jpg"},
    {"C:\\My Pics\\Set  2\\Cover Art.psd", "/C/My Pics/Set  2/Cover Art.psd", 0, 0, 1, "Image", "", 0, 0, "",
     "C My Pics Set 2 Cover Art", ".jpg"},
    {"C:\\a   b\\x.psd", "/C/a   b/x.psd", 0, 0, 1, "Image", "", 0, 0, "", "C a  b x", ".jpg"},
    {"\\\\srv\\pics\\b.psd", "//srv/pics/b.psd", 0, 0, 1, "Image", "", 0, 0, "", "srv pics b", ".jpg"},
    {"C:\\Img\\a b.psd", "/C/Img/a b.psd", 0, 0, 1, "Image", "", 2, 2, "", "C_IMG_A_B", ".JPG"},
    {"C:\\Img\\Ab.psd", "/C/Img/Ab.psd", 0, 0, 1, "Image", "", 1, 1, "", "c-img-ab", ".jpg"},
    {"C:\\Img\\a.psd", "/C/Img/a.psd", 1, 0, 12, "Image", "", 0, 0, "", "Image 01", ".jpg"},
    {"C:\\Img\\a.psd", "/C/Img/a.psd", 1, 11, 12, "Image", "", 0, 0, "", "Image 12", ".jpg"},
    {"C:\\Img\\a.psd", "/C/Img/a.psd", 1, 4, 9, "Image", "", 0, 0, "", "Image 5", ".jpg"},
    {"C:\\Img\\a.psd", "/C/Img/a.psd", 1, 6, 100, "Image", "web", 0, 0, "", "Image 007 web", ".jpg"},
    {"C:\\Img\\a.psd", "/C/Img/a.psd", 1, 0, 5, "", "x", 0, 0, "", "1 x", ".jpg"},
    {"C:\\Img\\a.psd", "/C/Img/a.psd", 1, 0, 5, "", "", 0, 0, "", "1", ".jpg"},
    {"C:\\Img\\a.psd", "/C/Img/a.psd", 1, 2, 10, "My  Shot", "final ", 2, 1, "", "MY-SHOT-03-FINAL", ".JPG"},
    {"C:\\Img\\Set 1\\a.psd", "/C/Img/Set 1/a.psd", 2, 0, 1, "Image", "", 0, 0, "C Img Set 1", "a", ".jpg"},
    {"C:\\Img\\Set 1\\a.psd", "/C/Img/Set 1/a.psd", 2, 0, 1, "Image", "", 2, 2, "C_IMG_SET_1", "A", ".JPG"},
    {"C:\\a  b\\x y.psd", "/C/a  b/x y.psd", 2, 0, 1, "Image", "", 0, 1, "C-a--b", "x-y", ".jpg"},
    {"C:\\x\\.psd", "/C/x/.psd", 2, 0, 1, "Image", "", 0, 0, "C x", "", ".jpg"},
    {"C:\\x\\ab.tiff", "/C/x/ab.tiff", 0, 0, 1, "Image", "", 0, 0, "", "C x ab.", ".jpg"},
};

// The first two rows show that BuildOutputName does nothing to keep names apart across rows.
const NamingCase EdgeCases[] = {
    // Two paths, one name: the later row will replace the earlier file.
    {"C:\\a b\\c.psd", "/C/a b/c.psd", 0, 0, 2, "Image", "", 0, 0, "", "C a b c", ".jpg"},
    {"C:\\a\\b c.psd", "/C/a/b c.psd", 0, 1, 2, "Image", "", 0, 0, "", "C a b c", ".jpg"},
    // Letters outside ASCII keep their case under both options.
    {"C:\\\xC3\xA9t\xC3\xA9\\Caf\xC3\xA9.psd", "/C/\xC3\xA9t\xC3\xA9/Caf\xC3\xA9.psd", 0, 0, 1, "Image", "", 2, 0, "",
     "C \xC3\xA9T\xC3\xA9 CAF\xC3\xA9", ".JPG"},
    {"C:\\\xC3\x89t\xC3\xA9\\Caf\xC3\xA9.psd", "/C/\xC3\x89t\xC3\xA9/Caf\xC3\xA9.psd", 2, 0, 1, "Image", "", 1, 0,
     "c \xC3\x89t\xC3\xA9", "caf\xC3\xA9", ".jpg"},
    // The last four characters go whatever they are; a character is a whole code point.
    {"C:\\x\\ab.p\xC3\xA9"
     "d",
     "/C/x/ab.p\xC3\xA9"
     "d",
     0, 0, 1, "Image", "", 0, 0, "", "C x ab", ".jpg"},
    {"C:\\x\\psd", "/C/x/psd", 0, 0, 1, "Image", "", 0, 0, "", "C x", ".jpg"},
    {"C:\\x\\abcd", "/C/x/abcd", 2, 0, 1, "Image", "", 0, 0, "C x", "", ".jpg"},
    {"a.psd", "a.psd", 2, 0, 1, "Image", "", 0, 0, "", "a", ".jpg"},
    // Mode 2: a network path loses its leading separators; the base name is squeezed.
    {"\\\\srv\\pics\\a  b.psd", "//srv/pics/a  b.psd", 2, 0, 1, "Image", "", 0, 0, "srv pics", "a b", ".jpg"},
    {"C:\\Img\\Set 1\\a.psd", "/C/Img/Set 1/a.psd", 2, 0, 1, "Image", "", 1, 0, "c img set 1", "a", ".jpg"},
    // Squeeze makes one pass: four blanks become two, five become three.
    {"", "", 1, 0, 1, "a    b", "", 0, 0, "", "a  b 1", ".jpg"},
    {"", "", 1, 0, 1, "a     b", "", 0, 2, "", "a___b_1", ".jpg"},
    // Trimming takes control characters too; the spaces option replaces blanks only.
    {"", "", 1, 0, 1, "\tShot\x01", "", 0, 1, "", "Shot\x01-1", ".jpg"},
    {"", "", 1, 0, 1, "A\tB", " \r", 0, 1, "", "A\tB-1", ".jpg"},
    // Autonumber digits follow the decimal length of the row count.
    {"", "", 1, 0, 1, "Image", "", 0, 0, "", "Image 1", ".jpg"},
    {"", "", 1, 99, 100, "Image", "", 0, 0, "", "Image 100", ".jpg"},
    {"", "", 1, 0, 1000, "Image", "", 0, 0, "", "Image 0001", ".jpg"},
    // Prefix and suffix characters go in unfiltered.
    {"", "", 1, 0, 1, "a:b\\c/d", "?", 0, 0, "", "a:b\\c/d 1 ?", ".jpg"},
    // Options outside 0 to 2 (a list without selection gives -1) act as 0.
    {"C:\\Img\\a b.psd", "/C/Img/a b.psd", 0, 0, 1, "Image", "", -1, 3, "", "C Img a b", ".jpg"},
    {"C:\\Img\\a b.psd", "/C/Img/a b.psd", 0, 0, 1, "Image", "", 3, -1, "", "C Img a b", ".jpg"},
};

using NamingParam = std::tuple<NamingCase, bool /*windows form*/>;

// Each parameter pairs a NamingCase with a flag that picks its Windows or POSIX form.
class BuildOutputNameTest : public ::testing::TestWithParam<NamingParam> {};

TEST_P(BuildOutputNameTest, GivesSubFolderBaseNameAndExtension) {
  const auto& [c, windows] = GetParam();
  // These values are given by position, so their order has to match TNamingOptions: mode, prefix,
  // suffix, case option, spaces option.
  TNamingOptions options{c.mode, c.prefix, c.suffix, c.caseOption, c.spacesOption};
  TOutputName name = windows ? BuildOutputName(c.windowsPath, c.index, c.count, options, WindowsPathDelimiters)
                             : BuildOutputName(c.posixPath, c.index, c.count, options, PosixPathDelimiters);
  EXPECT_EQ(name.SubFolder, c.subFolder);
  EXPECT_EQ(name.BaseName, c.baseName);
  EXPECT_EQ(name.Extension, c.extension);
}

// Gives names such as Windows_3 or Posix_4; the index counts the combined sequence, so every name
// is unique.
std::string FormName(const ::testing::TestParamInfo<NamingParam>& info) {
  return std::string(std::get<1>(info.param) ? "Windows" : "Posix") + "_" + std::to_string(info.index);
}

// Combine pairs every row with false and with true, which runs each row in both forms.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, BuildOutputNameTest,
                         ::testing::Combine(::testing::ValuesIn(WorkedExampleCases), ::testing::Bool()), FormName);
INSTANTIATE_TEST_SUITE_P(Edges, BuildOutputNameTest,
                         ::testing::Combine(::testing::ValuesIn(EdgeCases), ::testing::Bool()), FormName);

// Cases where the two forms part ways: ":" is a drive delimiter on Windows only,
// "\" a separator on Windows only.
TEST(BuildOutputName, DelimitersBelongToTheirForm) {
  // A default TNamingOptions behaves as the translating mode and turns the path into the base
  // name.
  TNamingOptions translate;
  // Only the Windows form treats ":" as a delimiter, so C:a.psd gives C a there and C:a under
  // POSIX.
  EXPECT_EQ(BuildOutputName("C:a.psd", 0, 1, translate, WindowsPathDelimiters).BaseName, "C a");
  EXPECT_EQ(BuildOutputName("C:a.psd", 0, 1, translate, PosixPathDelimiters).BaseName, "C:a");
  EXPECT_EQ(BuildOutputName("/data/a:b/x.psd", 0, 1, translate, PosixPathDelimiters).BaseName, "data a:b x");
  EXPECT_EQ(BuildOutputName("/data/b\\c.psd", 0, 1, translate, PosixPathDelimiters).BaseName, "data b\\c");
  EXPECT_EQ(BuildOutputName("D:\\data\\b\\c.psd", 0, 1, translate, WindowsPathDelimiters).BaseName, "D data b c");

  TNamingOptions group;
  group.NamingMode = NamingSubFolderByPath;
  // Under POSIX the colon of c: stays inside the sub-folder name.
  TOutputName name = BuildOutputName("/mnt/c:/x.psd", 0, 1, group, PosixPathDelimiters);
  EXPECT_EQ(name.SubFolder, "mnt c:");
  EXPECT_EQ(name.BaseName, "x");
}

TEST(OutputFilePath, AlwaysAddsTheSeparator) {
  TOutputName name{"C Img Set 1", "a", ".jpg"};
  // Outside the sub-folder mode, the SubFolder held in the name is left out of the path.
  EXPECT_EQ(OutputFilePath("C:\\Out", name, NamingTranslatePath, WindowsPathDelimiters), "C:\\Out\\a.jpg");
  // A store folder that already ends in a separator still gets one more, which doubles the
  // backslash.
  EXPECT_EQ(OutputFilePath("C:\\", name, NamingAutonumber, WindowsPathDelimiters), "C:\\\\a.jpg");
  EXPECT_EQ(OutputFolder("C:\\Out", name, NamingSubFolderByPath, WindowsPathDelimiters), "C:\\Out\\C Img Set 1");
  EXPECT_EQ(OutputFilePath("C:\\Out", name, NamingSubFolderByPath, WindowsPathDelimiters),
            "C:\\Out\\C Img Set 1\\a.jpg");
  // The same holds for "/" at the POSIX root.
  EXPECT_EQ(OutputFilePath("/", name, NamingTranslatePath, PosixPathDelimiters), "//a.jpg");
  // Outside the sub-folder mode, the folder is the store folder alone.
  EXPECT_EQ(OutputFolder("/out", name, NamingAutonumber, PosixPathDelimiters), "/out");
  EXPECT_EQ(OutputFilePath("/out", name, NamingSubFolderByPath, PosixPathDelimiters), "/out/C Img Set 1/a.jpg");
}

// Names as BuildOutputName makes them from what a user can type or list; only a
// name that is not one plain level below the store folder is refused, with the
// true reason: leading outside it, or only holding a folder separator.
struct OutsideCase {
  const char* what;
  // Picks WindowsPathDelimiters with store C:\Out, or PosixPathDelimiters with /out.
  bool windows;
  int32_t mode;
  const char* subFolder;
  const char* baseName;
  const char* reason;  // null: not refused
};

std::ostream& operator<<(std::ostream& os, const OutsideCase& c) { return os << c.what; }

class CheckOutputNameTest : public ::testing::TestWithParam<OutsideCase> {};

// Short aliases for the two reason texts, for use in the table below.
const char* const Outside = OutsideStoreFolderReason;
const char* const Separator = FolderSeparatorReason;

TEST_P(CheckOutputNameTest, RefusesExactlyTheNamesThatLeaveTheStoreFolder) {
  const OutsideCase& c = GetParam();
  const TPathDelimiters& form = c.windows ? WindowsPathDelimiters : PosixPathDelimiters;
  const std::string store = c.windows ? "C:\\Out" : "/out";
  const TOutputName name{c.subFolder, c.baseName, ".jpg"};
  // A row without a reason must pass. Otherwise the exact message, which quotes the full path from
  // OutputFilePath, is compared, and a call that throws nothing is reported as a failure.
  if (!c.reason) {
    EXPECT_NO_THROW(CheckOutputName(store, name, c.mode, form));
    return;
  }
  try {
    CheckOutputName(store, name, c.mode, form);
    ADD_FAILURE() << "not refused";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + OutputFilePath(store, name, c.mode, form) + "\". " + c.reason);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, CheckOutputNameTest,
    ::testing::Values(OutsideCase{"prefix ../escaped", false, 1, "", "../escaped 1", Outside},
                      OutsideCase{"prefix with a folder", false, 1, "", "sub/Image 1", Separator},
                      OutsideCase{"suffix with a separator", false, 1, "", "Image 1 /tmp/x", Separator},
                      OutsideCase{"a folder and back up stays inside", false, 1, "", "sub/../Image 1", Separator},
                      OutsideCase{"a folder and up twice", false, 1, "", "sub/../../Image 1", Outside},
                      OutsideCase{"a . is no folder level to climb from", false, 1, "", "./../x 1", Outside},
                      OutsideCase{"a leading separator stays inside", false, 1, "", "/Image 1", Separator},
                      OutsideCase{"dots alone stay a plain name with the extension", false, 1, "", "..", nullptr},
                      OutsideCase{"dots inside a name", false, 1, "", "a..b 1", nullptr},
                      OutsideCase{"a backslash is a plain character here", false, 1, "", "a\\b 1", nullptr},
                      OutsideCase{"a colon is a plain character here", false, 0, "", "a:b", nullptr},
                      OutsideCase{"backslash up on Windows", true, 1, "", "..\\x 1", Outside},
                      OutsideCase{"slash up on Windows", true, 1, "", "../x 1", Outside},
                      OutsideCase{"backslash into a folder on Windows", true, 1, "", "sub\\x 1", Separator},
                      OutsideCase{"slash into a folder on Windows", true, 1, "", "sub/x 1", Separator},
                      OutsideCase{"drive on Windows", true, 1, "", "D:x 1", Outside},
                      OutsideCase{"sub-folder from a path ending in ..", false, 2, "..", "a", Outside},
                      OutsideCase{"sub-folder . is the store folder itself", false, 2, ".", "a", nullptr},
                      OutsideCase{"sub-folder with a slash on Windows", true, 2, "C x/y", "a", Separator},
                      OutsideCase{"a file name up from the sub-folder stays inside", false, 2, "s", "../a", Separator},
                      OutsideCase{"a file name up past the sub-folder", false, 2, "s", "../../a", Outside},
                      OutsideCase{"sub-folder of a file in the root: the store folder", false, 2, "", "a", nullptr},
                      OutsideCase{"a plain sub-folder", false, 2, "home u ..", "a", nullptr},
                      OutsideCase{"the sub-folder counts in mode 2 only", false, 1, "..", "Image 1", nullptr}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The NUL is tried in the base name and in the sub-folder, and both times the refusal ends in
// Invalid argument rather than one of the two reason texts.
TEST(CheckOutputName, ANulThatWouldCutTheNameShortIsRefused) {
  // Because a length is given, the string keeps the embedded NUL and the text after it; built from
  // the literal alone it would stop after Im.
  const std::string nul("Im\0age 1", 9);
  for (const TOutputName& name : {TOutputName{"", nul, ".jpg"}, TOutputName{nul, "a", ".jpg"}}) {
    try {
      CheckOutputName("/out", name, NamingSubFolderByPath, PosixPathDelimiters);
      ADD_FAILURE() << "not refused";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Cannot create file \"" +
                                 OutputFilePath("/out", name, NamingSubFolderByPath, PosixPathDelimiters) +
                                 "\". Invalid argument");
    }
  }
}

}  // namespace
