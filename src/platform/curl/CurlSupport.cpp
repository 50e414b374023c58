/*
 * Helpers shared by the HTTP client and the mail sender: libcurl's one-time global set-up, the
 * detail text of a failed transfer, and the mapping from CURLcode to ErrorCode.
 */
#include "platform/curl/CurlSupport.h"

#include <mutex>

namespace rv::curl {

void initOnce() {
    static std::once_flag once;
    // call_once runs the set-up exactly once even when clients are built on several threads at the
    // same time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string errorDetail(CURLcode code, const char *message) {
    // Callers zero the buffer first, so an empty buffer falls back to the code's text.
    return message[0] != '\0' ? std::string(message) : std::string(curl_easy_strerror(code));
}

Error transferError(CURLcode code, const std::string &detail) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return fail(ErrorCode::TimedOut, detail);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return fail(ErrorCode::Untrusted, detail);
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return fail(ErrorCode::BadInput, detail);
    // Every other code, a write-callback stop included, counts as no connection.
    default:
        return fail(ErrorCode::NoConnection, detail);
    }
}

} // namespace rv::curl
