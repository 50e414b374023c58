#pragma once

#include "app/Prompter.h"
#include "app/Settings.h"
#include "platform/Clock.h"
#include "platform/MailSender.h"

#include <set>
#include <string>

namespace rv {

struct SessionState;

// Mails every saved vault to the safe mailbox while the mail setting and the brute-force switch are both on, at most
// three a day, and tells the user how it went. The save itself has succeeded whatever happens here.
class SafeMailer {
public:
    // sender: none means every send fails.
    SafeMailer(Settings &inst, const SessionState &session, Prompter &prompter, Clock &clock, MailSender *sender);

    // After the vault file at path was written and passed its check.
    void mailSavedVault(const std::string &path);

private:
    void tell(Text id);
    void tellFailure(const Error &error);

    Settings &m_settings;
    const SessionState &m_session;
    Prompter &m_prompter;
    Clock &m_clock;
    MailSender *m_sender;
    std::set<std::string> m_sentNames; // the attachments the safe holds from this run
    bool m_toldNoAddresses = false;
};

} // namespace rv
