#pragma once
// Path text helpers and the few folder operations the program needs. The
// separator and the drive delimiter are parameters, so that the Windows form of
// a path goes through the same code as the native one.

#include <string>
#include <string_view>

struct TPathDelimiters {
  char Separator;
  char Drive;  // '\0' where paths have no drive part
};

inline constexpr TPathDelimiters WindowsPathDelimiters{'\\', ':'};
inline constexpr TPathDelimiters PosixPathDelimiters{'/', '\0'};
#ifdef _WIN32
inline constexpr TPathDelimiters NativePathDelimiters = WindowsPathDelimiters;
#else
inline constexpr TPathDelimiters NativePathDelimiters = PosixPathDelimiters;
#endif
inline constexpr char PathDelim = NativePathDelimiters.Separator;

// True for the separator and the drive delimiter of the form.
bool IsPathDelimiter(char c, const TPathDelimiters& form = NativePathDelimiters);

// The path up to and including its last separator or drive delimiter; empty when it holds neither.
std::string ExtractFilePath(std::string_view path, const TPathDelimiters& form = NativePathDelimiters);
// Everything after the last separator or drive delimiter.
std::string ExtractFileName(std::string_view path, const TPathDelimiters& form = NativePathDelimiters);

// True when the text holds a NUL. The system takes a path as a C string, which
// ends at its first NUL: handed over, such a path would name another file, so it
// is refused before it reaches the system.
bool HoldsNul(std::string_view text);

// True when path names an existing folder (a link to a folder counts).
bool DirectoryExists(const std::string& path);
// Creates one folder level; false when the system refuses (parent missing, exists, no right).
bool CreateDir(const std::string& path);
