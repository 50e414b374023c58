/*
 * Sends one message by first checking every server and message field, so bad input fails before
 * any handle exists. It then fills a single easy handle with the SMTP address, a recipient list, a
 * header list and a two-part MIME body, and performs it. libcurl keeps pointers to the address,
 * sender, lists, MIME tree and error buffer, so all of them are locals that outlive the perform
 * call. Failures go through the local transferError, which handles the mail-only cases before
 * falling back to curl::transferError.
 */
#include "platform/curl/CurlMailSender.h"

#include "platform/curl/CurlSupport.h"

#include <curl/curl.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string_view>

namespace rv {

namespace {

// Frees the MIME tree on every return path of send.
struct MimeDeleter {
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};
using curl::List;

// The same release-then-reset step as in the HTTP client; on false the list is unchanged and still
// owned.
bool append(List &list, const std::string &line) {
    curl_slist *grown = curl_slist_append(list.get(), line.c_str());
    if (!grown) return false;
    (void)list.release();
    list.reset(grown);
    return true;
}

bool holdsControl(std::string_view s) {
    // Bytes of 0x80 and above pass, so UTF-8 text is accepted; CR, LF and tab are all refused.
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// A plain address: one "@" with something on both sides, nothing that would end or split an address or a header.
bool isPlainAddress(std::string_view a) {
    // "a@b" passes; "@b" fails at == 0, "a@" fails at + 1 == size, "a@b@c" fails on the second
    // "@".
    const size_t at = a.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == a.size() || a.find('@', at + 1) != std::string_view::npos)
        return false;
    return !holdsControl(a) && a.find_first_of(" <>()[],;:\"\\") == std::string_view::npos;
}

// A host name or an IPv4 address; an IPv6 address in brackets or bare.
bool isHost(std::string_view h) {
    if (h.empty()) return false;
    for (const char c : h) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
        if (!ok) return false;
    }
    return true;
}

// The Date header in the form of RFC 5322, in UTC and in English whatever the locale.
std::string dateHeader() {
    // Fixed English names, so the locale that strftime would follow plays no part.
    static constexpr std::array<const char *, 7> Days{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char *, 12> Months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    char out[64];
    // The % 7 and % 12 keep both indexes inside the arrays whatever gmtime_r leaves in the fields.
    std::snprintf(out, sizeof out, "Date: %s, %02d %s %04d %02d:%02d:%02d +0000", Days[size_t(t.tm_wday) % 7],
                  t.tm_mday, Months[size_t(t.tm_mon) % 12], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return out;
}

Error transferError(CURLcode code, const char *message) {
    const std::string detail = curl::errorDetail(code, message);
    switch (code) {
    case CURLE_USE_SSL_FAILED:
        return fail(ErrorCode::NotEncrypted, "the server offers no STARTTLS");
    case CURLE_LOGIN_DENIED:
        return fail(ErrorCode::Refused, detail);
    case CURLE_SEND_ERROR:
        // libcurl reports a refused MAIL FROM or RCPT TO as a send error, naming the command.
        if (detail.starts_with("MAIL failed") || detail.starts_with("RCPT failed"))
            return fail(ErrorCode::Refused, detail);
        return fail(ErrorCode::NoConnection, detail);
    default:
        return curl::transferError(code, detail);
    }
}

} // namespace

CurlMailSender::CurlMailSender() : CurlMailSender(Options{}) {}

CurlMailSender::CurlMailSender(Options options) : m_options(std::move(options)) {
    curl::initOnce();
}

Status CurlMailSender::send(const MailServer &server, const MailMessage &message) {
    // Every check comes before the handle, so bad input never opens a connection.
    if (!isHost(server.host)) return fail(ErrorCode::BadInput, "not a host name: " + server.host);
    if (server.port < 1 || server.port > 65535) return fail(ErrorCode::BadInput, "not a port");
    if (!isPlainAddress(message.from)) return fail(ErrorCode::BadInput, "not a sender address: " + message.from);
    if (!isPlainAddress(message.to)) return fail(ErrorCode::BadInput, "not a recipient address: " + message.to);
    if (holdsControl(message.subject)) return fail(ErrorCode::BadInput, "a line break in the subject");
    if (holdsControl(server.user)) return fail(ErrorCode::BadInput, "a line break in the user name");
    const std::string &name = message.attachment.name;
    // The name becomes the filename parameter of the MIME part, and a quote, backslash or slash
    // could break out of it or name a folder.
    if (name.empty() || holdsControl(name) || name.find_first_of("\"\\/") != std::string::npos)
        return fail(ErrorCode::BadInput, "not a plain file name for the attachment");

    curl::Easy curl(curl_easy_init());
    if (!curl) return fail(ErrorCode::NoConnection, "libcurl cannot start");
    CURL *c = curl.get();

    // Port 465 is TLS from the first byte; everywhere else the session must be upgraded with STARTTLS before the
    // login, and a server that cannot do that gets nothing.
    const bool implicitTls = server.port == 465;
    const std::string host = server.host.find(':') != std::string::npos && server.host.front() != '['
                                 ? "[" + server.host + "]"
                                 : server.host;
    const std::string url =
        std::string(implicitTls ? "smtps://" : "smtp://") + host + ":" + std::to_string(server.port);

    List recipients, headers;
    // RCPT TO wants the address in angle brackets; the header lines go out in this order, Date
    // first.
    if (!append(recipients, "<" + message.to + ">") || !append(headers, dateHeader()) ||
        !append(headers, "From: " + message.from) || !append(headers, "To: " + message.to) ||
        !append(headers, "Subject: " + message.subject))
        return fail(ErrorCode::NoConnection, "out of memory");

    // Declared after the easy handle, so it is destroyed before it.
    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    if (!mime) return fail(ErrorCode::NoConnection, "out of memory");
    // Parts go out in the order they are added: the attachment first, then the text.
    curl_mimepart *file = curl_mime_addpart(mime.get());
    curl_mimepart *text = curl_mime_addpart(mime.get());
    // Each curl_mime_* call returns 0 (CURLE_OK) on success, so any non-zero result ends the chain
    // as a failure; curl_mime_data copies the bytes it is given.
    if (!file || !text || curl_mime_data(file, message.attachment.bytes.data(), message.attachment.bytes.size()) ||
        curl_mime_filename(file, name.c_str()) || curl_mime_type(file, "application/octet-stream") ||
        curl_mime_encoder(file, "base64") || curl_mime_data(text, message.body.data(), message.body.size()) ||
        curl_mime_type(text, "text/plain; charset=UTF-8") || curl_mime_encoder(text, "quoted-printable"))
        return fail(ErrorCode::NoConnection, "the message cannot be built");

    char errorText[CURL_ERROR_SIZE] = {};
    const std::string caBundle = !server.caBundle.empty() ? server.caBundle : m_options.caBundle;
    const std::string from = "<" + message.from + ">";
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, caBundle.c_str());
    if (!server.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, server.user.c_str());
        // Without a user name no login is attempted, and the password is never handed to libcurl.
        curl_easy_setopt(c, CURLOPT_PASSWORD, server.password.reveal().c_str());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    // With a MIME post, libcurl sends this list as the mail's own headers.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(server.connectTimeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(server.totalTimeout.count()));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(c);
    // The local transferError, not curl::transferError, so that STARTTLS, login and MAIL/RCPT
    // refusals get their own codes.
    if (code != CURLE_OK) return transferError(code, errorText);
    return success();
}

} // namespace rv
