/*
 * Routes both kinds of opening through one function-local hook: while a test hook is set it
 * receives the URL, otherwise Qt's desktop services open it.
 */
#include "platform/qt/desktop_services.h"

#include <QDesktopServices>

#include "platform/qt/native_paths.h"

namespace {
TOpenUrlHook& Hook() {
  static TOpenUrlHook hook;
  return hook;
}

void Open(const QUrl& url) {
  if (Hook()) {
    Hook()(url);
    return;
  }
  QDesktopServices::openUrl(url);
}
}  // namespace

void OpenFolderInFileManager(const std::string& path) { Open(NativeFileUrl(path)); }

// StrictMode makes a malformed address an invalid URL rather than a corrected one.
void OpenUrlInBrowser(const QString& address) { Open(QUrl(address, QUrl::StrictMode)); }

void SetOpenUrlHook(TOpenUrlHook hook) { Hook() = std::move(hook); }
