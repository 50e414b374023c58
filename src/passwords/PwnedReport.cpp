/*
 * Parses the breach service's JSON answer into breaches and writes them as HTML lines, each
 * indented with tabs and ended by a carriage return, optionally inside a whole page. Titles, dates
 * and data classes are fully escaped. Descriptions go through sanitizeDescription instead, which
 * keeps only a, b, i, em, strong and br tags, balances them, passes character references and
 * escapes everything else. The tag and entity readers work on views and return lengths, so the
 * sanitizer can step over what they accept and escape one "<" of what they refuse.
 */
#include "passwords/PwnedReport.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <cctype>

namespace rv {

namespace {

// A missing key and a value that is not a string, such as a number, both give nothing, so the
// field's paragraph is left out.
std::optional<std::string> textOf(const QJsonObject &o, const char *key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString()) return std::nullopt;
    return v.toString().toStdString();
}

// Lowers byte by byte with std::tolower.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// The length of a character reference at s ("&amp;", "&#39;", "&#x27;"), or 0 when s does not start one.
size_t entityLength(std::string_view s) {
    // "&a;" is the shortest reference accepted.
    if (s.size() < 3 || s[0] != '&') return 0;
    size_t i = 1;
    if (s[i] == '#') {
        ++i;
        const bool hex = i < s.size() && (s[i] == 'x' || s[i] == 'X');
        if (hex) ++i;
        const size_t first = i;
        while (i < s.size() && (hex ? std::isxdigit(static_cast<unsigned char>(s[i])) != 0
                                    : std::isdigit(static_cast<unsigned char>(s[i])) != 0))
            ++i;
        // A numeric reference needs 1 to 8 digits, decimal or after "x". "&#;" and "&#x;" are
        // refused.
        if (i == first || i - first > 8) return 0;
    } else {
        const size_t first = i;
        while (i < s.size() && isNameCharacter(s[i]))
            ++i;
        // Named references are 1 to 32 letters or digits and are not checked against any list, so
        // "&foo;" passes as written.
        if (i == first || i - first > 32) return 0;
    }
    // The semicolon must follow at once: "&amp" without it gives 0, and its "&" is escaped.
    return i < s.size() && s[i] == ';' ? i + 1 : 0;
}

// Text of the description: character references pass, everything else that HTML gives a meaning is escaped.
void appendText(std::string &out, std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        // A reference is copied whole: "a &lt; b" keeps "&lt;".
        if (const size_t n = entityLength(s.substr(i))) {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        // One byte at a time, so an "&" that starts no reference becomes "&amp;".
        out += escapeHtml(s.substr(i, 1));
        ++i;
    }
}

// A tag as readTag accepted it. Only href is kept of its attributes.
struct Tag {
    bool closing = false;
    std::string name; // lower case
    std::string href; // of an <a>, as written (entities not decoded)
    bool hasHref = false;
    size_t length = 0; // from "<" to ">" inclusive
};

// The tag at s (which starts with "<"), or nothing when s does not start a well-formed tag.
std::optional<Tag> readTag(std::string_view s) {
    Tag tag;
    size_t i = 1;
    if (i < s.size() && s[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const size_t nameStart = i;
    while (i < s.size() && isNameCharacter(s[i]))
        ++i;
    // "<" followed by anything but a name character, as in "< b" or "<!--", is no tag, and the
    // caller escapes it.
    if (i == nameStart) return std::nullopt;
    tag.name = lower(s.substr(nameStart, i - nameStart));
    // Attributes: name, optionally = and a value in double quotes, single quotes or without quotes.
    for (;;) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        // Running out of text before ">" rejects the tag, so "<b" at the end is no tag.
        if (i >= s.size()) return std::nullopt;
        if (s[i] == '>') break;
        // For "/>", i moves onto the ">" so that length includes it.
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '>') {
            ++i;
            break;
        }
        const size_t attrStart = i;
        while (i < s.size() && (isNameCharacter(s[i]) || s[i] == '-' || s[i] == '_' || s[i] == ':'))
            ++i;
        // A stray quote or "=" where an attribute name should start rejects the whole tag.
        if (i == attrStart) return std::nullopt;
        const std::string attr = lower(s.substr(attrStart, i - attrStart));
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        std::string value;
        if (i < s.size() && s[i] == '=') {
            ++i;
            while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
                ++i;
            if (i >= s.size()) return std::nullopt;
            // A quoted value may hold blanks and ">". A missing closing quote rejects the tag.
            if (s[i] == '"' || s[i] == '\'') {
                const char quote = s[i];
                const size_t close = s.find(quote, i + 1);
                if (close == std::string_view::npos) return std::nullopt;
                value = std::string(s.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                const size_t start = i;
                while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '>' && s[i] != '<' &&
                       s[i] != '"' && s[i] != '\'' && s[i] != '`' && s[i] != '=')
                    ++i;
                // An empty unquoted value, as in "href=>", rejects the tag.
                if (i == start) return std::nullopt;
                value = std::string(s.substr(start, i - start));
            }
        }
        // The first href wins, and every other attribute is read only to be skipped.
        if (attr == "href" && !tag.hasHref) {
            tag.href = std::move(value);
            tag.hasHref = true;
        }
    }
    // i stands on the ">": "<b>" gives length 3.
    tag.length = i + 1;
    return tag;
}

// Only addresses that plainly begin with http:// or https:// are links; anything else ("javascript:", an encoded
// scheme, a relative address) is left out.
bool isWebAddress(std::string_view href) {
    const std::string l = lower(href);
    return l.starts_with("http://") || l.starts_with("https://");
}

// Tags written with their closers. br stands alone and is handled apart.
constexpr std::array<std::string_view, 5> PairedTags{"a", "b", "i", "em", "strong"};

bool isPaired(const std::string &name) {
    return std::find(PairedTags.begin(), PairedTags.end(), name) != PairedTags.end();
}

constexpr char Cr = '\r';

void line(std::string &out, int tabs, std::string_view text) {
    out.append(static_cast<size_t>(tabs), '\t');
    out += text;
    out += Cr;
}

// "2019-01-01T00:00:00Z" gives "2019-01-01". Without a "T", the whole value is kept.
std::string datePart(const std::string &value) {
    return value.substr(0, value.find('T'));
}

std::string joinedClasses(const std::vector<std::string> &classes) {
    std::string joined;
    for (size_t i = 0; i < classes.size(); ++i) {
        if (i > 0) joined += ',';
        joined += classes[i];
    }
    // ["Email addresses","Passwords"] becomes "Email addresses, Passwords".
    return removeQuotes(joined);
}

} // namespace

