#include "platform/file_writing.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_paths.h"
#include "support/file_size_limit.h"
#include "support/file_system_calls.h"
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

// The bits above the permissions are the earlier file's too.
TEST_F(FileReplacementTest, TheSetgidAndStickyBitsOfTheEarlierFileAreKept) {
  for (const mode_t mode : {mode_t{02640}, mode_t{01640}}) {
    Put("earlier");
    ASSERT_EQ(::chmod(Path().c_str(), mode), 0);
    struct stat st {};
    ASSERT_EQ(::stat(Path().c_str(), &st), 0);
    // A user outside the file's group cannot set its setgid bit at all.
    if ((st.st_mode & 07777) != mode) GTEST_SKIP() << "the system does not keep mode " << std::oct << mode;
    EXPECT_EQ(ReplaceFileContent(Path(), "new"), 0);
    ASSERT_EQ(::stat(Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(Content(), "new");
    fs::remove(Path());
  }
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

TEST_F(FileReplacementTest, TwoReplacementsOfOneNewNameAreNeverOpenAtOnce) {
  TFileReplacement first(Path());
  ASSERT_EQ(first.Open(), 0);
  // The first one's temporary is no leftover: it is locked.
  TFileReplacement second(Path());
  EXPECT_EQ(second.Open(), EWOULDBLOCK);
  ASSERT_EQ(first.Write("whole", 5), 0);
  ASSERT_EQ(first.Commit(), 0);
  EXPECT_EQ(Content(), "whole");
  EXPECT_EQ(FolderEntries(folder_), Names{"doc.jpg"});
}

TEST_F(FileReplacementTest, PathsHoldingANulReachNoSystemCall) {
  // Cut at the NUL, each of these would name a file or folder that can be made.
  const std::string nul = Path(std::string("nul\0st", 6));
  const std::string inside = nul + "/doc.jpg";
  const std::string last = Path(std::string("last\0", 5));
  TFileHandle file;
  EXPECT_EQ(OpenFile(nul, O_WRONLY | O_CREAT, file), EINVAL);
  EXPECT_EQ(CreateExclusive(nul, file), EINVAL);
  for (const std::string& path : {nul, inside, last}) {
    TFileReplacement replacement(path);
    EXPECT_EQ(replacement.Open(), EINVAL) << path.c_str();
    EXPECT_NE(replacement.Commit(), 0);
    EXPECT_EQ(ReplaceFileContent(path, "x"), EINVAL) << path.c_str();
    EXPECT_FALSE(CreateDir(path)) << path.c_str();
  }
  EXPECT_TRUE(fs::is_empty(folder_));
  fs::create_directory(Path("nul"));
  EXPECT_FALSE(DirectoryExists(nul));
  // Nor is a link that the name cut short would be followed.
  Put("earlier", "real");
  fs::create_symlink(Path("real"), Path("link"));
  EXPECT_EQ(ReplaceFileContent(Path("link") + std::string("\0st", 3), "x"), EINVAL);
  EXPECT_EQ(Content("real"), "earlier");
}

// Every byte that went out is counted once: a signal that cuts a write short
// must not have the start of it sent again.
TEST(WriteAll, AWriteInterruptedBySignalsSendsEveryByteOnceInOrder) {
  struct sigaction interrupt {
  }, saved{};
  interrupt.sa_handler = [](int) {};
  sigemptyset(&interrupt.sa_mask);
  interrupt.sa_flags = 0;  // no SA_RESTART: a blocked write returns what it had written
  ASSERT_EQ(::sigaction(SIGUSR1, &interrupt, &saved), 0);
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);

  std::string sent(4 << 20, '\0');
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipe[0], buffer, sizeof buffer)) != 0)
      if (n > 0) received.append(buffer, static_cast<size_t>(n));
  });
  std::atomic<bool> writing{true};
  const pthread_t writer = ::pthread_self();
  std::thread signals([&] {
    while (writing) {
      ::pthread_kill(writer, SIGUSR1);
      std::this_thread::yield();
    }
  });
  size_t written = 0;
  const int error = WriteAll(pipe[1], sent.data(), sent.size(), &written);
  writing = false;
  signals.join();
  ::close(pipe[1]);
  reader.join();
  ::close(pipe[0]);
  ::sigaction(SIGUSR1, &saved, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(written, sent.size());
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent) << "the bytes arrived altered";
}

// What the calls did, for the fakes below (function pointers hold no state).
struct CallLog {
  static inline std::vector<std::string> Calls;
  static inline int TemporaryError = 0;  // creating a temporary fails with it when set
  static inline int SyncError = 0;       // syncing fails with it when set
  static inline int RenameError = 0;     // renaming fails with it when set
  static inline int Writes = 0;

