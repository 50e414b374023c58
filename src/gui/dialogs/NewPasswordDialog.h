#pragma once

#include "app/TextTable.h"
#include "base/Secret.h"
#include "gui/dialogs/InputHooks.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace rv {

class TInvoerVelden;

// The new-password dialog: the password typed twice. OK holds the dialog open, with both fields emptied, until the
// two entries are equal and at least 4 characters long.
class TfrmWachtwoord : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWachtwoord(QWidget *parent = nullptr, int VTaal = C_NL, TInvoerHulp hulp = {});

    // Opens the dialog modally: the new password after OK, empty after a cancel. No password stays in the dialog.
    Secret Vraag();

    // Every caption in the language with base VTaal.
    void UpdateTaal(int VTaal);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOKClick();
    void Leeg();

    int m_VTaal;
    QLabel *m_lblWachtwoord1;
    QLabel *m_lblWachtwoord2;
    QLineEdit *m_edtWachtwoord1;
    QLineEdit *m_edtWachtwoord2;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;
    QToolButton *m_KSpeedButton1;
    TInvoerVelden *m_velden;
};

} // namespace rv
