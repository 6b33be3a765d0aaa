#pragma once
// The one place where files are created, written, synced, locked and replaced.
// Every operation answers the system's error number, 0 on success, so that each
// caller raises its own message while each failure path exists once.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// The system calls through which files are opened, read, written, synced and
// renamed here, gathered so that a test can make one fail or fall short where the
// system would not (a refusal that root never meets, a write of nothing, a read
// error part-way). The program never changes them; a test that does puts them
// back before another thread reads or writes a file.
struct TFileSystemCalls {
  int (*Open)(const char* path, int flags, mode_t mode);
  ssize_t (*Write)(int fd, const void* data, size_t size);
  int (*Sync)(int fd);
  int (*Rename)(const char* from, const char* to);
  ssize_t (*Read)(int fd, void* data, size_t size);
};
TFileSystemCalls& FileSystemCalls();

// An open file descriptor, closed when its owner goes.
class TFileHandle {
 public:
  TFileHandle() = default;
  explicit TFileHandle(int fd) noexcept : fd_(fd) {}
  ~TFileHandle() { Close(); }
  TFileHandle(TFileHandle&& other) noexcept : fd_(other.Release()) {}
  TFileHandle& operator=(TFileHandle&& other) noexcept;
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;

  int Fd() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Hands the descriptor over; the handle is empty afterwards.
  int Release() noexcept;
  void Close() noexcept;

 private:
  int fd_ = -1;
};

// open(2) with close-on-exec added; a new file gets mode 0666 less the umask.
// EINVAL for a path holding a NUL (HoldsNul), before the system sees it.
int OpenFile(const std::string& path, int flags, TFileHandle& file);
// Creates path as a new, empty file open for writing; EEXIST when anything of
// that name exists.
int CreateExclusive(const std::string& path, TFileHandle& file);
// Writes all size bytes, going on after signals and partial writes. written,
// when given, receives how many bytes went out, also after a failure.
int WriteAll(int fd, const void* data, size_t size, size_t* written = nullptr);
// Puts the file's data and size on the disk.
int SyncFile(int fd);

enum class TFileLock { Shared, Exclusive };
// Takes an advisory lock without waiting; EWOULDBLOCK while another open file
// holds a conflicting one.
int TryLockFile(int fd, TFileLock kind);

// A file written whole under a temporary name in its own folder and renamed over
// the earlier file of its name only when complete. Until Commit the earlier file
// stays as it was, and a replacement that fails or is given up leaves no
// temporary behind. A temporary that a killed process leaves is hidden, ends in
// ".tmp", and is removed by the next replacement of the same name.
//
// One case is written in place instead: a folder that accepts no new file
// (creating the temporary is refused for lack of permission) holding an earlier
// regular file that may be written. That file is held locked from Open but left
// as it was until the first Write (or a Commit with nothing written) empties it
// and writes where it is: a replacement given up before then leaves it byte for
// byte as it was, a failure from then on leaves it empty or partly written.
class TFileReplacement {
 public:
  // path names the file to replace; a link is followed, so it stays a link.
  explicit TFileReplacement(std::string path) : path_(std::move(path)) {}
  ~TFileReplacement() { Discard(); }
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // Fails where creating the file would, before anything is written: ENOENT
  // for a missing folder, EISDIR for a folder of that name, EACCES for a file or
  // folder that may not be written, EINVAL for a path holding a NUL,
  // EWOULDBLOCK while another holder locks the earlier file or writes the same
  // name. Holds the earlier file locked until the replacement ends.
  int Open();
  int Write(const void* data, size_t size);
  // Gives the new file the earlier one's permissions and renames it over the
  // earlier one. Only a file that replaces another is synced before the rename:
  // that keeps the earlier file from being lost to a crash, while a new name
  // loses nothing that was there before.
  int Commit();
  // Removes the temporary of an uncommitted replacement.
  void Discard() noexcept;

  // The file that Commit replaces (the link's target) and its temporary.
  const std::string& Target() const { return target_; }
  const std::string& Temporary() const { return temporary_; }

  // The temporary's name for the file path: "." + name + ".tmp" in the same
  // folder, the name shortened (with a hash of it kept) where the system's limit
  // on a name's length requires.
  static std::string TemporaryPath(const std::string& path);

 private:
  int CreateTemporary();
  int RemoveLeftover();
  int OpenInPlace();
  int EmptyInPlace();

  std::string path_;
  std::string target_;
  std::string temporary_;
  TFileHandle earlier_;  // the file being replaced, locked; empty when there is none
  TFileHandle file_;     // the temporary, or the earlier file written in place; locked
  mode_t earlierMode_ = 0;
  bool created_ = false;  // the temporary exists on disk and is ours
  bool inPlace_ = false;  // file_ is the earlier file, written where it is
  bool emptied_ = false;  // the earlier file written in place has been emptied
};

// Replaces the file's whole content at once (TFileReplacement).
int ReplaceFileContent(const std::string& path, std::string_view content);