  static int Open(const char* path, int flags, mode_t mode) {
    if (TemporaryError != 0 && (flags & O_EXCL)) {
      errno = TemporaryError;
      return -1;
    }
    return ::open(path, flags, mode);
  }
  static int Sync(int fd) {
    Calls.push_back("sync");
    return Fail(SyncError) ? -1 : ::fsync(fd);
  }
  static int Rename(const char* from, const char* to) {
    Calls.push_back("rename");
    return Fail(RenameError) ? -1 : ::rename(from, to);
  }
  static bool Fail(int error) {
    if (error != 0) errno = error;
    return error != 0;
  }
  // Writes half of the first request, then nothing (a device that takes no more);
  // gives up with EIO rather than loop for ever.
  static ssize_t WriteHalfThenNothing(int fd, const void* data, size_t size) {
    if (++Writes > 100) {
      errno = EIO;
      return -1;
    }
    return Writes == 1 ? ::write(fd, data, size / 2) : 0;
  }
};

class FileSystemCallsTest : public FileReplacementTest {
 protected:
  void SetUp() override {
    FileReplacementTest::SetUp();
    CallLog::Calls.clear();
    CallLog::TemporaryError = 0;
    CallLog::SyncError = 0;
    CallLog::RenameError = 0;
    CallLog::Writes = 0;
    FileSystemCalls().Open = CallLog::Open;
    FileSystemCalls().Sync = CallLog::Sync;
    FileSystemCalls().Rename = CallLog::Rename;
  }

  ScopedFileSystemCalls restore_;
};

TEST_F(FileSystemCallsTest, OnlyAFileThatReplacesAnotherIsSyncedAndBeforeItsRename) {
  EXPECT_EQ(ReplaceFileContent(Path(), "new"), 0);
  EXPECT_EQ(CallLog::Calls, Names{"rename"});  // nothing synced for a new name, nor its folder
  CallLog::Calls.clear();
  EXPECT_EQ(ReplaceFileContent(Path(), "replaced"), 0);
  EXPECT_EQ(CallLog::Calls, (Names{"sync", "rename"}));
  EXPECT_EQ(Content(), "replaced");
}

struct FailedCommitCase {
  const char* name;
  int syncError;
  int renameError;
  Names calls;  // the syncs and renames tried
};

std::ostream& operator<<(std::ostream& os, const FailedCommitCase& c) { return os << c.name; }

class FailedCommitTest : public FileSystemCallsTest, public ::testing::WithParamInterface<FailedCommitCase> {};

TEST_P(FailedCommitTest, ReportsTheErrorAndLeavesTheEarlierFileAndNoTemporary) {
  const FailedCommitCase& c = GetParam();
  Put("earlier");
  CallLog::SyncError = c.syncError;
  CallLog::RenameError = c.renameError;
  {
    TFileReplacement file(Path());
    ASSERT_EQ(file.Open(), 0);
    ASSERT_EQ(file.Write("new", 3), 0);
    EXPECT_EQ(file.Commit(), c.syncError + c.renameError);
    EXPECT_EQ(Content(), "earlier");
  }
  EXPECT_EQ(CallLog::Calls, c.calls);
  EXPECT_EQ(FolderEntries(folder_), Names{"doc.jpg"});
  EXPECT_EQ(ReplaceFileContent(Path(), "new"), c.syncError + c.renameError);
  EXPECT_EQ(Content(), "earlier");
  EXPECT_EQ(FolderEntries(folder_), Names{"doc.jpg"});
}

INSTANTIATE_TEST_SUITE_P(Errors, FailedCommitTest,
                         ::testing::Values(FailedCommitCase{"RenameFails", 0, EIO, {"sync", "rename"}},
                                           FailedCommitCase{"SyncFails", EIO, 0, {"sync"}}),
                         [](const ::testing::TestParamInfo<FailedCommitCase>& info) { return info.param.name; });

TEST_F(FileSystemCallsTest, AWriteOfNothingIsAFailureNotTheEnd) {
  FileSystemCalls().Write = CallLog::WriteHalfThenNothing;
  TFileHandle raw;
  ASSERT_EQ(OpenFile(Path("raw.bin"), O_WRONLY | O_CREAT, raw), 0);
  size_t written = 0;
  EXPECT_EQ(WriteAll(raw.Fd(), "0123456789", 10, &written), ENOSPC);
  EXPECT_EQ(written, 5u);
  Put("earlier");
  EXPECT_EQ(ReplaceFileContent(Path(), "0123456789"), ENOSPC);
  EXPECT_EQ(Content(), "earlier");
}

