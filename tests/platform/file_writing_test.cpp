#include "platform/file_writing.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/folder_entries.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

class FileReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = home_.Root() / "out";
    fs::create_directory(folder_);
  }
  std::string Path(const std::string& name = "doc.jpg") const { return (folder_ / name).string(); }
  void Put(const std::string& text, const std::string& name = "doc.jpg") const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string Content(const std::string& name = "doc.jpg") const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TempHome home_;
  fs::path folder_;
};

TEST_F(FileReplacementTest, TheEarlierFileStaysUntilTheNewOneIsComplete) {
  Put("earlier");
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  TFileReplacement file(Path());
  ASSERT_EQ(file.Open(), 0);
  EXPECT_EQ(file.Temporary(), Path(".doc.jpg.tmp"));
  ASSERT_EQ(file.Write("the new ", 8), 0);
  ASSERT_EQ(file.Write("content", 7), 0);
  EXPECT_EQ(Content(), "earlier");
  EXPECT_EQ(FolderEntries(folder_), (Names{".doc.jpg.tmp", "doc.jpg"}));

  ASSERT_EQ(file.Commit(), 0);
  EXPECT_EQ(Content(), "the new content");
  EXPECT_EQ(FolderEntries(folder_), Names{"doc.jpg"});
  EXPECT_EQ(fs::status(Path()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileReplacementTest, AReplacementGivenUpLeavesTheEarlierFileAndNoTemporary) {
  Put("earlier");
  {
    TFileReplacement file(Path());
    ASSERT_EQ(file.Open(), 0);
    ASSERT_EQ(file.Write("half", 4), 0);
  }
  EXPECT_EQ(Content(), "earlier");
  EXPECT_EQ(FolderEntries(folder_), Names{"doc.jpg"});
  // A new name: nothing at all stays.
  {
    TFileReplacement file(Path("new.jpg"));
    ASSERT_EQ(file.Open(), 0);
  }
  EXPECT_EQ(FolderEntries(folder_), Names{"doc.jpg"});
}

TEST_F(FileReplacementTest, AWriteCutShortLeavesTheEarlierFileAndNoTemporary) {
  Put("earlier");
  const std::string big(64 * 1024, 'x');
  TFileReplacement file(Path());
  ASSERT_EQ(file.Open(), 0);
  {
    ScopedFileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Active());
    EXPECT_EQ(file.Write(big.data(), big.size()), EFBIG);
  }
  file.Discard();
  EXPECT_EQ(Content(), "earlier");
  EXPECT_EQ(FolderEntries(folder_), Names{"doc.jpg"});
  // The partial count of a cut-short write is reported too.
  TFileHandle raw;
  ASSERT_EQ(OpenFile(Path("raw.bin"), O_WRONLY | O_CREAT, raw), 0);
  ScopedFileSizeLimit limit(4096);
  size_t written = 0;
  EXPECT_EQ(WriteAll(raw.Fd(), big.data(), big.size(), &written), EFBIG);
  EXPECT_EQ(written, 4096u);
}

TEST_F(FileReplacementTest, NamesThatCannotBeCreatedFailBeforeAnythingIsWritten) {
  Put("earlier");
  fs::create_directory(Path("folder.jpg"));
  Put("a file", "file");
  Put("locked", "locked");
  TFileHandle holder;
  ASSERT_EQ(OpenFile(Path("locked"), O_RDONLY, holder), 0);
  ASSERT_EQ(::flock(holder.Fd(), LOCK_EX), 0);
  TFileReplacement writer(Path());  // another writer of doc.jpg, at work
  ASSERT_EQ(writer.Open(), 0);
  const Names before = FolderEntries(folder_);

  const std::vector<std::pair<std::string, int>> cases = {
      {Path("no folder/doc.jpg"), ENOENT}, {Path("folder.jpg"), EISDIR}, {Path("file/doc.jpg"), ENOTDIR},
      {Path("locked"), EWOULDBLOCK},       {Path(), EWOULDBLOCK},        {"", ENOENT},
  };
  for (const auto& [path, error] : cases) {
    TFileReplacement file(path);
    EXPECT_EQ(file.Open(), error) << path;
    EXPECT_NE(file.Commit(), 0) << path;
  }
  EXPECT_EQ(FolderEntries(folder_), before);
  EXPECT_EQ(Content("locked"), "locked");
  ASSERT_EQ(writer.Write("new", 3), 0);
  ASSERT_EQ(writer.Commit(), 0);
  EXPECT_EQ(Content(), "new");
}

TEST_F(FileReplacementTest, ALeftoverOfAKilledWriterIsRemovedByTheNextReplacement) {
  Put("earlier");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TFileReplacement file(Path());
    if (file.Open() == 0 && file.Write("half of it", 10) == 0) ::kill(::getpid(), SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(Content(), "earlier");
  // Hidden and without a picture's extension, so nothing takes it for an output.
  EXPECT_EQ(FolderEntries(folder_), (Names{".doc.jpg.tmp", "doc.jpg"}));

  EXPECT_EQ(ReplaceFileContent(Path(), "next"), 0);
  EXPECT_EQ(Content(), "next");
  EXPECT_EQ(FolderEntries(folder_), Names{"doc.jpg"});
}

TEST_F(FileReplacementTest, LongNamesGetTemporariesWithinTheNameLimit) {
  const std::string longest(NAME_MAX - 4, 'n');
  const std::string a = longest + ".jpg", b = longest + ".JPG";
  const std::string ta = fs::path(TFileReplacement::TemporaryPath(Path(a))).filename();
  const std::string tb = fs::path(TFileReplacement::TemporaryPath(Path(b))).filename();
  EXPECT_LE(ta.size(), size_t{NAME_MAX});
  EXPECT_EQ(ta.front(), '.');
  EXPECT_EQ(ta.substr(ta.size() - 4), ".tmp");
  EXPECT_NE(ta, tb);
  EXPECT_EQ(ReplaceFileContent(Path(a), "long"), 0);
  EXPECT_EQ(Content(a), "long");
  EXPECT_EQ(FolderEntries(folder_), Names{a});
}

}  // namespace
