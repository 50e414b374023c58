#include "gui/dialogs/MessageBoxes.h"

#include "gui/UiText.h"

#include <QMessageBox>
#include <QPushButton>

namespace rv {

void ToonBericht(QWidget *parent, const QString &tekst) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Rudavadu"), tekst, QMessageBox::Ok, parent);
    box.exec();
}

bool VraagBevestiging(QWidget *parent, int VTaal, const QString &caption, const QString &vraag) {
    QMessageBox box(QMessageBox::Question, caption, vraag, QMessageBox::NoButton, parent);
    QPushButton *ja = box.addButton(UiTekst(VTaal, 6900), QMessageBox::YesRole);
    QPushButton *nee = box.addButton(UiTekst(VTaal, 6910), QMessageBox::NoRole);
    box.setDefaultButton(nee);
    // The escape button also answers the close box.
    box.setEscapeButton(nee);
    box.exec();
    return box.clickedButton() == ja;
}

} // namespace rv
