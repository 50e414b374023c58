#pragma once

#include "base/Secret.h"
#include "platform/HttpClient.h"

#include <optional>
#include <string>
#include <string_view>

namespace rv {

// The public breach service.
inline constexpr std::string_view DefaultBreachHost = "haveibeenpwned.com";

// Whether s consists only of "-", ".", "_", digits and ASCII letters (an empty s does).
bool checkAllowed(std::string_view s);

// A plain e-mail address: a non-empty local part before the first "@", a domain of more than 4 characters whose
// first "." has at least two characters after it, both made of the characters checkAllowed lets through.
bool isValidEmail(std::string_view s);

// The state of an item's breach check, as the item's tag keeps it.
enum class BreachState {
    NotFound = 0,  // tested; the service does not know the address
    Found = 1,     // tested; the address occurs in breaches
    NotTested = 2, // never tested, reset, or the test did not give an answer
};

// Why a check ended without an answer (state NotTested).
enum class BreachFailure {
    None,
    InvalidAddress,   // not an e-mail address; nothing was asked
    NoApiKey,         // no API key is set; nothing was asked
    InvalidHost,      // the host setting is not a host name; nothing was asked
    Unauthorized,     // 401: the API key was refused
    Forbidden,        // 403: the service refused the request
    RateLimited,      // 429: too many requests; try again later
    ServiceError,     // 5xx: the service has trouble
    UnexpectedStatus, // any other status
    NoConnection,     // the service could not be reached
    TimedOut,         // the service did not answer in time
    Untrusted,        // the service's certificate is not trusted
};

struct BreachVerdict {
    BreachState state = BreachState::NotTested;
    BreachFailure failure = BreachFailure::None; // set exactly when state is NotTested
    int httpStatus = 0;                          // 0 when no answer came
    std::string response;                        // Found: the service's answer (the breaches, JSON)
    std::string detail;                          // NoConnection, TimedOut, Untrusted: what the client said
};

// The user agent the program names itself with.
std::string breachUserAgent();

// The query for email at host: GET https://HOST/api/v3/breachedaccount/ADDRESS?truncateResponse=false with the
// headers "hibp-api-key" and "User-Agent". Gives the failure instead when the address is not valid, the key is
// empty or host is not a host name (an optional ":port" is allowed).
struct BreachQuery {
    std::optional<HttpRequest> request;
    BreachFailure failure = BreachFailure::None;
};
BreachQuery breachQuery(std::string_view email, std::string_view host, const Secret &apiKey);

// The verdict on the service's answer: 200 found, 404 not found, everything else not tested and why.
BreachVerdict judgeBreachAnswer(const Result<HttpResponse> &answer);

// Asks the service about email: the query, the request through client, the verdict. Blocks until the answer.
BreachVerdict checkBreach(HttpClient &client, std::string_view email, std::string_view host, const Secret &apiKey);

// The item's tag for a verdict: "0", "1:" + the response, or "2".
std::string breachTag(const BreachVerdict &verdict);

// The state a tag stands for: by its first character "0" or "1"; anything else is not tested.
BreachState breachStateOfTag(std::string_view tag);

// The service's answer kept in a tag of state Found; empty for any other tag.
std::string_view breachResponseOfTag(std::string_view tag);

} // namespace rv
