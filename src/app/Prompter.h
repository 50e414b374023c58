#pragma once

#include "base/Secret.h"

#include <QDate>

#include <optional>
#include <string>

namespace rv {

// A new master password and the format chosen for the save.
struct NewPassword {
    Secret password; // empty when the user cancelled
    bool sealed = true;
};

// Every question the program asks the user goes through this port, so that each modal flow can be driven by
// scripted answers in tests. Texts arrive already in the current language.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A plain message with an OK button.
    virtual void tell(const std::string &text) = 0;

    // A Yes/No question with the confirmation icon; "No" is the default, and Escape or closing the box count as
    // "No". True only for "Yes".
    virtual bool confirm(const std::string &caption, const std::string &question) = 0;

    // One line of text (the input dialog). Nothing when the user cancelled.
    virtual std::optional<std::string> askText(const std::string &caption, const std::string &prompt,
                                               const std::string &start) = 0;

    // One masked line (the master password, the PIN). Empty when the user cancelled.
    virtual Secret askSecret(const std::string &caption, const std::string &prompt) = 0;

    // One masked line that starts with start (the PIN). Nothing when the user cancelled; a line confirmed empty is
    // an empty Secret.
    virtual std::optional<Secret> askMaskedLine(const std::string &caption, const std::string &prompt,
                                                const Secret &start) = 0;

    // A new master password, typed twice, and the format (the new-password dialog, its strong-encryption box ticked
    // when sealedProposed). An empty password when the user cancelled.
    virtual NewPassword askNewPassword(bool sealedProposed) = 0;

    // The save and open dialogs for vault files: start folder and proposed file name. Nothing when cancelled.
    virtual std::optional<std::string> chooseSaveFile(const std::string &folder, const std::string &name) = 0;
    virtual std::optional<std::string> chooseOpenFile(const std::string &folder, const std::string &name) = 0;

    // The calendar: a date, starting at start. Nothing when cancelled.
    virtual std::optional<QDate> chooseDate(const QDate &start) = 0;

    // The folder chooser, starting in the folder start. Nothing when cancelled.
    virtual std::optional<std::string> chooseFolder(const std::string &caption, const std::string &start) = 0;
};

} // namespace rv
