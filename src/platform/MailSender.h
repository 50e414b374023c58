#pragma once

#include "base/Result.h"
#include "base/Secret.h"

#include <chrono>
#include <string>

namespace rv {

// The mail server and the account a message is sent with.
struct MailServer {
    std::string host;
    int port = 25;    // 465: TLS from the first byte; any other port must offer STARTTLS
    std::string user; // empty: no authentication
    Secret password;
    std::string caBundle; // a file of CA certificates trusted for the server; empty: the sender's own choice
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{60000}; // the whole exchange, connecting included
};

struct MailAttachment {
    std::string name;  // the file name the recipient sees, without a folder
    std::string bytes; // the content as it is
};

// One message: a multipart/mixed mail with the attachment first, then the body as plain text.
struct MailMessage {
    std::string from; // a plain address, "name@example.org"
    std::string to;
    std::string subject;
    std::string body; // UTF-8 text
    MailAttachment attachment;
};

// Sends mail over SMTP, blocking until the server has taken the message or refused it. The connection is always
// encrypted before anything else is said: port 465 speaks TLS from its first byte, every other port must offer
// STARTTLS; a server that does not gets neither the login nor the message (NotEncrypted). The server's certificate
// is always verified (Untrusted). A refused login, sender or recipient fails with Refused; no server, no answer in
// time: NoConnection, TimedOut; a message that cannot be sent as given (a line break in an address or the subject):
// BadInput. The error's detail says why in a few words and never holds the password.
class MailSender {
public:
    virtual ~MailSender() = default;

    virtual Status send(const MailServer &server, const MailMessage &message) = 0;
};

} // namespace rv
