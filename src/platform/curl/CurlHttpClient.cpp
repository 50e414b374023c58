/*
 * Implements a blocking GET by checking the request, building a libcurl header list and setting up
 * one fresh easy handle per call. Body chunks pass through collect into a Body capped at
 * maxBodySize, and progress polls the optional abandon flag while the transfer runs. A body over
 * the cap fails with BadInput. Any other failure is turned into an error code by
 * curl::transferError, and any completed exchange is returned with its status.
 */
#include "platform/curl/CurlHttpClient.h"

#include "platform/curl/CurlSupport.h"

#include <curl/curl.h>

#include <memory>

namespace rv {

namespace {

// Gathers the body; tooLarge lets get tell a size stop apart from other write errors.
struct Body {
    std::string text;
    std::size_t limit = 0;
    bool tooLarge = false;
};

size_t collect(char *data, size_t size, size_t count, void *userData) {
    auto *body = static_cast<Body *>(userData);
    const size_t n = size * count;
    // The check is strict, so a body of exactly limit bytes passes; with the default limit of
    // 8388608, holding 8388600 bytes and getting a 16-byte chunk gives 8388616 > limit and stops
    // the transfer.
    if (body->text.size() + n > body->limit) {
        body->tooLarge = true;
        return 0; // ends the transfer with CURLE_WRITE_ERROR
    }
    body->text.append(data, n);
    return n;
}

// libcurl calls this only when CURLOPT_NOPROGRESS is 0, which get sets only when an abandon flag
// is given; the flag is set from another thread, hence the atomic load.
int progress(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto *abandon = static_cast<const std::atomic<bool> *>(userData);
    return abandon->load() ? 1 : 0; // non-zero ends the transfer with CURLE_ABORTED_BY_CALLBACK
}

bool holdsLineBreak(const std::string &s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

} // namespace

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options) : m_options(std::move(options)) {
    curl::initOnce();
}

Result<HttpResponse> CurlHttpClient::get(const HttpRequest &request) {
    // These checks come before anything is built, so a request with a line break never reaches
    // libcurl.
    if (holdsLineBreak(request.url)) return fail(ErrorCode::BadInput, "a line break in the address");
    if (request.followRedirects && !request.headers.empty())
        return fail(ErrorCode::BadInput, "headers on a request that follows redirects");
    if (holdsLineBreak(request.userAgent)) return fail(ErrorCode::BadInput, "a line break in the user agent");
    curl::List headers;
    // A copy, so the no-cache headers are added without changing the caller's request.
    std::vector<HttpHeader> all = request.headers;
    if (request.noCache) {
        all.push_back({"Cache-Control", Secret(std::string("no-cache"))});
        all.push_back({"Pragma", Secret(std::string("no-cache"))});
    }
    for (const HttpHeader &h : all) {
        // A colon in the name or an empty name would change where the "name: value" line splits.
        if (h.name.empty() || holdsLineBreak(h.name) || h.name.find(':') != std::string::npos ||
            holdsLineBreak(h.value.reveal()))
            return fail(ErrorCode::BadInput, "header " + h.name + ": not a single line");
        Secret line(h.name + ": " + h.value.reveal());
        curl_slist *grown = curl_slist_append(headers.get(), line.reveal().c_str());
        if (!grown) return fail(ErrorCode::NoConnection, "out of memory");
        (void)headers.release();
        headers.reset(grown);
    }

    curl::Easy curl(curl_easy_init());
    if (!curl) return fail(ErrorCode::NoConnection, "libcurl cannot start");
    CURL *c = curl.get();
    Body body;
    body.limit = m_options.maxBodySize;
    // Zeroed, so errorDetail finds an empty text when libcurl wrote nothing into it.
    char message[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    // An address with any other scheme fails with CURLE_UNSUPPORTED_PROTOCOL, which becomes
    // BadInput.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (!request.userAgent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());
    // Keeps libcurl from using signals for its timeouts, which a multithreaded program cannot
    // share.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 makes libcurl check that the certificate names the host.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // The request's bundle wins over the client's; when both are empty, libcurl keeps its own
    // default.
    const std::string &caBundle = !request.caBundle.empty() ? request.caBundle : m_options.caBundle;
    if (!caBundle.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, caBundle.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // An empty text offers every encoding this libcurl can decode, and collect receives the
    // decoded body.
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, ""); // whatever this libcurl decodes
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
    if (request.abandon) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &progress);
        // libcurl takes the data as void *; progress only reads through it.
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(request.abandon));
    }

    const CURLcode code = curl_easy_perform(c);
    // Checked before code, because a size stop comes back as CURLE_WRITE_ERROR and would otherwise
    // be reported as NoConnection.
    if (body.tooLarge) return fail(ErrorCode::BadInput, "the answer is longer than " + std::to_string(body.limit));
    if (code != CURLE_OK) return curl::transferError(code, curl::errorDetail(code, message));

    long status = 0;
    // After redirects, this is the status of the last response received.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    return HttpResponse{static_cast<int>(status), std::move(body.text)};
}

} // namespace rv
