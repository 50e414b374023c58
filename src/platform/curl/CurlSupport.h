#pragma once

#include "base/Result.h"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace rv::curl {

struct EasyDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

// libcurl's global set-up, once per process, before the first handle.
void initOnce();

// What libcurl said of a failed transfer: its error buffer, else the text of the code.
std::string errorDetail(CURLcode code, const char *message);

// The error for a failed transfer, for what HTTP and mail have in common: a time-out, a certificate that does not
// verify, an address libcurl does not take; anything else is no connection.
Error transferError(CURLcode code, const std::string &detail);

} // namespace rv::curl
