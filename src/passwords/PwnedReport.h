#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// Drops every '"' and writes every "," as ", ".
std::string removeQuotes(std::string_view s);

// One breach of the service's answer. A field the answer does not hold (or holds as no text) is absent.
struct Breach {
    std::optional<std::string> title;
    std::optional<std::string> breachDate;
    std::optional<std::string> addedDate;    // as given, e.g. "2013-12-04T00:00:00Z"
    std::optional<std::string> modifiedDate; // as given
    std::optional<std::string> description;  // the service's HTML, as given
    std::optional<std::vector<std::string>> dataClasses;
};

struct PwnedReport {
    std::vector<Breach> breaches;
    bool readable = true; // false: the answer is not a JSON array of breaches (nothing of it is shown)
};

// The breaches of the service's answer (a JSON array of breach objects), in the answer's order.
PwnedReport parsePwned(std::string_view response);

// The service's description HTML reduced to a, b, i, em, strong and br: an a keeps only an http or https href,
// every other tag, comment or stray "<" is shown as text, and tags left open are closed at the end.
std::string sanitizeDescription(std::string_view html);

// Escapes &, <, >, " and ' for HTML text and attribute values.
std::string escapeHtml(std::string_view text);

// The report as HTML: per breach its title, breach date, added date (date only), modified date, description and
// compromised data, then the service's attribution and licence; lines end with CR alone. With wholePage, wrapped
// in a page with head and style. Every value of the answer is escaped except the description, which is
// sanitized. An empty response gives an empty text.
std::string pwnedHtml(std::string_view response, bool wholePage);

} // namespace rv
