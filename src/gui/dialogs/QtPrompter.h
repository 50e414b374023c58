#pragma once

#include "app/Diagnostics.h"
#include "app/Prompter.h"
#include "gui/dialogs/InputHooks.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace rv {

class NewPasswordDialog;

// The Prompter of the real windows: message boxes, the input dialog, the new-password dialog and the file dialogs
// for vault files, all modal on top of the main window and in the current language. Messages, questions and the input
// dialog asked while another modal window is open (the recorder, which stays on top) come on top of that window.
class QtPrompter : public Prompter {
public:
    QtPrompter(QWidget *window, NewPasswordDialog &newPasswordDialog);
    // The language of the questions and the debug file of the input dialog, which the application that asks the
    // questions owns.
    void attach(const int &language, Diagnostics &diag);
    // The stealth mode and the on-screen keyboard for the input dialog.
    void setInputHooks(InputHooks hooks) { m_inputHooks = std::move(hooks); }

    void tell(const std::string &text) override;
    bool confirm(const std::string &caption, const std::string &question) override;
    std::optional<std::string> askText(const std::string &caption, const std::string &prompt,
                                       const std::string &start) override;
    Secret askSecret(const std::string &caption, const std::string &prompt) override;
    std::optional<Secret> askMaskedLine(const std::string &caption, const std::string &prompt,
                                        const Secret &start) override;
    NewPassword askNewPassword(bool sealedProposed) override;
    std::optional<std::string> chooseSaveFile(const std::string &folder, const std::string &name) override;
    std::optional<std::string> chooseOpenFile(const std::string &folder, const std::string &name) override;
    std::optional<QDate> chooseDate(const QDate &start) override;
    std::optional<std::string> chooseFolder(const std::string &caption, const std::string &start) override;

private:
    std::optional<std::string> chooseFile(bool saving, const std::string &folder, const std::string &name);
    bool askLine(const std::string &caption, const std::string &prompt, bool isMasked, QString &S);
    QWidget *owner() const;

    QPointer<QWidget> m_window;
    NewPasswordDialog &m_newPasswordDialog;
    const int *m_language = nullptr;
    Diagnostics *m_diag = nullptr;
    InputHooks m_inputHooks;
};

} // namespace rv
