#pragma once

#include "platform/MailSender.h"

namespace rv {

// Sends through another sender on a thread of its own while the event loop goes on: a slow mail server leaves the
// windows painted, not frozen. The call still returns only when the send has ended, and meanwhile the program
// takes no input (a busy cursor says so).
class ResponsiveMailSender : public MailSender {
public:
    explicit ResponsiveMailSender(MailSender &inner) : m_inner(inner) {}

    Status send(const MailServer &server, const MailMessage &message) override;

private:
    MailSender &m_inner;
};

} // namespace rv
