/*
 * Holds the list rules that need no widgets: recognising .psd names, scanning one folder for them,
 * the progress percentage, a file's folder and the status texts. ScanFolderForPsd filters
 * directory entries with HasPsdExtension, orders the names with LessIgnoringCase, then asks the
 * caller's isListed which paths to leave out.
 */
#include "app/source_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/file_paths.h"
#include "platform/format.h"
#include "platform/numeric.h"
#include "platform/picture.h"

namespace {
// Compares lower-cased names first and falls back to the raw comparison only for names equal apart
// from case, so "A.psd" and "a.psd" keep a fixed order, "A.psd" first since 'A' < 'a'.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const std::string la = LowerCase(a), lb = LowerCase(b);
  return la != lb ? la < lb : a < b;
}
}  // namespace

bool HasPsdExtension(const std::string& name) {
  const std::string fileName = ExtractFileName(name);
  const size_t dot = fileName.find_last_of('.');
  return dot != std::string::npos && LowerCase(fileName.substr(dot)) == ".psd";
}

std::vector<std::string> ScanFolderForPsd(const std::string& folder,
                                          const std::function<bool(const std::string&)>& isListed) {
  std::vector<std::string> found;
  if (folder.empty()) return found;
  std::string prefix = folder;
  if (prefix.back() != PathDelim) prefix += PathDelim;

  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(std::filesystem::path(prefix), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.' || !HasPsdExtension(name)) continue;
    std::error_code typeError;
    // The cheap name test runs first; an error while reading the entry's type just skips that
    // entry.
    if (!it->is_regular_file(typeError)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  for (const std::string& name : names) {
    std::string path = prefix + name;
    // An empty isListed function counts as listing nothing, so every found path is kept.
    if (!isListed || !isListed(path)) found.push_back(std::move(path));
  }
  return found;
}

int ListProgressPercent(int done, int total) {
  if (total <= 0) return 0;
  // Example: done 1, total 8 gives 12.5, which rounds half to even to 12.
  return static_cast<int>(Round(static_cast<Extended>(done) / total * 100));
}

std::string FileFolder(const std::string& path) {
  std::string folder = ExtractFilePath(path);
  const size_t length = folder.size();
  // Drop the trailing separator unless it follows a drive or is the root itself.
  if (length > 1 && folder[length - 1] == PathDelim && !IsPathDelimiter(folder[length - 2])) folder.pop_back();
  return folder;
}

std::string CountText(int rows) { return Format(" Added %d items ", {rows}); }

std::string ReadinessText(int rows, bool storeFolderEmpty) {
  if (rows > 0) return storeFolderEmpty ? "Store folder not set" : "Ready to convert";
  return storeFolderEmpty ? "Nothings to convert & Store folder not set" : "Nothings to convert";
}
