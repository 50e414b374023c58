#pragma once

#include "base/Result.h"
#include "base/Secret.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace rv {

// One request header. The value is a Secret because some headers carry keys; it never reaches a log.
struct HttpHeader {
    std::string name;
    Secret value;
};

struct HttpRequest {
    std::string url; // http:// or https://
    std::vector<HttpHeader> headers;
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{30000}; // the whole exchange, connecting included
    // Follow up to ten redirects (http and https only) and answer with the last response. A request that follows
    // redirects carries no headers: its headers could reach a host it does not name.
    bool followRedirects = false;
    std::string userAgent; // empty: none sent
    bool noCache = false;  // ask every cache on the way for a fresh copy
    // Set while the request runs: the client gives up soon after (NoConnection), so that a request on another
    // thread need not be waited out.
    const std::atomic<bool> *abandon = nullptr;
    std::string caBundle; // a file of trusted CA certificates for this request; empty: the client's own choice
};

struct HttpResponse {
    int status = 0;   // the HTTP status code
    std::string body; // the body as it came
};

// A blocking HTTP client. A GET that gets any answer from the server succeeds, whatever its status; it fails with
// NoConnection, TimedOut or Untrusted (a certificate that does not verify) when there is no answer, and with
// BadInput for a request that cannot be sent as given (a line break in a header, an address it does not take).
// Redirects are followed only on request, and never for a request with headers: a request that carries a key goes
// to the host it names and nowhere else.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual Result<HttpResponse> get(const HttpRequest &request) = 0;
};

} // namespace rv
