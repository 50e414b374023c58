#include "gui/login/GuiSleeper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace rv {

void GuiSleeper::sleep(std::chrono::milliseconds duration) {
    if (duration.count() <= 0) return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(duration);
    loop.exec();
}

RunInputBlock::~RunInputBlock() {
    if (m_blocked) QCoreApplication::instance()->removeEventFilter(this);
}

void RunInputBlock::setBlocked(bool blocked) {
    if (blocked == m_blocked) return;
    QCoreApplication *app = QCoreApplication::instance();
    if (blocked) {
        app->installEventFilter(this);
        m_blocked = true;
        return;
    }
    // Input that arrived during the run and is still queued is dropped, not delivered now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    app->removeEventFilter(this);
    m_blocked = false;
}

bool RunInputBlock::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    // Releases pass: they act only after their press, and widgets that saw the press before the run (the button
    // or the list that started it) need theirs to end in a sound state.
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace rv
