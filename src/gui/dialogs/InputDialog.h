#pragma once

#include "gui/dialogs/InputHooks.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace rv {

class TInvoerVelden;

// The input dialog: one line of text under a message, masked for secrets.
class TfrmInput : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInput(QWidget *parent);

    // See InputForm.
    bool Vraag(int VTaal, const QString &Capt, const QString &Msg, bool Msk, QString &S, const TInvoerHulp &hulp);

    // OK (the button or Enter) and Cancel (the button, Esc or the close box) close the dialog between two debug
    // entries.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void debug(const char *Pr, const char *Msg) const;

    TInvoerHulp m_hulp;
    int m_VTaal = 0;
    bool m_Msk = false;
    QString m_Msg;
    QLabel *m_lblMsg;
    QLineEdit *m_edtInput;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;
    QToolButton *m_KSpeedButton1;
    TInvoerVelden *m_velden;
};

// Asks for one line of text: caption Capt, message Msg, the field starting with S and masked when Msk. True with the
// text in S after OK; false with S empty after a cancel, and also when the confirmed text is the cancel marker
// "#CANCEL#". One dialog serves every call (a nested call gets a dialog of its own); it lives as a child of
// parent's window. The field is emptied when the dialog closes.
bool InputForm(QWidget *parent, int VTaal, const QString &Capt, const QString &Msg, bool Msk, QString &S,
               const TInvoerHulp &hulp = {});

} // namespace rv
