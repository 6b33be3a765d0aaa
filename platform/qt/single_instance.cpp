/*
 * Keeps one running instance per user and program file name. Check takes the lock file without
 * waiting; the holder listens on a local socket of the same base name, and any other start passes
 * its command line over that socket in HandOver and answers false. Accept, driven by the server's
 * newConnection signal, raises the window set by SetMainWindow and emits OtherInstance once each
 * client has disconnected.
 */
#include "platform/qt/single_instance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The pause before a later start looks for the first one, and how long it keeps trying.
constexpr int FirstLookMs = 100;
constexpr int HandOverMs = 1000;
}  // namespace

TRunOnce::TRunOnce(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {
  if (folder_.isEmpty()) folder_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

TRunOnce::~TRunOnce() {
  if (server_) server_->close();
}

// "/usr/bin/tool" gives "TOOL"; a path ending in a separator gives an empty name.
QString TRunOnce::InstanceName(const QString& programPath) { return QFileInfo(programPath).fileName().toUpper(); }

bool TRunOnce::PrivateFolder(const QString& folder) {
  if (folder.isEmpty()) return false;
  const QByteArray path = QFile::encodeName(folder);
  ::mkdir(path.constData(), 0700);
  struct stat st {};
  // lstat does not follow a link, so a link fails S_ISDIR; mode 0700 passes, while 0755 fails on
  // its group and other bits.
  if (::lstat(path.constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

bool TRunOnce::Check(const QString& programPath, const QByteArrayList& commandLine) {
  const QString name = InstanceName(programPath);
  // Without a folder that only this user can reach, no other start can be told apart
  // from a stranger's: run on as a first instance.
  if (name.isEmpty() || !PrivateFolder(folder_)) return true;
  const QString base = QDir(folder_).filePath(name);
  lock_ = std::make_unique<QLockFile>(base + ".lock");
  lock_->setStaleLockTime(0);
  if (!lock_->tryLock(0)) {
    lock_.reset();
    HandOver(base, commandLine);
    return false;
  }
  // Holding the lock means no live first instance owns the socket name, so a socket file left by
  // an earlier run is cleared before listening.
  QLocalServer::removeServer(base);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &TRunOnce::Accept);
  server_->listen(base);
  return true;
}

void TRunOnce::HandOver(const QString& socketPath, const QByteArrayList& commandLine) {
  QThread::msleep(FirstLookMs);
  const QDeadlineTimer deadline(HandOverMs);
  QLocalSocket socket;
  for (;;) {
    socket.connectToServer(socketPath);
    // Each try waits at most the time left, with 20 ms between tries; if no connection comes
    // before the deadline, the command line is dropped.
    if (socket.waitForConnected(int(deadline.remainingTime()))) break;
    if (deadline.hasExpired()) return;
    QThread::msleep(20);
  }
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << commandLine;
  socket.write(bytes);
  socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 0)));
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(100);
}

void TRunOnce::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (window_) {
      window_->show();
      window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
      window_->raise();
      window_->activateWindow();
    }
    auto buffer = std::make_shared<QByteArray>();
    // Bytes may arrive in pieces, so both handlers share one buffer and the list is decoded only
    // on disconnect, when all of it is in.
    connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] { buffer->append(socket->readAll()); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      socket->deleteLater();
      QDataStream in(*buffer);
      QByteArrayList commandLine;
      in >> commandLine;
      // A short or garbled stream leaves the status not Ok and emits nothing.
      if (in.status() == QDataStream::Ok) emit OtherInstance(commandLine);
    });
  }
}
