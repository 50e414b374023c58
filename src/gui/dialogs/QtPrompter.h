#pragma once

#include "app/Diagnostics.h"
#include "app/Prompter.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace rv {

class TfrmWachtwoord;

// The Prompter of the real windows: message boxes, the input dialog, the new-password dialog and the file dialogs
// for vault files, all modal on top of the main window and in the current language.
class QtPrompter : public Prompter {
public:
    QtPrompter(QWidget *venster, const int &VTaal, TfrmWachtwoord &frmWachtwoord, TDiagnostiek &diag);

    void tell(const std::string &tekst) override;
    bool confirm(const std::string &caption, const std::string &vraag) override;
    std::optional<std::string> askText(const std::string &caption, const std::string &prompt,
                                       const std::string &start) override;
    Secret askSecret(const std::string &caption, const std::string &prompt) override;
    Secret askNewPassword() override;
    std::optional<std::string> chooseSaveFile(const std::string &map, const std::string &naam) override;
    std::optional<std::string> chooseOpenFile(const std::string &map, const std::string &naam) override;
    std::optional<QDate> chooseDate(const QDate &start) override;

private:
    std::optional<std::string> kiesBestand(bool bewaren, const std::string &map, const std::string &naam);
    bool invoer(const std::string &caption, const std::string &prompt, bool masker, QString &S);

    QPointer<QWidget> m_venster;
    const int &m_VTaal;
    TfrmWachtwoord &m_frmWachtwoord;
    TDiagnostiek &m_diag;
};

} // namespace rv
