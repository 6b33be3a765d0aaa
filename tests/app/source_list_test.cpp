/*
 * Tests the source list's pure helpers: the .psd test on a path's last name, the progress
 * percentage, a file's folder, the status texts, and ScanFolderForPsd, which lists the .psd
 * entries directly in a folder, skipping paths the filter rejects.
 */
#include "app/source_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_home.h"

TEST(SourceList, PsdExtensionIsTestedOnTheNameLowerCased) {
  struct Case {
    const char* name;
    bool psd;
  };
  // Only the extension of the last path part counts, in any case; ".psd" on its own counts, and an
  // empty path does not.
  const Case cases[] = {
      {"/a/A.PSD", true},   {"/a/b.psd", true},  {"/a/b.Psd", true}, {"/a/a.psd.txt", false},
      {"/a/psd", false},    {"/a.psd/b", false}, {"/a/x.psd", true}, {".psd", true},
      {"/a/b.psdx", false}, {"/a/b", false},     {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasPsdExtension(c.name), c.psd) << c.name;
}

TEST(SourceList, ProgressRoundsHalvesToEven) {
  // 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38, and 5 of 8 is 62.5 and gives 62; 0
  // of 0 gives 0 instead of dividing by zero.
  EXPECT_EQ(ListProgressPercent(1, 8), 12);
  EXPECT_EQ(ListProgressPercent(3, 8), 38);
  EXPECT_EQ(ListProgressPercent(5, 8), 62);
  EXPECT_EQ(ListProgressPercent(1, 3), 33);
  EXPECT_EQ(ListProgressPercent(2, 3), 67);
  EXPECT_EQ(ListProgressPercent(8, 8), 100);
  EXPECT_EQ(ListProgressPercent(0, 0), 0);
}

TEST(SourceList, FileFolderDropsTheSeparatorExceptAtTheRoot) {
  EXPECT_EQ(FileFolder("/dir/a.psd"), "/dir");
  EXPECT_EQ(FileFolder("/a.psd"), "/");
  EXPECT_EQ(FileFolder("/x/y/z.psd"), "/x/y");
  // A name with no separator has an empty folder.
  EXPECT_EQ(FileFolder("a.psd"), "");
}

TEST(SourceList, StatusTexts) {
  EXPECT_EQ(CountText(1), " Added 1 items ");
  EXPECT_EQ(ReadinessText(3, false), "Ready to convert");
  EXPECT_EQ(ReadinessText(3, true), "Store folder not set");
  // When both hold, the empty-list text comes first, joined by " & ".
  EXPECT_EQ(ReadinessText(0, false), "Nothings to convert");
  EXPECT_EQ(ReadinessText(0, true), "Nothings to convert & Store folder not set");
}

TEST(SourceList, FolderScanTakesDocumentsDirectlyInTheFolderInNameOrder) {
  TempHome home;
  const auto dir = home.Root() / "src";
  // A folder named like a document, a sub-folder's document, a hidden file and a text file must
  // all be left out; the symbolic link to a file is kept.
  std::filesystem::create_directories(dir / "sub.psd");
  std::filesystem::create_directories(dir / "deeper");
  for (const char* n : {"b.PSD", "a.psd", "C.psd", ".hidden.psd", "notes.txt", "deeper/d.psd"})
    std::ofstream(dir / n) << "x";
  std::filesystem::create_symlink(dir / "a.psd", dir / "link.psd");
  const std::string d = dir.string();
  // The order a, b, C, link shows the names compared without regard to case.
  EXPECT_EQ(ScanFolderForPsd(d, nullptr),
            (std::vector<std::string>{d + "/a.psd", d + "/b.PSD", d + "/C.psd", d + "/link.psd"}));
  // A trailing separator is not doubled; listed paths are left out.
  EXPECT_EQ(ScanFolderForPsd(d + "/", [&](const std::string& p) { return p != d + "/C.psd"; }),
            (std::vector<std::string>{d + "/C.psd"}));
  // An empty or missing folder gives no entries rather than an error.
  EXPECT_TRUE(ScanFolderForPsd("", nullptr).empty());
  EXPECT_TRUE(ScanFolderForPsd(d + "/missing", nullptr).empty());
}
