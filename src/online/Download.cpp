/*
 * Runs one GET through fetch, which records the answer's status or the client's error in the
 * outcome, and lets keeps decide by status whether the body is used. downloadHttp then writes the
 * body to a file as a whole, while downloadVersionInfo appends it to a string. saved turns true
 * only after the body has been kept.
 */
#include "online/Download.h"

#include "base/FileIO.h"

#include <chrono>

namespace rv {

namespace {

using namespace std::chrono_literals;

// The answer to one GET, or the outcome of no answer.
Result<HttpResponse> fetch(HttpClient &http, const std::string &url, DownloadOutcome &out,
                           const std::atomic<bool> *abandon) {
    Result<HttpResponse> r =
        http.get({.url = url, .connectTimeout = 5s, .totalTimeout = 30s, .followRedirects = true, .abandon = abandon});
    // With no answer, the status becomes NoAnswerStatus and the client's error is kept. The failed
    // Result still goes back, so callers stop on it.
    if (!r) {
        out.status = NoAnswerStatus;
        out.error = r.error();
    } else {
        out.status = r->status;
    }
    return r;
}

bool keeps(int status) {
    return status >= 100 && status <= 299;
}

} // namespace

DownloadOutcome downloadHttp(HttpClient &http, const std::string &url, const std::string &targetFile,
                             const std::atomic<bool> *abandon) {
    DownloadOutcome out;
    Result<HttpResponse> r = fetch(http, url, out, abandon);
    // A rejected status such as 404 returns with saved false and no error set.
    if (!r || !keeps(out.status)) return out;
    const Status written = writeFileAtomically(targetFile, r->body);
    if (!written) {
        out.error = written.error();
        return out;
    }
    out.saved = true;
    return out;
}

DownloadOutcome downloadVersionInfo(HttpClient &http, const std::string &url, std::string &stream,
                                    const std::atomic<bool> *abandon) {
    DownloadOutcome out;
    Result<HttpResponse> r = fetch(http, url, out, abandon);
    if (!r || !keeps(out.status)) return out;
    // Appends without clearing, so text already in stream stays in front.
    stream += r->body;
    out.saved = true;
    return out;
}

} // namespace rv
