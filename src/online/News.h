#pragma once

#include "platform/HttpClient.h"

#include <atomic>
#include <optional>
#include <string>

namespace rv {

// The news file of the maker's site that the lock panel shows, in Dutch or in English. Both lie on the one host.
std::string newsPath(bool dutch);

struct News {
    std::optional<std::string> text; // the file as UTF-8 with "\n" line ends; nothing when neither scheme gave it
    bool overHttps = false;          // http gave nothing, https was asked
};

// Fetches the news from host (a host name, optionally with ":port"): over http first, then over https when http
// gave no file. A request in flight gives up once abandon is set.
News fetchNews(HttpClient &http, const std::string &host, bool dutch, const std::atomic<bool> *abandon = nullptr);

} // namespace rv
