#pragma once

#include "base/Result.h"
#include "base/Secret.h"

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
};

struct HttpResponse {
    int status = 0;   // the HTTP status code
    std::string body; // the body as it came
};

// A blocking HTTP client. A GET that gets any answer from the server succeeds, whatever its status; it fails with
// NoConnection, TimedOut or Untrusted (a certificate that does not verify) when there is no answer, and with
// BadInput for a request that cannot be sent as given (a line break in a header, an address it does not take).
// Redirects are not followed: a request that carries a key goes to the host it names and nowhere else.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual Result<HttpResponse> get(const HttpRequest &request) = 0;
};

} // namespace rv
