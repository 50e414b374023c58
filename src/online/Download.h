#pragma once

#include "base/Result.h"
#include "platform/HttpClient.h"

#include <atomic>
#include <optional>
#include <string>

namespace rv {

// The status a download reports when no answer came at all (no connection, no answer in time, a certificate that
// does not verify).
inline constexpr int NoAnswerStatus = 500;

struct DownloadOutcome {
    int status = NoAnswerStatus; // the status of the last answer (redirects followed), NoAnswerStatus without one
    bool saved = false;          // the status was from 100 to 299 and the body was kept
    std::optional<Error> error;  // why there was no answer, or why a body could not be kept

    explicit operator bool() const { return saved; }
};

// One GET of url with redirects followed, at most 5 s to connect and 30 s in all; https certificates are verified
// by the client. A status from 100 to 299 keeps the body; any other keeps nothing. Setting abandon stops a request
// in flight (no answer).

// Saves the body to targetFile, replacing it whole or not at all; the file is left alone when nothing is saved.
DownloadOutcome downloadHttp(HttpClient &http, const std::string &url, const std::string &targetFile,
                             const std::atomic<bool> *abandon = nullptr);

// Appends the body to stream.
DownloadOutcome downloadVersionInfo(HttpClient &http, const std::string &url, std::string &stream,
                                    const std::atomic<bool> *abandon = nullptr);

} // namespace rv
