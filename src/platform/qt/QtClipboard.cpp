#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace rv {

void QtClipboard::setText(const std::string &text, bool secret) {
    auto *data = new QMimeData;
    data->setText(QString::fromStdString(text));
    if (secret) data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data);
}

std::string QtClipboard::text() {
    return QGuiApplication::clipboard()->text().toStdString();
}

} // namespace rv
