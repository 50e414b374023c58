#include "platform/keychain/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace rv {

namespace {

// QtDBus waits without a time limit for a session bus that accepts a connection but never answers (a stale socket
// of a hung daemon): that would freeze the program at its first keyring call. So before QtKeychain touches the bus,
// we ask the bus ourselves for the first step of its greeting, with a deadline.
enum class Bus { Answers, Silent, Unknown };

std::string unescapeAddressValue(const std::string &v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '%' && i + 2 < v.size()) {
            out += static_cast<char>(std::strtol(v.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += v[i];
        }
    }
    return out;
}

// Whether the unix socket answers the start of authentication before the deadline.
bool unixSocketAnswers(const std::string &name, bool abstract, std::chrono::steady_clock::time_point deadline) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0; // an abstract name starts with a NUL byte
    if (name.empty() || name.size() + offset >= sizeof(addr.sun_path)) return false;
    std::memcpy(addr.sun_path + offset, name.data(), name.size());
    const auto addrLen = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const auto waitFor = [&](short events) {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd, events, 0};
            const int n = ::poll(&p, 1, static_cast<int>(left.count()));
            if (n < 0 && errno == EINTR) continue;
            return n > 0 && (p.revents & events);
        }
    };
    bool answered = false;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), addrLen) == 0 ||
        (errno == EINPROGRESS && waitFor(POLLOUT))) {
        std::string hexUid;
        for (const char c : std::to_string(::getuid())) {
            static const char digits[] = "0123456789abcdef";
            hexUid += digits[(c >> 4) & 0xF];
            hexUid += digits[c & 0xF];
        }
        const std::string hello = std::string(1, '\0') + "AUTH EXTERNAL " + hexUid + "\r\n";
        char reply[64];
        answered = ::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(hello.size()) &&
                   waitFor(POLLIN) && ::recv(fd, reply, sizeof(reply), 0) > 0;
    }
    ::close(fd);
    return answered;
}

// The session bus that libdbus would use: the address in the environment, else the user's runtime folder.
Bus probeSessionBus(int timeoutMs) {
    std::string address;
    if (const char *env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env && *env) {
        address = env;
    } else if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat st {};
        const std::string socket = std::string(runtime) + "/bus";
        if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) address = "unix:path=" + socket;
    }
    if (address.empty()) return Bus::Unknown; // QtDBus finds nothing to connect to and says so at once

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool onlyUnix = true;
    size_t start = 0;
    while (start <= address.size()) {
        const size_t end = std::min(address.find(';', start), address.size());
        const std::string entry = address.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        if (entry.rfind("unix:", 0) != 0) {
            onlyUnix = false;
            continue;
        }
        std::string path, abstract;
        size_t k = 5;
        while (k < entry.size()) {
            const size_t comma = std::min(entry.find(',', k), entry.size());
            const std::string pair = entry.substr(k, comma - k);
            if (pair.rfind("path=", 0) == 0) path = unescapeAddressValue(pair.substr(5));
            if (pair.rfind("abstract=", 0) == 0) abstract = unescapeAddressValue(pair.substr(9));
            k = comma + 1;
        }
        if (path.empty() && abstract.empty()) {
            onlyUnix = false; // a form we do not try ourselves
            continue;
        }
        if (unixSocketAnswers(path.empty() ? abstract : path, path.empty(), deadline)) return Bus::Answers;
    }
    return onlyUnix ? Bus::Silent : Bus::Unknown;
}

struct JobOutcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString;
    QByteArray data;
};

// Runs job until it finishes or timeoutMs pass. The job deletes itself once it finishes, also after a timeout, when
// it no longer reports to us.
JobOutcome runJob(QKeychain::Job *job, int timeoutMs) {
    JobOutcome out;
    QEventLoop loop;
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never a plain file instead
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&out, &loop](QKeychain::Job *j) {
        out.finished = true;
        out.error = j->error();
        out.errorString = j->errorString();
        if (auto *r = qobject_cast<QKeychain::ReadPasswordJob *>(j)) out.data = r->binaryData();
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!out.finished) loop.exec();
    return out;
}

std::string describe(const JobOutcome &o) {
    return o.finished ? o.errorString.toStdString() : std::string("the secret store did not answer in time");
}

} // namespace

KeychainSecretStore::KeychainSecretStore(std::string service, int probeTimeoutMs, int jobTimeoutMs)
    : m_service(std::move(service)), m_probeTimeoutMs(probeTimeoutMs), m_jobTimeoutMs(jobTimeoutMs) {}

bool KeychainSecretStore::available() {
    if (m_available) return *m_available;
    if (!QCoreApplication::instance()) return false; // no event loop to run a job in (yet)
    if (probeSessionBus(m_probeTimeoutMs) == Bus::Silent) {
        m_available = false;
        return false;
    }
    auto *job = new QKeychain::ReadPasswordJob(QString::fromStdString(m_service));
    job->setKey(QStringLiteral("availability-probe"));
    const JobOutcome o = runJob(job, m_probeTimeoutMs);
    // An answer about the entry, found or not, is an answer from a working store.
    m_available = o.finished && (o.error == QKeychain::NoError || o.error == QKeychain::EntryNotFound);
    return *m_available;
}

Result<Secret> KeychainSecretStore::read(const std::string &key) {
    if (!available()) return fail(ErrorCode::FileUnreadable, "no secret store");
    auto *job = new QKeychain::ReadPasswordJob(QString::fromStdString(m_service));
    job->setKey(QString::fromStdString(key));
    JobOutcome o = runJob(job, m_jobTimeoutMs);
    if (o.finished && o.error == QKeychain::EntryNotFound) return fail(ErrorCode::FileMissing, key);
    if (!o.finished || o.error != QKeychain::NoError) return fail(ErrorCode::FileUnreadable, key + ": " + describe(o));
    Secret value(std::string(o.data.constData(), static_cast<size_t>(o.data.size())));
    o.data.fill('\0'); // our copy; the job's own copy goes with the job
    return value;
}

Status KeychainSecretStore::write(const std::string &key, const Secret &value) {
    if (!available()) return fail(ErrorCode::FileUnwritable, "no secret store");
    auto *job = new QKeychain::WritePasswordJob(QString::fromStdString(m_service));
    job->setKey(QString::fromStdString(key));
    job->setBinaryData(QByteArray(value.reveal().data(), static_cast<qsizetype>(value.reveal().size())));
    const JobOutcome o = runJob(job, m_jobTimeoutMs);
    if (!o.finished || o.error != QKeychain::NoError) return fail(ErrorCode::FileUnwritable, key + ": " + describe(o));
    return success();
}

Status KeychainSecretStore::remove(const std::string &key) {
    if (!available()) return fail(ErrorCode::FileUnwritable, "no secret store");
    auto *job = new QKeychain::DeletePasswordJob(QString::fromStdString(m_service));
    job->setKey(QString::fromStdString(key));
    const JobOutcome o = runJob(job, m_jobTimeoutMs);
    if (o.finished && (o.error == QKeychain::NoError || o.error == QKeychain::EntryNotFound)) return success();
    return fail(ErrorCode::FileUnwritable, key + ": " + describe(o));
}

} // namespace rv
