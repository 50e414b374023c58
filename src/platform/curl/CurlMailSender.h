#pragma once

#include "platform/MailSender.h"

#include <string>

namespace rv {

// MailSender through libcurl: smtps:// on port 465, smtp:// with STARTTLS required on every other port. Certificates
// and host names are always verified.
class CurlMailSender : public MailSender {
public:
    struct Options {
        std::string caBundle; // trusted CA certificates when the server names none; empty: the system's own
    };

    CurlMailSender();
    explicit CurlMailSender(Options options);

    Status send(const MailServer &server, const MailMessage &message) override;

private:
    Options m_options;
};

} // namespace rv
