#include "platform/qt/desktop_services.h"

#include <QDesktopServices>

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

void OpenFolderInFileManager(const QString& path) { Open(QUrl::fromLocalFile(path)); }

void OpenUrlInBrowser(const QString& address) { Open(QUrl(address, QUrl::StrictMode)); }

void SetOpenUrlHook(TOpenUrlHook hook) { Hook() = std::move(hook); }
