/*
 * Wraps QMessageBox for plain notices and Yes/No questions, giving each box the program's dialog
 * frame before running it modally.
 */
#include "gui/dialogs/MessageBoxes.h"

#include "gui/dialogs/DialogFrame.h"

#include "gui/UiText.h"

#include <QMessageBox>
#include <QPushButton>

namespace rv {

void showMessage(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Rudavadu"), text, QMessageBox::Ok, parent);
    frameDialog(&box);
    box.exec();
}

bool askConfirmation(QWidget *parent, int language, const QString &caption, const QString &question) {
    QMessageBox box(QMessageBox::Question, caption, question, QMessageBox::NoButton, parent);
    frameDialog(&box);
    QPushButton *yes = box.addButton(uiText(language, Text::Yes), QMessageBox::YesRole);
    QPushButton *no = box.addButton(uiText(language, Text::No), QMessageBox::NoRole);
    box.setDefaultButton(no);
    // The escape button also answers the close box.
    box.setEscapeButton(no);
    box.exec();
    // Esc and the close box report the escape button, No, as the clicked button, so only a press
    // on Yes gives true.
    return box.clickedButton() == yes;
}

} // namespace rv
