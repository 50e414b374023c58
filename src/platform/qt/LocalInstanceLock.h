#pragma once

#include "platform/InstanceLock.h"

#include <QObject>
#include <QString>

class QLocalServer;

namespace rv {

// The instance lock on one machine: a lock file "<folder>/<name>-<uid>.lock", held with flock(2) so that the kernel
// frees it when its process ends however it ends, and, while the lock is held, a local socket
// "<folder>/<name>-<uid>.socket" on which a later instance asks for activation. What the lock file holds does not
// matter. Another instance counts as running only when its socket answers; a lock without one is stale. The folder
// must be this user's own and closed to others (mode 0700); without the runtime folder a private folder in the
// temporary folder is used.
class LocalInstanceLock : public QObject, public InstanceLock {
    Q_OBJECT
public:
    // folder empty: the user's runtime folder, or "<temporary folder>/<name>-<uid>" when there is none.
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
    bool takeLock();
    bool socketAnswers() const;

    QString m_base;
    bool m_folderSafe = false;
    int m_lockFd = -1;
    QLocalServer *m_server;
};

} // namespace rv
