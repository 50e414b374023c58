/*
 * Asks for a new password twice, plus whether to save in the sealed format. ask sets the proposed
 * format without triggering its confirmation, runs exec, and fills in the password and the choice
 * only on acceptance. okClicked accepts only two equal entries of at least four characters. Both
 * fields are emptied at every opening, after a rejected entry and after closing; InputFields gives
 * them the on-screen keyboard and, on the first field, the eye button.
 */
#include "gui/dialogs/NewPasswordDialog.h"

#include "gui/dialogs/DialogFrame.h"

#include "gui/UiText.h"
#include "gui/dialogs/InputFields.h"
#include "gui/dialogs/MessageBoxes.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace rv {

NewPasswordDialog::NewPasswordDialog(QWidget *parent, int language, InputHooks hooks)
    : QDialog(parent), m_language(language), m_passwordLabel1(new QLabel(this)), m_passwordLabel2(new QLabel(this)),
      m_passwordField1(new QLineEdit(this)), m_passwordField2(new QLineEdit(this)), m_okButton(new QPushButton(this)),
      m_cancelButton(new QPushButton(this)), m_fields(new InputFields(this)), m_sealedBox(new QCheckBox(this)) {
    frameDialog(this);
    m_passwordField1->setObjectName(QStringLiteral("passwordField1"));
    m_passwordField2->setObjectName(QStringLiteral("passwordField2"));
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_sealedBox->setObjectName(QStringLiteral("sealedFormatBox"));
    // Both fields are always masked; the isMasked lambda below reports the same to InputFields.
    for (QLineEdit *edt : {m_passwordField1, m_passwordField2}) {
        edt->setEchoMode(QLineEdit::Password);
        edt->setMinimumWidth(260);
    }
    m_passwordLabel1->setBuddy(m_passwordField1);
    m_passwordLabel2->setBuddy(m_passwordField2);
    m_okButton->setDefault(true);

    m_fields->setHooks(std::move(hooks));
    const auto isMasked = [] { return true; };
    // clearOnEnter is true for both fields, so entering one in strict stealth mode starts the
    // keyboard with empty text. The caption reads the label at that moment, so it follows
    // retranslate.
    m_fields->watch(
        m_passwordField1, [this] { return uiText(m_language, Text::KeyboardPrefix) + m_passwordLabel1->text(); },
        isMasked, true);
    m_fields->watch(
        m_passwordField2, [this] { return uiText(m_language, Text::KeyboardPrefix) + m_passwordLabel2->text(); },
        isMasked, true);
    // Only the first field gets an eye button.
    m_keyboardButton = m_fields->addEyeButton(m_passwordField1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *vbox = new QVBoxLayout(this);
    vbox->setSizeConstraint(QLayout::SetFixedSize);
    vbox->addWidget(m_passwordLabel1);
    vbox->addWidget(m_passwordField1);
    vbox->addSpacing(6);
    vbox->addWidget(m_passwordLabel2);
    vbox->addWidget(m_passwordField2);
    vbox->addSpacing(6);
    vbox->addWidget(m_sealedBox);
    vbox->addSpacing(6);
    vbox->addLayout(buttons);
    setTabOrder(m_passwordField1, m_passwordField2);
    setTabOrder(m_passwordField2, m_sealedBox);
    setTabOrder(m_sealedBox, m_okButton);
    setTabOrder(m_okButton, m_cancelButton);

    connect(m_okButton, &QPushButton::clicked, this, &NewPasswordDialog::okClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_sealedBox, &QCheckBox::toggled, this, &NewPasswordDialog::sealedToggled);
    // retranslate sets every visible text, so the constructor sets none of them itself.
    retranslate(language);
}

void NewPasswordDialog::retranslate(int language) {
    // Stored for the captions, messages and confirmation texts built later.
    m_language = language;
    setWindowTitle(uiText(language, Text::NewPasswordCaption));
    m_passwordLabel1->setText(uiText(language, Text::EnterPassword));
    m_passwordLabel2->setText(uiText(language, Text::EnterPasswordAgain));
    m_okButton->setText(uiText(language, Text::EditorOk));
    m_cancelButton->setText(uiText(language, Text::EditorCancel));
    m_sealedBox->setText(uiText(language, Text::SealedFormatOption));
}

void NewPasswordDialog::setHooks(InputHooks hooks) {
    m_fields->setHooks(std::move(hooks));
}

NewPassword NewPasswordDialog::ask(bool sealedProposed) {
    m_sealedProposed = sealedProposed;
    {
        // Blocked so that setting the proposal does not run sealedToggled and ask for
        // confirmation.
        const QSignalBlocker quiet(m_sealedBox);
        m_sealedBox->setChecked(sealedProposed);
    }
    NewPassword out;
    if (exec() == QDialog::Accepted) {
        // Only field 1 is read, because okClicked accepts only when both fields agree; toStdString
        // gives UTF-8 bytes.
        out.password = Secret(m_passwordField1->text().toStdString());
        out.sealed = m_sealedBox->isChecked();
    }
    // Emptied on both outcomes, so no password stays in the widgets between openings.
    clearFields();
    return out;
}

void NewPasswordDialog::sealedToggled(bool checked) {
    // Only unticking counts, and only when the caller proposed the sealed format for this ask.
    if (checked || !m_sealedProposed) return;
    // A sealed vault saved in the compatible format can be read without the password: only on a clear "Yes".
    if (askConfirmation(this, m_language, uiText(m_language, Text::ConfirmationCaption),
                        uiText(m_language, Text::CompatibleFormatQuestion)))
        return;
    // Ticked again after any answer other than Yes; blocked so this change emits no second toggled
    // signal.
    const QSignalBlocker quiet(m_sealedBox);
    m_sealedBox->setChecked(true);
}

void NewPasswordDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A window system's show (after minimising) is no new opening.
    if (event->spontaneous()) return;
    // Cleared before opened, so in strict mode the keyboard starts empty.
    clearFields();
    m_fields->opened(m_passwordField1);
}

void NewPasswordDialog::okClicked() {
    const QString password = m_passwordField1->text();
    std::optional<Text> error;
    if (password != m_passwordField2->text())
        error = Text::PasswordsDiffer;
    else if (password.toUcs4().size() < 4) // characters, not UTF-16 units
        error = Text::PasswordTooShort;
    if (!error) {
        accept();
        return;
    }
    showMessage(this, uiText(m_language, *error));
    // After an error both fields are emptied and the first takes the focus, so both passwords must
    // be typed again.
    clearFields();
    m_passwordField1->setFocus();
}

// setText, unlike clear(), also drops the undo history.
void NewPasswordDialog::clearFields() {
    m_passwordField1->setText(QString());
    m_passwordField2->setText(QString());
}

} // namespace rv