std::string removeQuotes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        if (c == '"') continue;
        out += c;
        // Every comma gets a blank after it, even one that already has one.
        if (c == ',') out += ' ';
    }
    return out;
}

// Replaces the five characters HTML gives a meaning in text and attributes, and copies every other
// byte.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

PwnedReport parsePwned(std::string_view response) {
    PwnedReport report;
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(response.data(), static_cast<qsizetype>(response.size())), &error);
    // A parse error or a top level that is not an array gives readable false and no breaches.
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        report.readable = false;
        return report;
    }
    for (const QJsonValue &entry : doc.array()) {
        // Entries that are not objects are skipped. Missing fields stay empty and their lines are
        // left out.
        if (!entry.isObject()) continue;
        const QJsonObject o = entry.toObject();
        Breach b;
        b.title = textOf(o, "Title");
        b.breachDate = textOf(o, "BreachDate");
        b.addedDate = textOf(o, "AddedDate");
        b.modifiedDate = textOf(o, "ModifiedDate");
        b.description = textOf(o, "Description");
        // An empty array still sets dataClasses, so the data line is written with nothing after
        // its label. Entries that are not strings are dropped.
        if (const QJsonValue classes = o.value(QLatin1String("DataClasses")); classes.isArray()) {
            b.dataClasses.emplace();
            for (const QJsonValue &c : classes.toArray()) {
                if (c.isString()) b.dataClasses->push_back(c.toString().toStdString());
            }
        }
        report.breaches.push_back(std::move(b));
    }
    return report;
}

