/*
 * Qt Test suite for LocalInstanceLock, which keeps a program to one instance per user through a
 * lock file and a local socket, both named after the user ID. The first claim() wins. A later
 * instance's claim() fails, and its activateRunning() talks to the socket, which makes the first
 * emit activationRequested. Second instances run on another thread through std::async, so the main
 * thread's event loop, driven by QTest::qWaitFor and QTRY_COMPARE, can serve the first instance's
 * socket while the second blocks. The tests cover crash leftovers, stray or junk files, release on
 * destruction, unusable or open folders, and noise on the socket.
 */
#include "platform/qt/LocalInstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using rv::LocalInstanceLock;

namespace {

// All instances in a test use this one name with spaces, so they compete for the same lock and
// socket paths.
const QString name = QStringLiteral("Rudavadu by Devozod");

// A second instance in its own thread, as a second process would be: it blocks on its answer while our event loop
// runs the first instance. Gives its claim and activateRunning results.
std::future<std::pair<bool, bool>> secondInstance(const QString &folder) {
    // folder is captured by value because the task may outlive the caller's argument.
    // activateRunning is tried only when the claim failed, so a winning claim yields {true,
    // false}.
    return std::async(std::launch::async, [folder] {
        LocalInstanceLock second(name, folder);
        const bool claim = second.claim();
        return std::pair{claim, claim ? false : second.activateRunning()};
    });
}

} // namespace

class LocalInstanceLockTest : public QObject {
    Q_OBJECT

    // Runs the event loop until the second instance has finished.
    static std::pair<bool, bool> awaitResult(std::future<std::pair<bool, bool>> &f) {
        // Polls the future without blocking while qWaitFor spins the event loop for up to 10000
        // ms. On a time-out it returns {true, false}, which fails the caller's checks instead of
        // hanging in f.get().
        if (!QTest::qWaitFor([&] { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000))
            return {true, false};
        return f.get();
    }

private slots:
    void firstClaimWinsAndTheSecondActivatesIt() {
        QTemporaryDir folder;
        LocalInstanceLock first(name, folder.path());
        QVERIFY(first.claim());
        // claim() is idempotent for the holder.
        QVERIFY(first.claim()); // claiming again keeps the claim
        QSignalSpy spy(&first, &LocalInstanceLock::activationRequested);

        auto second = secondInstance(folder.path());
        const auto [claim, answeredIt] = awaitResult(second);
        QVERIFY(!claim);
        QVERIFY(answeredIt);
        // The signal comes through the event loop after the socket message, so the count is
        // awaited instead of read at once.
        QTRY_COMPARE(spy.count(), 1);
    }

    void namesHoldTheUserId() {
        QTemporaryDir folder;
        LocalInstanceLock lock(name, folder.path());
        // With uid 1000 the paths end in name + "-1000.lock" and name + "-1000.socket", so users
        // sharing a folder never collide.
        const QString uid = QString::number(::getuid());
        QCOMPARE(lock.lockFilePath(), folder.path() + "/" + name + "-" + uid + ".lock");
        QCOMPARE(lock.socketPath(), folder.path() + "/" + name + "-" + uid + ".socket");
        QVERIFY(lock.claim());
        QVERIFY(QFile::exists(lock.lockFilePath()));
        QVERIFY(QFile::exists(lock.socketPath()));
    }

    void defaultFolderIsTheRuntimeFolder() {
        QTemporaryDir runtime;
        // The folder is made owner-only because onlyAPrivateFolderHoldsTheLock shows that a folder
        // open to others is not used.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        LocalInstanceLock lock(name);
        QVERIFY(lock.lockFilePath().startsWith(runtime.path() + "/"));
        qputenv("XDG_RUNTIME_DIR", old);
    }

    // With no socket to connect to, activateRunning must say no within a second instead of
    // waiting.
    void nobodyRunningMeansNoAnswer() {
        QTemporaryDir folder;
        LocalInstanceLock lock(name, folder.path());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!lock.activateRunning());
        QVERIFY(clock.elapsed() < 1000);
    }