struct RefusedTemporaryCase {
  const char* name;
  int error;          // what creating the temporary fails with
  bool earlierFile;   // doc.jpg exists, writable
  int expected;       // what the replacement answers
  const char* after;  // doc.jpg's content afterwards; null when there is none
};

std::ostream& operator<<(std::ostream& os, const RefusedTemporaryCase& c) { return os << c.name; }

class RefusedTemporaryTest : public FileSystemCallsTest, public ::testing::WithParamInterface<RefusedTemporaryCase> {};

// A folder that takes no new file still has its writable files replaced: in
// place, where nothing else can be done.
TEST_P(RefusedTemporaryTest, WritesTheEarlierFileInPlaceOnlyForLackOfPermission) {
  const RefusedTemporaryCase& c = GetParam();
  if (c.earlierFile) {
    Put("the earlier, longer content");
    fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
  CallLog::TemporaryError = c.error;
  EXPECT_EQ(ReplaceFileContent(Path(), "new"), c.expected);
  if (c.after) {
    EXPECT_EQ(Content(), c.after);
    EXPECT_EQ(fs::status(Path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FolderEntries(folder_), Names{"doc.jpg"});
  } else {
    EXPECT_TRUE(fs::is_empty(folder_));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, RefusedTemporaryTest,
    ::testing::Values(RefusedTemporaryCase{"NoPermission", EACCES, true, 0, "new"},
                      RefusedTemporaryCase{"NotPermitted", EPERM, true, 0, "new"},
                      RefusedTemporaryCase{"NoPermissionAndNoEarlierFile", EACCES, false, EACCES, nullptr},
                      RefusedTemporaryCase{"FullDisk", ENOSPC, true, ENOSPC, "the earlier, longer content"},
                      RefusedTemporaryCase{"ReadOnlySystem", EROFS, true, EROFS, "the earlier, longer content"}),
    [](const ::testing::TestParamInfo<RefusedTemporaryCase>& info) { return info.param.name; });

TEST_F(FileSystemCallsTest, AFileWrittenInPlaceIsHeldLockedAndEmptiedOnlyByTheFirstWrite) {
  Put("earlier");
  CallLog::TemporaryError = EACCES;
  TFileReplacement file(Path());
  ASSERT_EQ(file.Open(), 0);
  TFileReplacement other(Path());
  EXPECT_EQ(other.Open(), EWOULDBLOCK);
  file.Discard();  // given up before any write, as when the new content could not be made
  EXPECT_EQ(Content(), "earlier");

  ASSERT_EQ(file.Open(), 0);
  EXPECT_EQ(Content(), "earlier");
  ASSERT_EQ(file.Write("part", 4), 0);
  EXPECT_EQ(other.Open(), EWOULDBLOCK);
  file.Discard();  // a failure from here on leaves what was written
  EXPECT_EQ(Content(), "part");
  // Nothing written at all: the new content is empty.
  ASSERT_EQ(file.Open(), 0);
  ASSERT_EQ(file.Commit(), 0);
  EXPECT_EQ(Content(), "");
  EXPECT_EQ(CallLog::Calls, Names{});
  EXPECT_EQ(FolderEntries(folder_), Names{"doc.jpg"});
}

// A FIFO cannot be written in place; its folder's refusal is the answer.
TEST_F(FileSystemCallsTest, AFifoWithAReaderInAFolderThatTakesNoNewFileGetsTheFolderRefusal) {
  ASSERT_EQ(::mkfifo(Path().c_str(), 0644), 0);
  TFileHandle reader;
  ASSERT_EQ(OpenFile(Path(), O_RDONLY | O_NONBLOCK, reader), 0);
  CallLog::TemporaryError = EACCES;
  EXPECT_EQ(ReplaceFileContent(Path(), "new"), EACCES);
  char byte;
  EXPECT_EQ(::read(reader.Fd(), &byte, 1), 0);  // nothing was sent, and the writer is gone
  EXPECT_EQ(FolderEntries(folder_), Names{"doc.jpg"});
}

// The same without a seam, where the system itself refuses: only a user other
// than root meets a folder's permissions.
TEST_F(FileReplacementTest, AFolderThatTakesNoNewFileHasItsWritableFileReplacedInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "root is never refused a folder's permission";
  Put("earlier");
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  const int error = ReplaceFileContent(Path(), "new");
  const int refused = ReplaceFileContent(Path("new.jpg"), "new");
  fs::permissions(folder_, fs::perms::owner_all);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Content(), "new");
  EXPECT_EQ(refused, EACCES);
  EXPECT_EQ(FolderEntries(folder_), Names{"doc.jpg"});
}

}  // namespace
