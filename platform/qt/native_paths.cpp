/*
 * Converts between file-system byte paths and Qt strings with QFile's name encoding. NativePath
 * first tries the plainly encoded text. It walks the path level by level through EntryShownAs only
 * when that text holds U+FFFD and names nothing on disk. NativeLocalFile and NativeFileUrl carry
 * the raw bytes through file URLs by percent-encoding.
 */
#include "platform/qt/native_paths.h"

#include <QFile>
#include <QUrl>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#include "platform/file_paths.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat also counts a link whose target is gone as existing.
  return !HoldsNul(path) && ::lstat(path.c_str(), &st) == 0;
}

std::string Encoded(const QString& text) { return QFile::encodeName(text).toStdString(); }

// The one entry of the folder whose shown name is `name`; empty when none or several.
std::string EntryShownAs(const std::string& folder, const QString& name) {
  if (HoldsNul(folder)) return {};
  std::error_code ec;
  std::string found;
  // An empty folder stands for a relative first level, so the current directory is scanned.
  std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (ShownPath(entry) != name) continue;
    // A second entry with the same shown name makes the answer empty, so an ambiguous name matches
    // nothing.
    if (!found.empty()) return {};
    found = entry;
  }
  return found;
}

}  // namespace

QString ShownPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string NativePath(const QString& shown) {
  const std::string direct = Encoded(shown);
  if (!shown.contains(QChar::ReplacementCharacter) || Exists(direct)) return direct;
  std::string path;
  qsizetype begin = 0;
  while (begin <= shown.size()) {
    qsizetype end = shown.indexOf(u'/', begin);
    if (end < 0) end = shown.size();
    const QString level = shown.mid(begin, end - begin);
    if (begin > 0) path += '/';
    if (!level.isEmpty()) {
      const std::string plain = Encoded(level);
      if (!level.contains(QChar::ReplacementCharacter) || Exists(path + plain)) {
        path += plain;
      } else {
        const std::string entry = EntryShownAs(path, level);
        // One level that cannot be resolved gives up on the whole path and returns the plain
        // encoding.
        if (entry.empty()) return direct;
        path += entry;
      }
    }
    begin = end + 1;
  }
  return path;
}

std::string NativeLocalFile(const QUrl& url) {
  if (!url.isLocalFile()) return {};
  // The fully encoded path keeps every byte that is not UTF-8 as "%XX".
  const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
  std::string path = QByteArray::fromPercentEncoding(encoded).toStdString();
  const QString host = url.host();
  // A URL with a host becomes a path of the form //host/path.
  if (!host.isEmpty()) path = "//" + Encoded(host) + path;
  return path;
}

QUrl NativeFileUrl(const std::string& path) {
  const QString shown = ShownPath(path);
  // When decoding and re-encoding give back the same bytes, Qt's usual conversion is used.
  // Otherwise every byte outside the unreserved set, except '/', is percent-encoded, which
  // NativeLocalFile decodes back byte for byte.
  if (Encoded(shown) == path) return QUrl::fromLocalFile(shown);
  QUrl url;
  url.setScheme("file");
  url.setPath(QString::fromLatin1(QByteArray::fromStdString(path).toPercentEncoding("/")), QUrl::TolerantMode);
  return url;
}
