/*
 * Mails a freshly saved vault file to the safe mailbox and reports the result through the
 * Prompter. The checks run in order: the switches, the addresses, the daily limit, then the
 * attachment name and bytes, then the SMTP port. Only after a successful send does it record the
 * attachment name and advance the anti-spam counter in the shared Settings. m_sentNames and
 * m_toldNoAddresses last for this object's life.
 */
#include "app/SafeMailer.h"

#include "app/FileCommands.h"
#include "app/TextTable.h"
#include "base/FileIO.h"
#include "protection/SafeMail.h"

namespace rv {

SafeMailer::SafeMailer(Settings &inst, const SessionState &session, Prompter &prompter, Clock &clock,
                       MailSender *sender)
    : m_settings(inst), m_session(session), m_prompter(prompter), m_clock(clock), m_sender(sender) {}

void SafeMailer::tell(Text id) {
    m_prompter.tell(std::string(text(m_settings.language, id)));
}

// The first line is always the generic mail failure. Known network and TLS codes add a worded
// line, and any other code adds its raw detail, but only when that detail is non-empty.
void SafeMailer::tellFailure(const Error &error) {
    std::string out(text(m_settings.language, Text::MailFailed));
    const int language = m_settings.language;
    switch (error.code) {
    case ErrorCode::NotEncrypted:
        out += "\n" + std::string(text(language, Text::SafeMailNotEncrypted));
        break;
    case ErrorCode::Untrusted:
        out += "\n" + formatText(language, Text::SafeMailUntrusted, {error.detail});
        break;
    case ErrorCode::Refused:
        out += "\n" + formatText(language, Text::SafeMailRefused, {error.detail});
        break;
    case ErrorCode::NoConnection:
    // A timeout gets the same wording as no connection at all.
    case ErrorCode::TimedOut:
        out += "\n" + formatText(language, Text::SafeMailNoConnection, {error.detail});
        break;
    default:
        if (!error.detail.empty()) out += "\n" + error.detail;
        break;
    }
    m_prompter.tell(out);
}

void SafeMailer::mailSavedVault(const std::string &path) {
    const QDateTime now = m_clock.now();
    // Counts today's mails from the stored anti-spam value before any check, so the update after a
    // send starts from this count.
    const int counted = mailsCountedToday(m_settings.antiSpam, now.date());
    if (!m_settings.mailEnabled || !m_session.bruteForceSwitch) return;
    if (m_settings.safeAddress.empty() || m_settings.mailFrom.empty()) {
        // Missing addresses are told only once per SafeMailer; later saves return silently.
        if (!m_toldNoAddresses) tell(Text::SafeMailNoAddresses);
        m_toldNoAddresses = true;
        return;
    }
    if (dailyMailLimitReached(counted)) {
        // The limit stops the mail at every message level but is announced only above level 0.
        if (m_settings.messageLevel > 0) tell(Text::MailLimitReached);
        return;
    }

    // The attachment carries the vault's bytes as written, under a name the safe has not had from this run: two
    // saves in one second would give two copies of one name.
    auto name = safeCopyName(m_settings.mailFrom, now, fileNamePart(path));
    auto bytes = readWholeFile(path);
    // A missing name, a name already mailed in this run, or an unreadable file all give one
    // message. A repeated name is refused, not renamed.
    if (!name || m_sentNames.count(*name) || !bytes) {
        tell(Text::MailFileFailed);
        return;
    }
    auto port = smtpPortNumber(m_settings.smtpPort);
    if (!port) {
        tellFailure(port.error());
        return;
    }
    // The SMTP password notice, when there is one, comes before the send.
    if (const auto notice = smtpPasswordNotice(m_settings)) m_prompter.tell(*notice);

    MailServer server{.host = m_settings.smtpHost,
                      .port = *port,
                      .user = m_settings.smtpUser,
                      .password = m_settings.smtpPassword,
                      .caBundle = m_settings.caBundle};
    const MailMessage message{.from = m_settings.mailFrom,
                              .to = m_settings.safeAddress,
                              .subject = std::string(SafeMailSubject),
                              .body = safeMailBody(now),
                              .attachment = {*name, std::move(bytes.value())}};
    // Without a sender the send fails as NoConnection, so the user sees the connection wording.
    const Status sent = m_sender ? m_sender->send(server, message) : Status(fail(ErrorCode::NoConnection, "no sender"));
    if (!sent) {
        // A failed send does not count against the limit.
        tellFailure(sent.error());
        return;
    }
    // Reached only after a successful send: the name becomes taken, and the stored counter is
    // advanced from the count read at the start.
    m_sentNames.insert(*name);
    m_settings.antiSpam = antiSpamAfterMail(counted, now.date());
    if (m_settings.messageLevel > 0) tell(Text::FileMailed);
}

} // namespace rv
