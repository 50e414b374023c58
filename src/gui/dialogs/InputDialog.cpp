/*
 * A reusable modal dialog that asks for one line of text. askInput keeps one shared InputDialog
 * and reparents it to the caller's window. ask fills in the label, buttons and echo mode, runs
 * exec and hands the text back through S, emptying the field afterwards. InputFields supplies the
 * eye button and the on-screen keyboard, whose caption is built from the current message.
 */
#include "gui/dialogs/InputDialog.h"

#include "gui/dialogs/DialogFrame.h"

#include "gui/UiText.h"
#include "gui/dialogs/InputFields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace rv {
namespace {

// The result text of a cancel.
constexpr QLatin1StringView kCancel("#CANCEL#");

} // namespace

InputDialog::InputDialog(QWidget *parent)
    : QDialog(parent), m_messageLabel(new QLabel(this)), m_inputField(new QLineEdit(this)),
      m_okButton(new QPushButton(this)), m_cancelButton(new QPushButton(this)), m_fields(new InputFields(this)) {
    // frameDialog comes first, so the window flags and the placing filter are in place before any
    // show.
    frameDialog(this);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_inputField->setObjectName(QStringLiteral("inputField"));
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_inputField->setMinimumWidth(300);
    m_messageLabel->setBuddy(m_inputField);
    m_okButton->setDefault(true);

    // The keyboard caption is read when the keyboard opens, so it shows the message of the current
    // ask. clearOnEnter is false, so entering the field in strict mode keeps the proposed text.
    m_fields->watch(
        m_inputField, [this] { return uiText(m_language, Text::KeyboardPrefix) + m_message; },
        [this] { return m_masked; }, false);
    m_keyboardButton = m_fields->addEyeButton(m_inputField);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *vbox = new QVBoxLayout(this);
    // The dialog takes the fixed size of its layout, so a longer message widens it for that call.
    vbox->setSizeConstraint(QLayout::SetFixedSize);
    vbox->addWidget(m_messageLabel);
    vbox->addWidget(m_inputField);
    vbox->addSpacing(6);
    vbox->addLayout(buttons);
    setTabOrder(m_inputField, m_okButton);
    setTabOrder(m_okButton, m_cancelButton);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool InputDialog::ask(int language, const QString &caption, const QString &message, bool masked, QString &S,
                      const InputHooks &hooks) {
    // Every call sets all per-call state again, because one dialog serves many calls with
    // different languages, messages and hooks.
    m_language = language;
    m_masked = masked;
    m_message = message;
    m_hooks = hooks;
    m_fields->setHooks(hooks);
    setWindowTitle(caption);
    m_messageLabel->setText(message);
    m_okButton->setText(uiText(language, Text::Ok));
    m_cancelButton->setText(uiText(language, Text::Cancel));
    m_inputField->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    m_inputField->setText(S);
    // The eye's visibility depends on both masked and the new text, so it is updated only after
    // both are set.
    m_fields->updateEyeButtons();

    const QString outcome = exec() == QDialog::Accepted ? m_inputField->text() : QString(kCancel);
    // The field is emptied at once, so the answer, possibly a secret, stays only in S.
    m_inputField->setText(QString());
    if (outcome == kCancel) {
        S.clear();
        return false;
    }
    S = outcome;
    return true;
}

void InputDialog::debug(const char *origin, const char *message) const {
    if (m_hooks.debugEntry) m_hooks.debugEntry(origin, message);
}

void InputDialog::accept() {
    debug("btnOkClick", "before Close");
    QDialog::accept();
    debug("btnOkClick", "after Close");
}

void InputDialog::reject() {
    debug("btnCancelClick", "before Close");
    QDialog::reject();
    debug("btnCancelClick", "after Close");
}

void InputDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A show from the window system, such as restoring after minimising, is not a new opening.
    if (event->spontaneous()) return;
    // opened counts as entering the field, which in strict stealth mode opens the keyboard;
    // selectAll lets typing replace the proposed text.
    m_fields->opened(m_inputField);
    m_inputField->selectAll();
}

bool askInput(QWidget *parent, int language, const QString &caption, const QString &message, bool masked, QString &S,
              const InputHooks &hooks) {
    // The QPointer turns null when the window that owns the dialog destroys it, and the next call
    // then creates a new one.
    static QPointer<InputDialog> inputDialog;
    QWidget *window = parent ? parent->window() : nullptr;
    // Without a window, or while the shared dialog is already open (a call made from inside it), a
    // dialog on the stack serves this call alone.
    if (!window || (inputDialog && inputDialog->isVisible())) {
        InputDialog own(window);
        return own.ask(language, caption, message, masked, S, hooks);
    }
    if (!inputDialog)
        inputDialog = new InputDialog(window);
    else if (inputDialog->parentWidget() != window)
        inputDialog->setParent(window, inputDialog->windowFlags());
    return inputDialog->ask(language, caption, message, masked, S, hooks);
}

} // namespace rv
