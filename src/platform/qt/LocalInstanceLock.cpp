#include "platform/qt/LocalInstanceLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace rv {
namespace {

constexpr char kRequest[] = "activate\n";
constexpr char kAnswer[] = "ok\n";
constexpr int kTimeoutMs = 2000;
constexpr qint64 kMaxLine = 64;

QString baseFolder(const QString &folder) {
    if (!folder.isEmpty()) return folder;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

} // namespace

LocalInstanceLock::LocalInstanceLock(const QString &name, const QString &folder, QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
    QString fileName = name;
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    m_base = baseFolder(folder) + QLatin1Char('/') + fileName + QLatin1Char('-') + QString::number(::getuid());
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &LocalInstanceLock::onNewConnection);
}

LocalInstanceLock::~LocalInstanceLock() {
    // The socket goes first: whoever finds the lock free must not find our server still answering.
    m_server->close();
}

bool LocalInstanceLock::claim() {
    if (m_lock && m_lock->isLocked()) return true;
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // Only a dead owner makes the lock stale, never its age: the program runs for days.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        // Only another owner means another instance. A folder we cannot write must not keep the program from
        // starting: then we run unguarded.
        const bool heldByAnother = m_lock->error() == QLockFile::LockFailedError;
        m_lock.reset();
        return !heldByAnother;
    }
    // A crashed instance leaves its socket file behind; the lock is ours, so the file is too.
    QLocalServer::removeServer(socketPath());
    // Without the server we still are the first instance, only one that cannot be activated.
    m_server->listen(socketPath());
    return true;
}

bool LocalInstanceLock::activateRunning() {
    const QDeadlineTimer deadline(kTimeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(deadline.remainingTime())) return false;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(deadline.remainingTime())) return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || socket.bytesAvailable() > kMaxLine ||
            !socket.waitForReadyRead(deadline.remainingTime()))
            return false;
    }
    return socket.readLine(kMaxLine) == kAnswer;
}

void LocalInstanceLock::onNewConnection() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A caller that never finishes its line is dropped.
        QTimer::singleShot(kTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxLine) socket->abort();
                return;
            }
            const bool activate = socket->readLine(kMaxLine) == kRequest;
            if (activate) socket->write(kAnswer);
            socket->disconnectFromServer();
            if (activate) emit activationRequested();
        });
    }
}

} // namespace rv
