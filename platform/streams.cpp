/*
 * Implements TStream's exact read and write helpers on top of the subclasses' Read, Write and
 * Seek, a TFileStream over a POSIX descriptor, and a TMemoryStream over a byte vector. The exact
 * helpers raise when fewer bytes move, while the subclasses' own Read and Write report short
 * counts instead of raising.
 */
#include "platform/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/exceptions.h"
#include "platform/file_writing.h"

void TStream::ReadBuffer(void* buffer, size_t count) {
  // A zero count never calls Read, so an empty request cannot fail.
  if (count != 0 && Read(buffer, count) != count) throw EReadError(msg::ReadError);
}

void TStream::WriteBuffer(const void* buffer, size_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError(msg::WriteError);
}

int64_t TStream::Size() {
  // Costs three seeks and leaves the position where it was.
  int64_t position = Seek(0, TSeekOrigin::soCurrent);
  int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

std::string ExpandFileName(const std::string& fileName) {
  if (fileName.empty()) return fileName;
  std::error_code ec;
  auto absolute = std::filesystem::absolute(fileName, ec);
  // A path that cannot be made absolute comes back unchanged; otherwise "a/../b" with working
  // folder "/w" gives "/w/b".
  return ec ? fileName : absolute.lexically_normal().string();
}

TFileStream::TFileStream(const std::string& fileName, uint32_t mode) {
  int flags = 0;
  // fmCreate fills the high byte, so a mode with that byte at 0xFF creates; the access bits are
  // then ignored and the file is truncated. Access value 3 falls to read-only below.
  bool create = (mode & 0xFF00) == fmCreate;
  if (create) {
    flags = O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (mode & 3) {
      case fmOpenWrite: flags = O_WRONLY; break;
      case fmOpenReadWrite: flags = O_RDWR; break;
      default: flags = O_RDONLY; break;
    }
  }
  int error = OpenFile(fileName, flags, file_);
  if (error == 0 && !create) {
    // A directory opens on this system but is no file to read.
    struct stat st {};
    if (::fstat(file_.Fd(), &st) == 0 && S_ISDIR(st.st_mode)) {
      file_.Close();
      error = EISDIR;
    }
  }
  if (error != 0) {
    if (create) throw EFCreateError(msg::FCreateError, {ExpandFileName(fileName), SysErrorMessage(error)});
    throw EFOpenError(msg::FOpenError, {ExpandFileName(fileName), SysErrorMessage(error)});
  }
  if (!create && (mode & fmShareDenyWrite) && (mode & 3) == fmOpenRead) {
    // Advisory only: keeps out writers that take the exclusive lock.
    (void)TryLockFile(file_.Fd(), TFileLock::Shared);
  }
}

TFileStream::~TFileStream() = default;

size_t TFileStream::Read(void* buffer, size_t count) {
  size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t n = ::read(file_.Fd(), out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // Stops at end of file (0) or a failed read and returns the bytes gathered so far, so a short
    // count stands for either.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

size_t TFileStream::Write(const void* buffer, size_t count) {
  size_t done = 0;
  (void)WriteAll(file_.Fd(), buffer, count, &done);
  return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  off_t result = ::lseek(file_.Fd(), static_cast<off_t>(offset), whence);
  // A failed seek gives -1 rather than raising.
  return result < 0 ? -1 : static_cast<int64_t>(result);
}

int64_t TFileStream::Size() {
  struct stat st {};
  // If fstat fails, the size falls back to the seek-based TStream::Size.
  if (::fstat(file_.Fd(), &st) != 0) return TStream::Size();
  return static_cast<int64_t>(st.st_size);
}

TMemoryStream::TMemoryStream(const void* data, size_t size)
    : data_(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

size_t TMemoryStream::Read(void* buffer, size_t count) {
  if (position_ >= data_.size()) return 0;
  size_t n = std::min(count, data_.size() - position_);
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return 0;
  // Writing past the end grows the block: with 4 bytes and position 6, writing 2 gives 8 bytes,
  // with the gap at 4 and 5 zero-filled by resize.
  if (position_ + count > data_.size()) data_.resize(position_ + count);
  std::memcpy(data_.data() + position_, buffer, count);
  position_ += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == TSeekOrigin::soBeginning ? 0
                 : origin == TSeekOrigin::soCurrent ? static_cast<int64_t>(position_)
                                                    : static_cast<int64_t>(data_.size());
  int64_t target = base + offset;
  // Negative targets clamp to 0; a target past the end is kept, and a later Read there returns 0.
  if (target < 0) target = 0;
  position_ = static_cast<size_t>(target);
  return target;
}
