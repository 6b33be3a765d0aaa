#pragma once
// ScopedFileSystemCalls: the file system's calls (TFileSystemCalls) as they were
// when the object was made are put back when it goes, also when a test fails
// part-way, so that a fake never outlives its test.

#include "platform/file_writing.h"

class ScopedFileSystemCalls {
 public:
  ScopedFileSystemCalls() : saved_(FileSystemCalls()) {}
  ~ScopedFileSystemCalls() { FileSystemCalls() = saved_; }
  ScopedFileSystemCalls(const ScopedFileSystemCalls&) = delete;
  ScopedFileSystemCalls& operator=(const ScopedFileSystemCalls&) = delete;

 private:
  TFileSystemCalls saved_;
};
