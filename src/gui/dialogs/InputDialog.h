#pragma once

#include "gui/dialogs/InputHooks.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace rv {

class InputFields;

// The input dialog: one line of text under a message, masked for secrets.
class InputDialog : public QDialog {
    Q_OBJECT
public:
    explicit InputDialog(QWidget *parent);

    // See askInput.
    bool ask(int language, const QString &caption, const QString &message, bool masked, QString &S,
             const InputHooks &hooks);

    // OK (the button or Enter) and Cancel (the button, Esc or the close box) close the dialog between two debug
    // entries.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void debug(const char *origin, const char *message) const;

    InputHooks m_hooks;
    int m_language = 0;
    bool m_masked = false;
    QString m_message;
    QLabel *m_messageLabel;
    QLineEdit *m_inputField;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
    QToolButton *m_keyboardButton;
    InputFields *m_fields;
};

// Asks for one line of text: caption Capt, message Msg, the field starting with S and masked when Msk. True with the
// text in S after OK; false with S empty after a cancel, and also when the confirmed text is the cancel marker
// "#CANCEL#". One dialog serves every call (a nested call gets a dialog of its own); it lives as a child of
// parent's window. The field is emptied when the dialog closes.
bool askInput(QWidget *parent, int language, const QString &caption, const QString &message, bool masked, QString &S,
              const InputHooks &hooks = {});

} // namespace rv