std::string sanitizeDescription(std::string_view html) {
    std::string out;
    std::vector<std::string> open; // paired tags written and not yet closed
    for (size_t i = 0; i < html.size();) {
        if (html[i] != '<') {
            // Text runs up to the next "<" or to the end.
            const size_t next = std::min(html.find('<', i), html.size());
            appendText(out, html.substr(i, next - i));
            i = next;
            continue;
        }
        const std::optional<Tag> tag = readTag(html.substr(i));
        const bool allowed = tag && (isPaired(tag->name) || tag->name == "br");
        // Only the "<" is escaped, and scanning goes on at the next byte, so a refused tag such as
        // "<script>" comes out as "&lt;script&gt;".
        if (!allowed) {
            out += "&lt;";
            ++i;
            continue;
        }
        if (tag->name == "br") {
            // "<br/>", "<br class=x>" and "</br>" all become "<br>".
            out += "<br>";
        } else if (tag->closing) {
            // Closes the innermost open tag of that name and those opened inside it; a closer nothing opened is
            // dropped.
            const auto it = std::find(open.rbegin(), open.rend(), tag->name);
            if (it != open.rend()) {
                // keep is the number of entries below the match. With open holding b, i, em, the
                // closer "</i>" gives keep 1 and writes "</em></i>".
                const size_t keep = static_cast<size_t>(open.rend() - it) - 1;
                while (open.size() > keep) {
                    out += "</" + open.back() + ">";
                    open.pop_back();
                }
            }
        } else if (tag->name == "a") {
            if (tag->hasHref && isWebAddress(tag->href)) {
                out += "<a href=\"";
                // The href goes through appendText, so its quotes are escaped and its references
                // kept.
                appendText(out, tag->href);
                out += "\">";
            } else {
                // An a without a usable href is still opened, so its closer has a partner to
                // close.
                out += "<a>";
            }
            open.push_back(tag->name);
        } else {
            out += "<" + tag->name + ">";
            open.push_back(tag->name);
        }
        i += tag->length;
    }
    // Closes whatever is still open, so every tag written here ends up balanced and properly
    // nested.
    while (!open.empty()) {
        out += "</" + open.back() + ">";
        open.pop_back();
    }
    return out;
}

std::string pwnedHtml(std::string_view response, bool wholePage) {
    // An empty answer gives an empty string, without even the page frame.
    if (response.empty()) return {};
    std::string out;
    if (wholePage) {
        line(out, 0, "<html>");
        line(out, 1, "<head>");
        line(out, 2, "<title>Result Pwned</title>");
        line(out, 2, "<style>");
        line(out, 3, "body{font-family:Arial;font-size:75%;}");
        line(out, 3, "h6{font-size:75%;}");
        line(out, 2, "</style>");
        line(out, 1, "</head>");
        line(out, 1, "<body>");
    }
    // An unreadable answer gives no breach lines, but the page frame and the two notice lines are
    // still written.
    for (const Breach &b : parsePwned(response).breaches) {
        if (b.title) line(out, 2, "<p><b>Title:</b> " + escapeHtml(*b.title) + "</p>");
        if (b.breachDate) line(out, 2, "<p><b>Breach Date (Date of hack):</b> " + escapeHtml(*b.breachDate) + "</p>");
        if (b.addedDate) line(out, 2, "<p><b>Added Date:</b> " + escapeHtml(datePart(*b.addedDate)) + "</p>");
        if (b.modifiedDate) {
            // A modified date with a "T" is cut to its date. One without is shown whole under its
            // own label text.
            if (b.modifiedDate->find('T') != std::string::npos)
                line(out, 2, "<p><b>Modified Date:</b> " + escapeHtml(datePart(*b.modifiedDate)) + "</p>");
            else
                line(out, 2, "<p><b>Modiefied Date:</b> " + escapeHtml(*b.modifiedDate) + "</p>");
        }
        // The description is not escaped again, since sanitizeDescription already made it markup.
        if (b.description) line(out, 2, "<p><b>Description:</b> " + sanitizeDescription(*b.description) + "</p>");
        if (b.dataClasses)
            line(out, 2, "<p><b>Compromised data:</b> " + escapeHtml(joinedClasses(*b.dataClasses)) + "</p>");
    }
    // The two notice lines follow the breaches on every call with a non-empty answer.
    line(out, 2,
         "<p><i>The information above is provided by <a href=\"https://haveibeenpwned.com\">Have I Been Pwned</a>."
         "</i></p>");
    line(out, 2,
         "<h6>The data is licensed under the <a href=\"https://creativecommons.org/licenses/by/4.0/\">Creative Commons "
         "Attribution 4.0 International License</a>.</h6>");
    // Without wholePage, the output is a fragment of lines indented by two tabs.
    if (wholePage) {
        line(out, 1, "</body>");
        line(out, 0, "</html>");
    }
    return out;
}

} // namespace rv
