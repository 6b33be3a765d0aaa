#pragma once
// Hands folders and web addresses to the desktop: the file manager and the
// default browser, through Qt's desktop services and never through a shell.

#include <QUrl>
#include <functional>
#include <string>

// Opens a local folder, given as the file system's bytes, in the desktop's file
// manager; the outcome is the desktop's.
void OpenFolderInFileManager(const std::string& path);
// Opens a web address in the default browser.
void OpenUrlInBrowser(const QString& address);

// Test seam: while set, it receives the address instead of the desktop.
using TOpenUrlHook = std::function<void(const QUrl& url)>;
void SetOpenUrlHook(TOpenUrlHook hook);