    // A crashed instance leaves its lock file (with its PID) and its socket file behind.
    void leftoversOfACrashedInstanceDoNotBlock() {
        QTemporaryDir folder;
        // The child claims the lock and leaves with _exit, which runs no destructors (the lock is
        // also never deleted), so the files stay behind as after a crash.
        const pid_t kind = fork();
        QVERIFY(kind >= 0);
        if (kind == 0) {
            auto *lock = new LocalInstanceLock(name, folder.path());
            _exit(lock->claim() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(kind, &status, 0), kind);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        // Both files still exist, yet the claim succeeds because the process that held them has
        // gone.
        LocalInstanceLock first(name, folder.path());
        QVERIFY(QFile::exists(first.lockFilePath()));
        QVERIFY(QFile::exists(first.socketPath()));
        QVERIFY(first.claim());
        QSignalSpy spy(&first, &LocalInstanceLock::activationRequested);
        auto second = secondInstance(folder.path());
        QCOMPARE(awaitResult(second), std::pair(false, true));
        QTRY_COMPARE(spy.count(), 1);
    }

    // A socket file without a lock (removed by hand, say) is taken over too.
    void strayPlainSocketFileDoesNotBlock() {
        QTemporaryDir folder;
        LocalInstanceLock first(name, folder.path());
        const QByteArray path = QFile::encodeName(first.socketPath());
        // Binding and then closing without unlinking leaves a socket file that nobody listens on.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
        QVERIFY(QFile::exists(first.socketPath()));

        QVERIFY(first.claim());
        QSignalSpy spy(&first, &LocalInstanceLock::activationRequested);
        auto second = secondInstance(folder.path());
        QCOMPARE(awaitResult(second), std::pair(false, true));
        QTRY_COMPARE(spy.count(), 1);
    }

    void claimFreedWhenTheLockIsDestroyed() {
        QTemporaryDir folder;
        {
            LocalInstanceLock first(name, folder.path());
            QVERIFY(first.claim());
            LocalInstanceLock second(name, folder.path());
            QVERIFY(!second.claim());
        }
        // A temporary lock only computes the path; once both locks are destroyed the socket file
        // must be gone.
        QVERIFY(!QFile::exists(LocalInstanceLock(name, folder.path()).socketPath()));
        LocalInstanceLock third(name, folder.path());
        QVERIFY(third.claim());
        QSignalSpy spy(&third, &LocalInstanceLock::activationRequested);
        auto fourth = secondInstance(folder.path());
        QCOMPARE(awaitResult(fourth), std::pair(false, true));
        QTRY_COMPARE(spy.count(), 1);
    }

    // Not knowing is no reason to refuse the start.
    void folderWithoutAccessStillLetsTheProgramStart() {
        QTemporaryDir folder;
        // The folder does not exist, so there is no way to lock: the start is allowed and no other
        // instance can be found.
        LocalInstanceLock lock(name, folder.path() + "/ontbreekt");
        QVERIFY(lock.claim());
        QVERIFY(!lock.activateRunning());
    }

    // Whatever stands at the lock's place, only an answering socket means a running instance: an empty or junk
    // lock, another host's, a folder, a FIFO, or a lock held by a process that does not answer are all stale.
    void lockThatProvesNothingDoesNotBlock_data() {
        // Each row writes one kind of content or object at the lock path before a normal claim;
        // the row names are used as they stand.
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"leeg", "rommel", "andere host", "eigen pid", "map", "fifo", "vastgehouden"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void lockThatProvesNothingDoesNotBlock() {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString lockPath = LocalInstanceLock(name, folder.path()).lockFilePath();
        const QByteArray path = QFile::encodeName(lockPath);
        int held = -1;
        const auto writeOut = [&](const QByteArray &content) {
            QFile f(lockPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
        if (kind == "leeg") writeOut({});
        if (kind == "rommel") writeOut("geen pid\x01\x02");
        if (kind == "andere host") writeOut("4242\nrudavadu\nergens-anders\n");
        // The PID is this test's own, a live process, so a live PID in the file proves nothing
        // without an answering socket.
        if (kind == "eigen pid") writeOut(QByteArray::number(qint64(::getpid())) + "\nrv_instancelock_tests\n");
        if (kind == "map") {
            // A subfolder makes the directory non-empty, so it cannot simply be removed as an
            // empty one.
            QVERIFY(QDir().mkpath(lockPath + "/binnen"));
        }
        if (kind == "fifo") QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        if (kind == "vastgehouden") {
            // flock locks belong to an open file description, so this lock, held through its own
            // descriptor, conflicts with any flock the instance takes at the same path, yet the
            // claim must still succeed.
            held = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
            QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
        }

        LocalInstanceLock first(name, folder.path());
        QVERIFY(first.claim());
        QSignalSpy spy(&first, &LocalInstanceLock::activationRequested);
        auto second = secondInstance(folder.path());
        QCOMPARE(awaitResult(second), std::pair(false, true));
        QTRY_COMPARE(spy.count(), 1);
        if (held >= 0) ::close(held);
    }

    // The lock and the socket never live where another user can write: a folder open to others is not used, and
    // without a runtime folder the program makes its own private folder in the temporary folder.
    void onlyAPrivateFolderHoldsTheLock() {
        // 01777 makes the folder writable by everyone with the sticky bit. The lock then claims
        // without creating either file and finds no other instance.
        QTemporaryDir open;
        ::chmod(QFile::encodeName(open.path()).constData(), 01777);
        {
            LocalInstanceLock lock(name, open.path());
            QVERIFY(lock.claim()); // not knowing is no reason to refuse the start
            QVERIFY(!QFile::exists(lock.lockFilePath()));
            QVERIFY(!QFile::exists(lock.socketPath()));
            QVERIFY(!lock.activateRunning());
        }

        // Pointing both the runtime folder and TMPDIR at the open folder forces the lock to make
        // its own private folder.
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR"), oldTmp = qgetenv("TMPDIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open.path()));
        qputenv("TMPDIR", QFile::encodeName(open.path()));
        QString folder;
        {
            LocalInstanceLock lock(name);
            QVERIFY(lock.claim());
            folder = QFileInfo(lock.lockFilePath()).path();
            QVERIFY(QFile::exists(lock.lockFilePath()));
        }
        // The environment is restored before the checks, so a failing QCOMPARE cannot leave it
        // changed for later tests.
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        qputenv("TMPDIR", oldTmp);
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_uid, ::getuid());
        // No group or other permission bits may be set on the folder that was made.
        QCOMPARE(st.st_mode & 077, 0u);
        QVERIFY(folder != open.path());
    }

    void garbageOnTheSocketIsNoActivation() {
        QTemporaryDir folder;
        LocalInstanceLock first(name, folder.path());
        QVERIFY(first.claim());
        QSignalSpy spy(&first, &LocalInstanceLock::activationRequested);
        QLocalSocket stranger;
        stranger.connectToServer(first.socketPath());
        QVERIFY(stranger.waitForConnected(1000));
        // 200 bytes of 'x' are not a valid activation message, so the server must drop the
        // connection without emitting the signal.
        stranger.write(QByteArray(200, 'x'));
        stranger.flush();
        QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(spy.count(), 0);
    }
};

// QTEST_GUILESS_MAIN gives a QCoreApplication and so an event loop for the sockets, and the moc
// include is needed because the Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(LocalInstanceLockTest)
#include "LocalInstanceLockTest.moc"
