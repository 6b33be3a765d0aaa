#include "platform/file_writing.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/file_paths.h"

namespace {

constexpr std::string_view TemporaryPrefix = ".";
constexpr std::string_view TemporarySuffix = ".tmp";

// The file that a replacement writes: the target of a link, so the link stays.
std::string ResolveLink(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return path;  // a dangling link is replaced by the file itself
  std::string target = resolved;
  std::free(resolved);
  return target;
}

// FNV-1a, to keep shortened temporary names of different files apart.
uint64_t NameHash(std::string_view name) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h;
}

// True when path names the file open as fd (and not a file put in its place).
bool IsSameFile(const std::string& path, int fd) {
  struct stat byName {
  }, byHandle{};
  return ::lstat(path.c_str(), &byName) == 0 && ::fstat(fd, &byHandle) == 0 && byName.st_dev == byHandle.st_dev &&
         byName.st_ino == byHandle.st_ino;
}

// False only when nothing of that name exists; a name that cannot be looked
// at counts as taken.
bool NameTaken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

int LockWaiting(int fd) {
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

}  // namespace

TFileSystemCalls& FileSystemCalls() {
  static TFileSystemCalls calls{
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
      [](int fd) { return ::fsync(fd); },
      [](const char* from, const char* to) { return ::rename(from, to); },
      [](int fd, void* data, size_t size) { return ::read(fd, data, size); },
  };
  return calls;
}

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

