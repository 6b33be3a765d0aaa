/*
 * Tests the round trip between a file's bytes on disk and the text shown for it. ShownPath turns
 * native bytes into a QString, replacing bytes that are not UTF-8. NativePath gets the bytes back,
 * looking on disk when the text alone cannot tell them. NativeFileUrl and NativeLocalFile do the
 * same for file URLs. Each fixture makes its files in its own temporary folder.
 */
#include "platform/qt/native_paths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class NativePathsTest : public ::testing::Test {
 protected:
  // The temporary folder as native bytes, the form in which every expected path here is compared.
  std::string Root() const { return QFile::encodeName(dir_.path()).toStdString(); }
  // Makes a folder with its parents, or a one-byte file, under the root, and returns its native
  // path.
  std::string Make(const std::string& relative, bool folder = false) const {
    const std::string path = Root() + "/" + relative;
    if (folder)
      std::filesystem::create_directories(path);
    else
      std::ofstream(path) << "x";
    return path;
  }

  QTemporaryDir dir_;
};

TEST_F(NativePathsTest, ANameThatIsNotUtf8IsShownReplacedAndFoundAgainOnDisk) {
  const std::string folder = Make("d\xE9", true);
  const std::string file = Make("d\xE9/caf\xE9.psd");
  const QString shown = ShownPath(file);
  EXPECT_TRUE(shown.endsWith(u"/d\uFFFD/caf\uFFFD.psd")) << shown.toStdString();
  ASSERT_NE(QFile::encodeName(shown).toStdString(), file) << "Qt's text alone would name no file";
  EXPECT_EQ(NativePath(shown), file);
  EXPECT_EQ(NativePath(ShownPath(folder)), folder);
  EXPECT_EQ(NativePath(ShownPath(folder) + "/"), folder + "/");
}

TEST_F(NativePathsTest, TextsThatKeepTheirBytesAreEncodedAsTheyStand) {
  // Valid UTF-8 throughout, a real U+FFFD in a name, and names that do not exist.
  const std::string cases[] = {Make("\xC3\xA9t\xC3\xA9.psd"),
                               Make("a\xEF\xBF\xBD"
                                    "b.psd"),
                               Root() + "/missing.psd", "/no/such/\xC3\xA9"};
  for (const std::string& path : cases) EXPECT_EQ(NativePath(ShownPath(path)), path) << path;
}

// The two names differ only in a byte that is not UTF-8, so their shown texts are alike. For such
// texts, and for names with no file behind them, NativePath gives the text's own encoding.
TEST_F(NativePathsTest, NamesShownAlikeOrMissingGiveTheEncodedText) {
  Make("a\xE9.psd");
  Make("a\xE8.psd");
  for (const std::string& path : {Root() + "/a\xE9.psd", Root() + "/b\xE9.psd", Root() + "/n\xE9/a\xE9.psd"}) {
    const QString shown = ShownPath(path);
    EXPECT_EQ(NativePath(shown), QFile::encodeName(shown).toStdString()) << path;
  }
}

TEST(NativeUrls, FileUrlsCarryEveryByte) {
  // These paths hold a space, a literal %20, '#' and '?', which a URL would otherwise read as an
  // escape, a fragment or a query, and bytes that are not UTF-8.
  for (const std::string path : {"/tmp/caf\xE9.psd", "/tmp/a b%20c/\xC3\xA9 #1?.psd", "/tmp/x\xFF\xFE/y.psd"}) {
    SCOPED_TRACE(path);
    const QUrl url = NativeFileUrl(path);
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(NativeLocalFile(url), path);
    // As a drop brings them: through the text of a URI list.
    QMimeData data;
    data.setUrls({url});
    ASSERT_EQ(data.urls().size(), 1);
    EXPECT_EQ(NativeLocalFile(data.urls()[0]), path);
  }
  EXPECT_EQ(NativeFileUrl("/tmp/\xC3\xA9t\xC3\xA9"), QUrl::fromLocalFile(QString::fromUtf8("/tmp/\xC3\xA9t\xC3\xA9")));
  EXPECT_EQ(NativeLocalFile(QUrl::fromEncoded("file:///tmp/caf%E9.psd")), "/tmp/caf\xE9.psd");
  // A URL that is not a local file gives an empty path.
  EXPECT_EQ(NativeLocalFile(QUrl("https://example.org/a.psd")), "");
}

}  // namespace
