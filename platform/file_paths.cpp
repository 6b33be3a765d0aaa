/*
 * Splits a path at its last separator or drive delimiter by scanning from the end, and tests for
 * or creates a folder through stat and mkdir after refusing an empty path or one holding a NUL.
 */
#include "platform/file_paths.h"

#include <sys/stat.h>

bool IsPathDelimiter(char c, const TPathDelimiters& form) {
  return c == form.Separator || (form.Drive != '\0' && c == form.Drive);
}

namespace {

// Index just past the last delimiter, 0 when there is none.
size_t FileNameStart(std::string_view path, const TPathDelimiters& form) {
  // Counting down from the size keeps i - 1 from wrapping: for "C:\a\b.txt" in the Windows form it
  // returns 5, giving path "C:\a\" and name "b.txt".
  for (size_t i = path.size(); i > 0; --i)
    if (IsPathDelimiter(path[i - 1], form)) return i;
  return 0;
}

}  // namespace

std::string ExtractFilePath(std::string_view path, const TPathDelimiters& form) {
  return std::string(path.substr(0, FileNameStart(path, form)));
}

std::string ExtractFileName(std::string_view path, const TPathDelimiters& form) {
  return std::string(path.substr(FileNameStart(path, form)));
}

bool HoldsNul(std::string_view text) { return text.find('\0') != text.npos; }

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && !HoldsNul(path) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& path) { return !path.empty() && !HoldsNul(path) && ::mkdir(path.c_str(), 0777) == 0; }
