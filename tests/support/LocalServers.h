#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace rv::test {

// Runs a tool in a folder and waits for it; a failure or a non-zero exit is a test failure with the tool's output.
bool runTool(const QString &program, const QStringList &args, const QString &folder);

// Makes, in folder, a CA of our own ("ca.pem", "ca.key") and a server certificate from it for localhost and
// 127.0.0.1 ("server.pem", "server.key").
bool makeTestCertificates(const QString &folder);

// A local port on which nothing listens: bound once and let go.
int closedPort();

// Starts one of the test servers (a Python script) and reads the first line it prints, its port(s). The line is
// empty when the server did not come up within 30 s.
class LocalServer {
public:
    LocalServer(const QString &script, const QStringList &args);
    ~LocalServer();
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;

    const std::string &firstLine() const { return m_firstLine; }
    int port() const; // the first line as a port; 0 when the server did not start

private:
    QProcess m_process;
    std::string m_firstLine;
};

} // namespace rv::test
