#pragma once

#include "platform/InstanceLock.h"

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace rv {

// The instance lock on one machine: a lock file "<folder>/<name>-<uid>.lock" (a lock left by a crashed process is
// recognised by its PID) and, while the lock is held, a local socket "<folder>/<name>-<uid>.socket" on which a
// later instance asks for activation.
class LocalInstanceLock : public QObject, public InstanceLock {
    Q_OBJECT
public:
    // folder empty: the user's runtime folder, or the temporary folder when there is none.
    explicit LocalInstanceLock(const QString &name, const QString &folder = {}, QObject *parent = nullptr);
    ~LocalInstanceLock() override;

    bool claim() override;
    // Blocks for at most a few seconds.
    bool activateRunning() override;

    QString lockFilePath() const { return m_base + QStringLiteral(".lock"); }
    QString socketPath() const { return m_base + QStringLiteral(".socket"); }

signals:
    // Another instance asked us to show our window.
    void activationRequested();

private:
    void onNewConnection();

    QString m_base;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server;
};

} // namespace rv
