#pragma once
// Hands folders and web addresses to the desktop: the file manager and the
// default browser, through Qt's desktop services and never through a shell.

#include <QUrl>
#include <functional>

// Opens a local folder in the desktop's file manager; the outcome is the desktop's.
void OpenFolderInFileManager(const QString& path);
// Opens a web address in the default browser.
void OpenUrlInBrowser(const QString& address);

// Test seam: while set, it receives the address instead of the desktop.
using TOpenUrlHook = std::function<void(const QUrl& url)>;
void SetOpenUrlHook(TOpenUrlHook hook);
