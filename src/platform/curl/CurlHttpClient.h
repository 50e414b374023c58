#pragma once

#include "platform/HttpClient.h"

#include <cstddef>
#include <string>

namespace rv {

// HttpClient through libcurl. Certificates and host names are always verified.
class CurlHttpClient : public HttpClient {
public:
    struct Options {
        std::string caBundle;               // a file of trusted CA certificates; empty: the system's own
        std::size_t maxBodySize = 8u << 20; // a longer body fails the request (BadInput)
    };

    CurlHttpClient();
    explicit CurlHttpClient(Options options);

    Result<HttpResponse> get(const HttpRequest &request) override;

private:
    Options m_options;
};

} // namespace rv
