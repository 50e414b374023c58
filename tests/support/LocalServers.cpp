/*
 * Provides real network endpoints for the tests. runTool drives command-line tools through
 * QProcess, and makeTestCertificates uses it with openssl to build a throwaway CA and a localhost
 * certificate. closedPort finds a loopback port with no listener. LocalServer keeps a Python
 * server process running for as long as the object lives and captures the first line it prints.
 */
#include "support/LocalServers.h"

#include "support/TempDir.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rv::test {

bool runTool(const QString &program, const QStringList &args, const QString &folder) {
    QProcess p;
    p.setWorkingDirectory(folder);
    // Stdout and stderr are merged so a failure message shows everything the tool printed; a tool
    // still running after 60 s also counts as failed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << ": "
                      << p.readAll().toStdString();
        return false;
    }
    return true;
}

bool makeTestCertificates(const QString &folder) {
    writeFile(folder.toStdString() + "/server.ext", "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                                                    "basicConstraints=CA:FALSE\n");
    const QString openssl = QStringLiteral("openssl");
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // The three openssl steps run in order and stop at the first failure: a self-signed CA, then
    // an unencrypted P-256 key and request for localhost, then that request signed by the CA,
    // valid for two days.
    return runTool(
               openssl,
               QStringList{"req", "-x509"} + ec +
                   QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Rudavadu Test CA"},
               folder) &&
           runTool(openssl,
                   QStringList{"req"} + ec +
                       QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"},
                   folder) &&
           runTool(openssl,
                   {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                    "server.pem", "-days", "2", "-extfile", "server.ext"},
                   folder);
}

int closedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zero-initialised port asks the kernel for any free port; getsockname reads back the
    // chosen number before the socket is closed.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

LocalServer::LocalServer(const QString &script, const QStringList &args) {
    // Only stderr is forwarded to the test output; stdout stays here so the port line can be read.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + args);
    // Waits until a whole line is buffered; waitForReadyRead returns false after 30 s without data
    // or once the process ends, and the line is then empty.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
    }
    m_firstLine = QByteArray(m_process.readLine()).trimmed().toStdString();
}

LocalServer::~LocalServer() {
    // The process is killed rather than asked to stop, then waited on so it is reaped before the
    // object goes away.
    m_process.kill();
    m_process.waitForFinished();
}

int LocalServer::port() const {
    // The whole line must parse as one integer; an empty line or any other text gives 0.
    return QByteArray::fromStdString(m_firstLine).toInt();
}

} // namespace rv::test
