#pragma once

#include "app/Prompter.h"
#include "app/TextTable.h"
#include "base/Secret.h"
#include "gui/dialogs/InputHooks.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace rv {

class InputFields;

// The new-password dialog: the password typed twice and the strong-encryption box (the sealed format). OK holds the
// dialog open, with both fields emptied, until the two entries are equal and at least 4 characters long. Unticking
// the box of a vault proposed sealed asks for confirmation; "No" ticks it again.
class NewPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewPasswordDialog(QWidget *parent = nullptr, int language = C_NL, InputHooks hooks = {});

    // Opens the dialog modally with the box ticked when sealedProposed: the new password and the box after OK, an
    // empty password after a cancel. No password stays in the dialog.
    NewPassword ask(bool sealedProposed = true);

    // Every caption in the language with base language.
    void retranslate(int language);

    // The stealth mode and the on-screen keyboard for its fields.
    void setHooks(InputHooks hooks);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void okClicked();
    void sealedToggled(bool checked);
    void clearFields();

    int m_language;
    QLabel *m_passwordLabel1;
    QLabel *m_passwordLabel2;
    QLineEdit *m_passwordField1;
    QLineEdit *m_passwordField2;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
    QToolButton *m_keyboardButton;
    InputFields *m_fields;
    QCheckBox *m_sealedBox;
    bool m_sealedProposed = true;
};

} // namespace rv
