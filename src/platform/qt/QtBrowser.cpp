#include "platform/qt/QtBrowser.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace rv {

Status QtBrowser::open(const std::string &address) {
    // An address that begins with "-" would be read as an option of the browser.
    if (address.empty() || address.front() == '-') return fail(ErrorCode::BadInput, "not an address");
    QStringList command = QProcess::splitCommand(QString::fromStdString(m_command ? m_command() : std::string()));
    if (!command.isEmpty()) {
        const QString program = command.takeFirst();
        command << QString::fromStdString(address);
        if (!QProcess::startDetached(program, command)) return fail(ErrorCode::FileMissing, program.toStdString());
        return success();
    }
    // The desktop opens web addresses only: a vault's address must not start a program or open a local file.
    const QUrl url = QUrl::fromUserInput(QString::fromStdString(address));
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return fail(ErrorCode::BadInput, "not a web address");
    if (!QDesktopServices::openUrl(url)) return fail(ErrorCode::FileMissing, "no web browser");
    return success();
}

} // namespace rv
