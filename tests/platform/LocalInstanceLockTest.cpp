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

const QString Naam = QStringLiteral("Rudavadu by Devozod");

// A second instance in its own thread, as a second process would be: it blocks on its answer while our event loop
// runs the first instance. Gives its claim and activateRunning results.
std::future<std::pair<bool, bool>> tweedeInstantie(const QString &map) {
    return std::async(std::launch::async, [map] {
        LocalInstanceLock tweede(Naam, map);
        const bool claim = tweede.claim();
        return std::pair{claim, claim ? false : tweede.activateRunning()};
    });
}

} // namespace

class LocalInstanceLockTest : public QObject {
    Q_OBJECT

    // Runs the event loop until the second instance has finished.
    static std::pair<bool, bool> wachtOp(std::future<std::pair<bool, bool>> &f) {
        if (!QTest::qWaitFor([&] { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000))
            return {true, false};
        return f.get();
    }

private slots:
    void firstClaimWinsAndTheSecondActivatesIt() {
        QTemporaryDir map;
        LocalInstanceLock eerste(Naam, map.path());
        QVERIFY(eerste.claim());
        QVERIFY(eerste.claim()); // claiming again keeps the claim
        QSignalSpy spy(&eerste, &LocalInstanceLock::activationRequested);

        auto tweede = tweedeInstantie(map.path());
        const auto [claim, beantwoord] = wachtOp(tweede);
        QVERIFY(!claim);
        QVERIFY(beantwoord);
        QTRY_COMPARE(spy.count(), 1);
    }

    void namesHoldTheUserId() {
        QTemporaryDir map;
        LocalInstanceLock lock(Naam, map.path());
        const QString uid = QString::number(::getuid());
        QCOMPARE(lock.lockFilePath(), map.path() + "/" + Naam + "-" + uid + ".lock");
        QCOMPARE(lock.socketPath(), map.path() + "/" + Naam + "-" + uid + ".socket");
        QVERIFY(lock.claim());
        QVERIFY(QFile::exists(lock.lockFilePath()));
        QVERIFY(QFile::exists(lock.socketPath()));
    }

    void defaultFolderIsTheRuntimeFolder() {
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray oud = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        LocalInstanceLock lock(Naam);
        QVERIFY(lock.lockFilePath().startsWith(runtime.path() + "/"));
        qputenv("XDG_RUNTIME_DIR", oud);
    }

    void nobodyRunningMeansNoAnswer() {
        QTemporaryDir map;
        LocalInstanceLock lock(Naam, map.path());
        QElapsedTimer klok;
        klok.start();
        QVERIFY(!lock.activateRunning());
        QVERIFY(klok.elapsed() < 1000);
    }

    // A crashed instance leaves its lock file (with its PID) and its socket file behind.
    void leftoversOfACrashedInstanceDoNotBlock() {
        QTemporaryDir map;
        const pid_t kind = fork();
        QVERIFY(kind >= 0);
        if (kind == 0) {
            auto *lock = new LocalInstanceLock(Naam, map.path());
            _exit(lock->claim() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(kind, &status, 0), kind);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        LocalInstanceLock eerste(Naam, map.path());
        QVERIFY(QFile::exists(eerste.lockFilePath()));
        QVERIFY(QFile::exists(eerste.socketPath()));
        QVERIFY(eerste.claim());
        QSignalSpy spy(&eerste, &LocalInstanceLock::activationRequested);
        auto tweede = tweedeInstantie(map.path());
        QCOMPARE(wachtOp(tweede), std::pair(false, true));
        QTRY_COMPARE(spy.count(), 1);
    }

    // A socket file without a lock (removed by hand, say) is taken over too.
    void strayPlainSocketFileDoesNotBlock() {
        QTemporaryDir map;
        LocalInstanceLock eerste(Naam, map.path());
        const QByteArray pad = QFile::encodeName(eerste.socketPath());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un adres{};
        adres.sun_family = AF_UNIX;
        QVERIFY(size_t(pad.size()) < sizeof adres.sun_path);
        std::memcpy(adres.sun_path, pad.constData(), size_t(pad.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&adres), sizeof adres), 0);
        ::close(fd);
        QVERIFY(QFile::exists(eerste.socketPath()));

        QVERIFY(eerste.claim());
        QSignalSpy spy(&eerste, &LocalInstanceLock::activationRequested);
        auto tweede = tweedeInstantie(map.path());
        QCOMPARE(wachtOp(tweede), std::pair(false, true));
        QTRY_COMPARE(spy.count(), 1);
    }

    void claimFreedWhenTheLockIsDestroyed() {
        QTemporaryDir map;
        {
            LocalInstanceLock eerste(Naam, map.path());
            QVERIFY(eerste.claim());
            LocalInstanceLock tweede(Naam, map.path());
            QVERIFY(!tweede.claim());
        }
        QVERIFY(!QFile::exists(LocalInstanceLock(Naam, map.path()).socketPath()));
        LocalInstanceLock derde(Naam, map.path());
        QVERIFY(derde.claim());
        QSignalSpy spy(&derde, &LocalInstanceLock::activationRequested);
        auto vierde = tweedeInstantie(map.path());
        QCOMPARE(wachtOp(vierde), std::pair(false, true));
        QTRY_COMPARE(spy.count(), 1);
    }

    // Not knowing is no reason to refuse the start.
    void folderWithoutAccessStillLetsTheProgramStart() {
        QTemporaryDir map;
        LocalInstanceLock lock(Naam, map.path() + "/ontbreekt");
        QVERIFY(lock.claim());
        QVERIFY(!lock.activateRunning());
    }

    // Whatever stands at the lock's place, only an answering socket means a running instance: an empty or junk
    // lock, another host's, a folder, a FIFO, or a lock held by a process that does not answer are all stale.
    void lockThatProvesNothingDoesNotBlock_data() {
        QTest::addColumn<QString>("soort");
        for (const char *soort : {"leeg", "rommel", "andere host", "eigen pid", "map", "fifo", "vastgehouden"})
            QTest::newRow(soort) << QString::fromLatin1(soort);
    }
    void lockThatProvesNothingDoesNotBlock() {
        QFETCH(QString, soort);
        QTemporaryDir map;
        const QString lockPad = LocalInstanceLock(Naam, map.path()).lockFilePath();
        const QByteArray pad = QFile::encodeName(lockPad);
        int vast = -1;
        const auto schrijf = [&](const QByteArray &inhoud) {
            QFile f(lockPad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(inhoud);
        };
        if (soort == "leeg") schrijf({});
        if (soort == "rommel") schrijf("geen pid\x01\x02");
        if (soort == "andere host") schrijf("4242\nrudavadu\nergens-anders\n");
        if (soort == "eigen pid") schrijf(QByteArray::number(qint64(::getpid())) + "\nrv_instancelock_tests\n");
        if (soort == "map") {
            QVERIFY(QDir().mkpath(lockPad + "/binnen"));
        }
        if (soort == "fifo") QCOMPARE(::mkfifo(pad.constData(), 0600), 0);
        if (soort == "vastgehouden") {
            vast = ::open(pad.constData(), O_RDWR | O_CREAT, 0600);
            QCOMPARE(::flock(vast, LOCK_EX | LOCK_NB), 0);
        }

        LocalInstanceLock eerste(Naam, map.path());
        QVERIFY(eerste.claim());
        QSignalSpy spy(&eerste, &LocalInstanceLock::activationRequested);
        auto tweede = tweedeInstantie(map.path());
        QCOMPARE(wachtOp(tweede), std::pair(false, true));
        QTRY_COMPARE(spy.count(), 1);
        if (vast >= 0) ::close(vast);
    }

    // The lock and the socket never live where another user can write: a folder open to others is not used, and
    // without a runtime folder the program makes its own private folder in the temporary folder.
    void onlyAPrivateFolderHoldsTheLock() {
        QTemporaryDir open;
        ::chmod(QFile::encodeName(open.path()).constData(), 01777);
        {
            LocalInstanceLock lock(Naam, open.path());
            QVERIFY(lock.claim()); // not knowing is no reason to refuse the start
            QVERIFY(!QFile::exists(lock.lockFilePath()));
            QVERIFY(!QFile::exists(lock.socketPath()));
            QVERIFY(!lock.activateRunning());
        }

        const QByteArray oudRuntime = qgetenv("XDG_RUNTIME_DIR"), oudTmp = qgetenv("TMPDIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open.path()));
        qputenv("TMPDIR", QFile::encodeName(open.path()));
        QString folder;
        {
            LocalInstanceLock lock(Naam);
            QVERIFY(lock.claim());
            folder = QFileInfo(lock.lockFilePath()).path();
            QVERIFY(QFile::exists(lock.lockFilePath()));
        }
        qputenv("XDG_RUNTIME_DIR", oudRuntime);
        qputenv("TMPDIR", oudTmp);
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_uid, ::getuid());
        QCOMPARE(st.st_mode & 077, 0u);
        QVERIFY(folder != open.path());
    }

    void garbageOnTheSocketIsNoActivation() {
        QTemporaryDir map;
        LocalInstanceLock eerste(Naam, map.path());
        QVERIFY(eerste.claim());
        QSignalSpy spy(&eerste, &LocalInstanceLock::activationRequested);
        QLocalSocket vreemd;
        vreemd.connectToServer(eerste.socketPath());
        QVERIFY(vreemd.waitForConnected(1000));
        vreemd.write(QByteArray(200, 'x'));
        vreemd.flush();
        QTRY_COMPARE(vreemd.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(spy.count(), 0);
    }
};

QTEST_GUILESS_MAIN(LocalInstanceLockTest)
#include "LocalInstanceLockTest.moc"
