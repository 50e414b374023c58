#pragma once

#include "platform/Sleeper.h"

#include <QObject>

namespace rv {

// The waits of a login run in the desktop program: the event loop goes on while it waits, so the windows keep
// painting and the clipboard keeps serving a paste; what the user does meanwhile is kept away by a
// RunInputBlock.
class GuiSleeper : public Sleeper {
public:
    void sleep(std::chrono::milliseconds duration) override;
};

// While blocked, the program takes no input: keys, clicks, the wheel, shortcuts and closing a window are dropped,
// and so is whatever is still queued when the block is lifted. Painting, timers and the clipboard go on.
class RunInputBlock : public QObject {
    Q_OBJECT
public:
    explicit RunInputBlock(QObject *parent = nullptr) : QObject(parent) {}
    ~RunInputBlock() override;

    void setBlocked(bool blocked);
    bool blocked() const { return m_blocked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_blocked = false;
};

} // namespace rv