int TFileHandle::Release() noexcept {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

void TFileHandle::Close() noexcept {
  // Data that matters is synced before its file is closed; an error of close
  // itself tells nothing more.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int OpenFile(const std::string& path, int flags, TFileHandle& file) {
  if (HoldsNul(path)) return EINVAL;
  int fd;
  do {
    fd = FileSystemCalls().Open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  file = TFileHandle(fd);
  return 0;
}

int CreateExclusive(const std::string& path, TFileHandle& file) {
  return OpenFile(path, O_WRONLY | O_CREAT | O_EXCL, file);
}

int WriteAll(int fd, const void* data, size_t size, size_t* written) {
  const auto* bytes = static_cast<const char*>(data);
  size_t done = 0;
  int error = 0;
  while (done < size) {
    ssize_t n = FileSystemCalls().Write(fd, bytes + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      error = n < 0 ? errno : ENOSPC;  // a write of nothing: the device takes no more
      break;
    }
  }
  if (written) *written = done;
  return error;
}

int SyncFile(int fd) {
  while (FileSystemCalls().Sync(fd) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

int TryLockFile(int fd, TFileLock kind) {
  return ::flock(fd, (kind == TFileLock::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0 ? 0 : errno;
}

std::string TFileReplacement::TemporaryPath(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t room = NAME_MAX - TemporaryPrefix.size() - TemporarySuffix.size();
  if (name.size() > room) {
    char hash[18];
    std::snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(NameHash(name)));
    name = name.substr(0, room - (sizeof hash - 1)) + hash;
  }
  return folder + std::string(TemporaryPrefix) + name + std::string(TemporarySuffix);
}

int TFileReplacement::Open() {
  Discard();
  if (path_.empty()) return ENOENT;
  if (HoldsNul(path_)) return EINVAL;
  target_ = ResolveLink(path_);
  temporary_ = TemporaryPath(target_);
  // Opening the earlier file for writing (never emptying it) asks the system the
  // questions that creating it would: is it a folder, may it be written. A FIFO
  // without a reader is refused instead of waited for.
  int error = OpenFile(target_, O_WRONLY | O_NONBLOCK, earlier_);
  if (error == 0) {
    struct stat st {};
    if (::fstat(earlier_.Fd(), &st) != 0) error = errno;
    if (error == 0) error = TryLockFile(earlier_.Fd(), TFileLock::Exclusive);
    if (error != 0) {
      earlier_.Close();
      return error;
    }
    earlierMode_ = st.st_mode;
  } else if (error != ENOENT) {
    return error;
  }
  // A missing folder shows here, as ENOENT again.
  error = CreateTemporary();
  if ((error == EACCES || error == EPERM) && earlier_.IsOpen() && S_ISREG(earlierMode_)) return OpenInPlace();
  if (error != 0) earlier_.Close();
  return error;
}

int TFileReplacement::OpenInPlace() {
  // The file stays as it is, and locked, until the new content is at hand: a
  // caller that fails while making it (an encoding out of memory) loses nothing.
  file_ = std::move(earlier_);
  inPlace_ = true;
  emptied_ = false;
  return 0;
}

int TFileReplacement::EmptyInPlace() {
  if (emptied_) return 0;
  while (::ftruncate(file_.Fd(), 0) != 0)
    if (errno != EINTR) return errno;
  emptied_ = true;
  return 0;
}

int TFileReplacement::CreateTemporary() {
  // Each round either creates the temporary or removes a leftover in its way; a
  // few rounds cover another writer cleaning up at the same moment.
  for (int round = 0; round < 4; ++round) {
    int error = CreateExclusive(temporary_, file_);
    if (error == EEXIST) {
      if ((error = RemoveLeftover()) != 0) return error;
      continue;
    }
    if (error != 0) return error;
    // Another writer takes an unlocked temporary for a leftover. It may have done
    // so between the creation and the lock, so the name must still be ours.
    if ((error = LockWaiting(file_.Fd())) != 0) {
      ::unlink(temporary_.c_str());
      file_.Close();
      return error;
    }
    if (IsSameFile(temporary_, file_.Fd())) {
      created_ = true;
      return 0;
    }
    file_.Close();
  }
  return EWOULDBLOCK;
}

int TFileReplacement::RemoveLeftover() {
  TFileHandle leftover;
  int error = OpenFile(temporary_, O_RDONLY | O_NONBLOCK | O_NOFOLLOW, leftover);
  if (error == ENOENT) return 0;  // gone meanwhile
  if (error == ELOOP) return ::unlink(temporary_.c_str()) == 0 || errno == ENOENT ? 0 : errno;
  if (error != 0) return error;
  // A live writer holds its temporary locked until it is renamed.
  if ((error = TryLockFile(leftover.Fd(), TFileLock::Exclusive)) != 0) return error;
  if (IsSameFile(temporary_, leftover.Fd()) && ::unlink(temporary_.c_str()) != 0 && errno != ENOENT) return errno;
  return 0;
}

int TFileReplacement::Write(const void* data, size_t size) {
  if (!created_ && !inPlace_) return EBADF;
  if (inPlace_)
    if (int error = EmptyInPlace()) return error;
  return WriteAll(file_.Fd(), data, size);
}

int TFileReplacement::Commit() {
  if (inPlace_) {
    int error = EmptyInPlace();  // when nothing was written, the new content is empty
    inPlace_ = false;
    emptied_ = false;
    file_.Close();
    return error;
  }
  if (!created_) return EBADF;
  if (earlier_.IsOpen() && ::fchmod(file_.Fd(), earlierMode_ & 07777) != 0) return errno;
  // A rename may reach the disk before the data it names: over an earlier file,
  // a crash then would leave neither file whole. The name is looked at now, as
  // another program may have made it since Open.
  if (NameTaken(target_))
    if (int error = SyncFile(file_.Fd())) return error;
  // Renamed while still locked, so that no other writer takes it for a leftover.
  if (FileSystemCalls().Rename(temporary_.c_str(), target_.c_str()) != 0) return errno;
  created_ = false;
  file_.Close();
  earlier_.Close();
  return 0;
}

void TFileReplacement::Discard() noexcept {
  if (created_) ::unlink(temporary_.c_str());
  created_ = false;
  inPlace_ = false;
  emptied_ = false;
  file_.Close();
  earlier_.Close();
}

int ReplaceFileContent(const std::string& path, std::string_view content) {
  TFileReplacement file(path);
  int error = file.Open();
  if (error == 0) error = file.Write(content.data(), content.size());
  if (error == 0) error = file.Commit();
  return error;
}
