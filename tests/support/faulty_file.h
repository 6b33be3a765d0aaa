#pragma once
// One file that cannot be read, made so through the file system's calls
// (TFileSystemCalls) for the lifetime of the object: its opening for reading is
// refused, its reads fail part-way or run out of memory. Every other file is
// opened and read as usual. The file is told by what its name leads to (device
// and inode), so a link stands for its target and a descriptor that the system
// hands out again for another file is not taken for it. Reads of the file are
// counted, also those the fault lets through.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>
#include <utility>

#include "platform/file_writing.h"
#include "support/file_system_calls.h"

class ScopedFaultyFile {
 public:
  enum class TFault {
    ReadsFail,    // every read fails with EIO, so that none can go on for ever
    OpenRefused,  // opening it for reading fails with EACCES, as for a file of another owner
    FailPartWay,  // a read from the start takes a few bytes, a read further on fails with EIO
    OutOfMemory,  // a read raises std::bad_alloc, as the growing text's allocation would
  };

  ScopedFaultyFile(std::string path, TFault fault) {
    Path() = std::move(path);
    Fault() = fault;
    Reads() = 0;
    FileSystemCalls().Open = OpenCall;
    FileSystemCalls().Read = ReadCall;
  }
  ScopedFaultyFile(const ScopedFaultyFile&) = delete;
  ScopedFaultyFile& operator=(const ScopedFaultyFile&) = delete;

  // Reads of the file so far.
  static int& Reads() {
    static int reads = 0;
    return reads;
  }

 private:
  // Function pointers hold no state: the fault lives here.
  static std::string& Path() {
    static std::string path;
    return path;
  }
  static TFault& Fault() {
    static TFault fault = TFault::ReadsFail;
    return fault;
  }

  static bool IsTheFile(const struct stat& st) {
    struct stat byName {};
    return ::stat(Path().c_str(), &byName) == 0 && byName.st_dev == st.st_dev && byName.st_ino == st.st_ino;
  }

  static int OpenCall(const char* path, int flags, mode_t mode) {
    struct stat st {};
    if (Fault() == TFault::OpenRefused && (flags & O_ACCMODE) == O_RDONLY && ::stat(path, &st) == 0 && IsTheFile(st)) {
      errno = EACCES;
      return -1;
    }
    return ::open(path, flags, mode);
  }

  static ssize_t ReadCall(int fd, void* data, size_t size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !IsTheFile(st)) return ::read(fd, data, size);
    ++Reads();
    switch (Fault()) {
      case TFault::OutOfMemory: throw std::bad_alloc();
      case TFault::FailPartWay:
        if (::lseek(fd, 0, SEEK_CUR) == 0) return ::read(fd, data, size < 6 ? size : 6);
        break;
      case TFault::OpenRefused: return ::read(fd, data, size);
      case TFault::ReadsFail: break;
    }
    errno = EIO;
    return -1;
  }

  ScopedFileSystemCalls restore_;
};
