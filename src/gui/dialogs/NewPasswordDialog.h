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

class InputFields;

// The new-password dialog: the password typed twice. OK holds the dialog open, with both fields emptied, until the
// two entries are equal and at least 4 characters long.
class NewPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewPasswordDialog(QWidget *parent = nullptr, int language = C_NL, InputHooks hooks = {});

    // Opens the dialog modally: the new password after OK, empty after a cancel. No password stays in the dialog.
    Secret ask();

    // Every caption in the language with base language.
    void retranslate(int language);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void okClicked();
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
};

} // namespace rv
