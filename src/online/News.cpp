#include "online/News.h"

#include "base/Encoding.h"
#include "online/Download.h"

namespace rv {

namespace {

// The file's lines as one text with "\n" line ends; a line that is not UTF-8 is read as Windows-1252.
std::string normalised(std::string raw) {
    makeUtf8(raw);
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r') {
            out += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else {
            out += raw[i];
        }
    }
    return out;
}

} // namespace

std::string newsPath(bool dutch) {
    return dutch ? "/wp-content/uploads/rudavadu/versie.info.nl.txt"
                 : "/wp-content/uploads/rudavadu/versie.info.uk.txt";
}

News fetchNews(HttpClient &http, const std::string &host, bool dutch, const std::atomic<bool> *abandon) {
    News news;
    for (const char *scheme : {"http://", "https://"}) {
        if (abandon && abandon->load()) break;
        news.overHttps = std::string_view(scheme) == "https://";
        std::string body;
        if (downloadVersionInfo(http, scheme + host + newsPath(dutch), body, abandon)) {
            news.text = normalised(std::move(body));
            break;
        }
    }
    return news;
}

} // namespace rv
