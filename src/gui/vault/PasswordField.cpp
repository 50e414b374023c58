#include "gui/vault/PasswordField.h"

#include <QClipboard>
#include <QGuiApplication>

namespace rv {

PasswordField::PasswordField(QWidget *parent) : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
    setDragEnabled(false); // a drag would carry the text to another program as well
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection())
        connect(clipboard, &QClipboard::selectionChanged, this, &PasswordField::takeSelectionBack);
}

void PasswordField::takeSelectionBack() {
    // The line edit sets the selection and the signal comes at once, before any other program can ask for it.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!hasSelectedText() || !clipboard->ownsSelection()) return;
    if (clipboard->text(QClipboard::Selection) != selectedText()) return;
    clipboard->clear(QClipboard::Selection);
}

} // namespace rv
