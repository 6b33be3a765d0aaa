#pragma once
// Paths between the file system and Qt. A path here is the file system's bytes
// (std::string); Qt's strings decode those bytes as UTF-8, so a name that is not
// valid UTF-8 (legal on Linux, "caf\xE9.psd") turns its stray bytes into U+FFFD
// and no longer names the file. The program keeps the bytes wherever it has
// them and shows the decoded text; where only Qt's text is to be had (a file
// dialog, a folder tree), the bytes are looked up on disk.

#include <QString>
#include <string>

class QUrl;

// The path as the user sees it: decoded as well as the locale allows.
QString ShownPath(const std::string& path);

// The bytes of the file or folder that Qt shows as `shown`. A text that decodes
// losslessly is simply encoded. A text holding U+FFFD is matched level by level
// against the entries on disk whose shown names equal it; where no entry or more
// than one entry matches, the encoded text is the answer (and names no file).
std::string NativePath(const QString& shown);

// The local path of a file URL as bytes: its percent-encoded path decoded byte
// for byte, so a name that is not UTF-8 survives a drop. Empty for other URLs.
std::string NativeLocalFile(const QUrl& url);

// A file URL for the path's bytes.
QUrl NativeFileUrl(const std::string& path);
