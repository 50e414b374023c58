#include "gui/protection/ResponsiveMailSender.h"

#include "gui/login/GuiSleeper.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMetaObject>

#include <thread>

namespace rv {

Status ResponsiveMailSender::send(const MailServer &server, const MailMessage &message) {
    QEventLoop loop;
    Status result = Status(fail(ErrorCode::NoConnection, "not sent"));
    RunInputBlock block;
    block.setBlocked(true);
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    std::thread worker([&] {
        result = m_inner.send(server, message);
        // Queued: the loop may not have started yet, and quit must run on its own thread.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    QApplication::restoreOverrideCursor();
    block.setBlocked(false);
    return result;
}

} // namespace rv
