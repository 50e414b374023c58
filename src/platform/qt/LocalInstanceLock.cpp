#include "platform/qt/LocalInstanceLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rv {
namespace {

constexpr char kRequest[] = "activate\n";
constexpr char kAnswer[] = "ok\n";
constexpr int kTimeoutMs = 2000;
constexpr qint64 kMaxLine = 64;
// How long a lock holder that does not answer yet may take to start listening (it does so right after locking).
constexpr int kStartingMs = 1000;

// Ours alone: a real folder (no link), owned by this user, closed to everyone else.
bool isPrivateFolder(const QString &folder) {
    struct stat st {};
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// Our own folder in the shared temporary folder, made when missing. Empty when the name is taken by anyone else.
QString privateTempFolder(const QString &fileName) {
    const QString folder =
        QDir::tempPath() + QLatin1Char('/') + fileName + QLatin1Char('-') + QString::number(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
    if ((st.st_mode & 077) != 0) ::chmod(path.constData(), 0700);
    return isPrivateFolder(folder) ? folder : QString();
}

// The folder of the lock and the socket; empty when there is no safe one.
QString lockFolder(const QString &folder, const QString &fileName) {
    if (!folder.isEmpty()) return isPrivateFolder(folder) ? folder : QString();
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (isPrivateFolder(runtime)) return runtime;
    return privateTempFolder(fileName);
}

} // namespace

LocalInstanceLock::LocalInstanceLock(const QString &name, const QString &folder, QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
    QString fileName = name;
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString base = lockFolder(folder, fileName);
    m_folderSafe = !base.isEmpty();
    // Without a safe folder the names still point somewhere, but nothing is made or trusted there.
    m_base = (m_folderSafe       ? base
              : folder.isEmpty() ? QDir::tempPath()
                                 : folder) +
             QLatin1Char('/') + fileName + QLatin1Char('-') + QString::number(::getuid());
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &LocalInstanceLock::onNewConnection);
}

LocalInstanceLock::~LocalInstanceLock() {
    // The socket goes first: whoever finds the lock free must not find our server still answering.
    m_server->close();
    // The lock file stays: removing it could let two later starts lock two different files.
    if (m_lockFd >= 0) ::close(m_lockFd);
}

bool LocalInstanceLock::takeLock() {
    const QByteArray path = QFile::encodeName(lockFilePath());
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                return false;
            }
            // For people looking: who holds it. Nothing reads it.
            const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
            if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
            m_lockFd = fd;
            return true;
        }
        if (fd >= 0) ::close(fd);
        // A folder, a link, a FIFO or a socket in the lock's place is nobody's lock: it goes.
        if (::unlink(path.constData()) != 0) QDir(lockFilePath()).removeRecursively();
    }
    return false;
}

bool LocalInstanceLock::socketAnswers() const {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    const bool answers = socket.waitForConnected(kTimeoutMs);
    socket.abort();
    return answers;
}

bool LocalInstanceLock::claim() {
    if (m_lockFd >= 0) return true;
    // Not knowing is no reason to refuse the start: without a safe folder we run unguarded.
    if (!m_folderSafe) return true;
    if (!takeLock()) {
        // The lock is held; it proves a running instance only when that instance's socket answers. One that is
        // just starting listens within moments.
        const QDeadlineTimer deadline(kStartingMs);
        for (;;) {
            if (socketAnswers()) return false;
            if (deadline.hasExpired()) break;
            QThread::msleep(20);
        }
        // Held by something that is not a running instance of ours: we start, and take the socket over so that a
        // later start finds us.
    }
    // A crashed instance leaves its socket file behind; the folder is ours, so the file is too.
    QLocalServer::removeServer(socketPath());
    // Without the server we still are the first instance, only one that cannot be activated.
    m_server->listen(socketPath());
    return true;
}

bool LocalInstanceLock::activateRunning() {
    if (!m_folderSafe) return false;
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
