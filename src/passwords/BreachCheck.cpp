/*
 * Checks the address, the key and the host in that order, and the first check that fails names the
 * failure without anything being sent. Otherwise it builds the GET, sends it through the client
 * and turns the answer or the client error into a verdict. Verdicts are kept as the tags "0", "1:"
 * plus the JSON answer, or "2", and the last two functions read a tag back into a state and that
 * JSON.
 */
#include "passwords/BreachCheck.h"

#include "base/Version.h"

namespace rv {

namespace {

// Only the ASCII ranges count, so any byte of a non-ASCII character fails every check built on
// this.
bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// An address is at most 254 characters long (RFC 5321); a longer one is not asked about rather than cut short.
constexpr size_t MaxAddressLength = 254;

// A host name or address with an optional port: letters, digits, "-", ".", ":" and the brackets of an IPv6
// address. Nothing that could end the host part of the address ("/", "?", "#", "@") or hold a blank.
bool isHost(std::string_view host) {
    // 255 characters is the upper bound, and an empty host fails.
    if (host.empty() || host.size() > 255) return false;
    for (const char c : host) {
        if (!isAsciiLetterOrDigit(c) && c != '-' && c != '.' && c != ':' && c != '[' && c != ']') return false;
    }
    return true;
}

// state keeps its default NotTested, so a verdict built here always pairs NotTested with a
// failure.
BreachVerdict notTested(BreachFailure why, int status = 0, std::string detail = {}) {
    BreachVerdict v;
    v.failure = why;
    v.httpStatus = status;
    v.detail = std::move(detail);
    return v;
}

} // namespace

// An empty s passes, so isValidEmail tests both parts for emptiness and length itself.
bool checkAllowed(std::string_view s) {
    for (const char c : s) {
        if (!isAsciiLetterOrDigit(c) && c != '-' && c != '.' && c != '_') return false;
    }
    return true;
}

bool isValidEmail(std::string_view s) {
    const size_t at = s.find('@');
    if (at == std::string_view::npos) return false;
    const std::string_view local = s.substr(0, at), domain = s.substr(at + 1);
    // The domain needs at least 5 characters: "a.bc" fails.
    if (local.empty() || domain.size() <= 4) return false;
    const size_t dot = domain.find('.');
    // For "ab.cd", dot is 2 and 3 <= 3 passes. For "abcd.e", dot is 4 and 5 > 4 fails. Only the
    // first dot is tested, and a second "@" lands in the domain and fails checkAllowed.
    if (dot == std::string_view::npos || dot + 1 > domain.size() - 2) return false; // 1-based position <= length - 2
    return checkAllowed(local) && checkAllowed(domain);
}

std::string breachUserAgent() {
    return "Rudavadu/" + currentVersion();
}

BreachQuery breachQuery(std::string_view email, std::string_view host, const Secret &apiKey) {
    // The length limit is applied after the form check, so an over-long valid address still
    // reports InvalidAddress.
    if (!isValidEmail(email) || email.size() > MaxAddressLength) return {std::nullopt, BreachFailure::InvalidAddress};
    if (apiKey.empty()) return {std::nullopt, BreachFailure::NoApiKey};
    if (!isHost(host)) return {std::nullopt, BreachFailure::InvalidHost};
    HttpRequest request;
    // Address and host go into the URL as they are. Their allowed characters contain none of "/",
    // "?" or "#".
    request.url =
        "https://" + std::string(host) + "/api/v3/breachedaccount/" + std::string(email) + "?truncateResponse=false";
    request.headers.push_back({"hibp-api-key", apiKey});
    request.headers.push_back({"User-Agent", Secret(breachUserAgent())});
    return {std::move(request), BreachFailure::None};
}

BreachVerdict judgeBreachAnswer(const Result<HttpResponse> &answer) {
    // Any client error other than TimedOut or Untrusted counts as NoConnection, and the client's
    // detail text is kept in each case.
    if (!answer) {
        const Error &e = answer.error();
        switch (e.code) {
        case ErrorCode::TimedOut:
            return notTested(BreachFailure::TimedOut, 0, e.detail);
        case ErrorCode::Untrusted:
            return notTested(BreachFailure::Untrusted, 0, e.detail);
        default:
            return notTested(BreachFailure::NoConnection, 0, e.detail);
        }
    }
    const int status = answer->status;
    switch (status) {
    case 200: {
        BreachVerdict v;
        v.state = BreachState::Found;
        v.httpStatus = status;
        v.response = answer->body;
        return v;
    }
    case 404: {
        BreachVerdict v;
        v.state = BreachState::NotFound;
        v.httpStatus = status;
        return v;
    }
    case 401:
        return notTested(BreachFailure::Unauthorized, status);
    case 403:
        return notTested(BreachFailure::Forbidden, status);
    case 429:
        return notTested(BreachFailure::RateLimited, status);
    default:
        // For example, 503 gives ServiceError, while 302 or 400 gives UnexpectedStatus.
        return notTested(status >= 500 && status <= 599 ? BreachFailure::ServiceError : BreachFailure::UnexpectedStatus,
                         status);
    }
}

BreachVerdict checkBreach(HttpClient &client, std::string_view email, std::string_view host, const Secret &apiKey) {
    const BreachQuery query = breachQuery(email, host, apiKey);
    // Nothing was sent, so httpStatus stays 0.
    if (!query.request) return notTested(query.failure);
    return judgeBreachAnswer(client.get(*query.request));
}

std::string breachTag(const BreachVerdict &verdict) {
    switch (verdict.state) {
    case BreachState::NotFound:
        return "0";
    case BreachState::Found:
        return "1:" + verdict.response;
    case BreachState::NotTested:
        break;
    }
    // NotTested, and any state value not listed, gives "2".
    return "2";
}

BreachState breachStateOfTag(std::string_view tag) {
    // Only the first character counts: "0abc" reads as NotFound, and an empty tag as NotTested.
    if (tag.starts_with('0')) return BreachState::NotFound;
    if (tag.starts_with('1')) return BreachState::Found;
    return BreachState::NotTested;
}

std::string_view breachResponseOfTag(std::string_view tag) {
    if (breachStateOfTag(tag) != BreachState::Found) return {};
    tag.remove_prefix(1);
    // The colon is optional, so "1" alone gives an empty answer and "1:[...]" gives "[...]".
    if (tag.starts_with(':')) tag.remove_prefix(1);
    return tag;
}

} // namespace rv
