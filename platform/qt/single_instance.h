#pragma once
// One running instance per program file name and user. The first start holds a
// lock file and listens on a local socket, both named after the program file name
// in upper case, in a folder only this user can reach; a later start hands its
// command line over the socket and ends, and the first one brings its window to
// the front. Copies under other file names are other programs.

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QByteArrayList>
#include <QString>
#include <memory>

class QLocalServer;
class QWidget;

class TRunOnce : public QObject {
  Q_OBJECT

 public:
  // `folder` empty: the user's runtime folder.
  explicit TRunOnce(QString folder = {}, QObject* parent = nullptr);
  ~TRunOnce() override;

  // The instance name: the program file's name without its folder, in upper case.
  static QString InstanceName(const QString& programPath);

  // True for the first instance, which then listens for later starts. A later start
  // hands over `commandLine` (the program path and every argument, as the bytes
  // the system gave them, so that no file name is lost) and answers false.
  bool Check(const QString& programPath, const QByteArrayList& commandLine);

  // The window that a later start brings to the front.
  void SetMainWindow(QWidget* window) { window_ = window; }

 signals:
  void OtherInstance(const QByteArrayList& commandLine);

 private:
  static bool PrivateFolder(const QString& folder);
  void Accept();
  void HandOver(const QString& socketPath, const QByteArrayList& commandLine);

  QString folder_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
  QPointer<QWidget> window_;
};
