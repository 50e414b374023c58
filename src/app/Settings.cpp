/*
 * Reads and writes the program's settings file as sections of Key=Value lines held in an IniFile,
 * turning each text value into a typed field of Settings with range checks and fallbacks.
 * readSettings and readWindowPlace load the whole file into an IniFile, wipe the raw text, then
 * convert keys through the as* helpers. writeSettings loads the existing file first, sets every
 * known key and writes the result atomically, so lines it does not know survive. The SMTP password
 * and the breach API key go through the secret store and a key file beside the settings file; when
 * one cannot be recovered, its stored form is kept and written back unchanged.
 */
#include "app/Settings.h"

#include "base/FileIO.h"
#include "protection/SmtpPassword.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace rv {

namespace {

// Day, month and four-digit year with dashes; asDate and iniDateText both use it, so a written
// date reads back.
constexpr const char *DateFormat = "dd-MM-yyyy";
constexpr const char *BruteForceSection = "BRUTE FORCE PROTECTION";
constexpr const char *SealedSection = "STRONG ENCRYPTION";

// The settings file: sections of Key=Value lines. Section and key names are compared without regard to case and
// blanks around names and values do not count; absent keys and empty values are alike. Of a key given twice the
// last one counts. A rewrite changes only the value lines it sets: every other line (comments, lines without
// "=", the earlier of duplicate keys, bytes after a NUL, a byte-order mark) stays exactly as it was.
class IniFile {
public:
    // Splits text at each LF into lines without their LF; a CR before an LF stays in the line text
    // and is handled by parse. For "a\nb" the lines are "a" and "b" with m_noFinalBreak true, so
    // text() gives "a\nb" back; for "a\n" there is one line and text() gives "a\n"; empty text
    // gives no lines.
    void load(std::string_view text) {
        m_lines.clear();
        m_noFinalBreak = !text.empty() && text.back() != '\n';
        size_t begin = 0;
        while (begin < text.size()) {
            const size_t end = std::min(text.find('\n', begin), text.size());
            m_lines.push_back({std::string(text.substr(begin, end - begin))});
            begin = end + 1;
        }
        if (!m_lines.empty() && m_lines[0].text.starts_with("\xEF\xBB\xBF")) m_bom = true;
        // m_sectionOf must match m_lines before any find, inSection or append call.
        indexSections();
    }

    // The last matching line in the section counts; a present key with an empty or blank value
    // reads as absent, so callers cannot tell "Key=" from no key.
    std::optional<std::string> read(std::string_view section, std::string_view key) const {
        const auto at = find(section, key);
        if (!at) return std::nullopt;
        const std::string_view v = parse(*at).value;
        if (v.empty()) return std::nullopt;
        return std::string(v);
    }

    // A line break in a value would end the line: it is left out.
    void set(std::string_view section, std::string_view key, std::string value) {
        std::erase_if(value, [](char c) { return c == '\n' || c == '\r'; });
        // An existing key is rewritten in place with the key's spelling from the file; blanks
        // around key and value are not kept.
        if (const auto at = find(section, key)) {
            Line &r = m_lines[*at];
            // What follows a CR (the CR of a CR LF line end, or text the program does not read) stays as it was.
            const size_t cr = r.text.find('\r');
            r.text = std::string(parse(*at).key) + "=" + value + (cr == std::string::npos ? "" : r.text.substr(cr));
        } else {
            // append inserts a line and shifts later indices, so the section index must be
            // rebuilt.
            append(section, std::string(key) + "=" + value);
            indexSections();
        }
    }

    void erase(std::string_view section, std::string_view key) {
        // Removes every line of the key, not only the one that counts: each erase shifts later
        // lines, so the index is rebuilt and the search starts again until none is left.
        while (const auto at = find(section, key)) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*at));
            indexSections();
        }
    }

    // Joins the lines with LF and ends with LF unless the loaded text had no final break and no
    // append has since cleared m_noFinalBreak.
    std::string text() const {
        std::string out;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            out += m_lines[i].text;
            if (i + 1 < m_lines.size() || !m_noFinalBreak) out += '\n';
        }
        return out;
    }

private:
    struct Line {
        std::string text;
    };
    // What a line says: a section header, a key with its value, or nothing the program reads.
    struct Parsed {
        enum Kind { Other, Section, Value } kind = Other;
        std::string_view section; // Section: its name
        std::string_view key, value;
    };

    // An all-blank string gives an empty view; CR counts as blank here too.
    static std::string_view trim(std::string_view s) {
        constexpr std::string_view Blanks = " \t\r\v\f";
        const size_t a = s.find_first_not_of(Blanks);
        if (a == std::string_view::npos) return {};
        return s.substr(a, s.find_last_not_of(Blanks) - a + 1);
    }

    // Differing lengths never match; bytes are compared through std::tolower as unsigned char,
    // which keeps negative chars defined.
    static bool equalNoCase(std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    }

    // After trimming, lines starting with ; or # are comments. "[ Mail ]x" gives section "Mail"
    // and ignores text after the first ], while "[Mail" with no ] is Other. " Key = a=b " gives
    // key "Key" and value "a=b", as only the first = splits; "=v" has an empty key and is Other.
    Parsed parse(size_t i) const {
        std::string_view r = m_lines[i].text;
        if (i == 0 && m_bom) r.remove_prefix(3);
        r = trim(r.substr(0, r.find('\r'))); // a CR ends what is read of a line, as it ends a line elsewhere
        Parsed d;
        if (r.empty() || r[0] == ';' || r[0] == '#') return d;
        if (r[0] == '[') {
            const size_t close = r.find(']');
            if (close == std::string_view::npos) return d;
            d.kind = Parsed::Section;
            d.section = trim(r.substr(1, close - 1));
            return d;
        }
        const size_t equals = r.find('=');
        if (equals == std::string_view::npos) return d;
        d.kind = Parsed::Value;
        d.key = trim(r.substr(0, equals));
        d.value = trim(r.substr(equals + 1));
        if (d.key.empty()) d.kind = Parsed::Other;
        return d;
    }

    // Which section each line belongs to (the index of its header line, or none before the first header).
    void indexSections() {
        // Lines before the first header get NPos, so inSection is false for them and keys there
        // are never found or set.
        m_sectionOf.assign(m_lines.size(), NPos);
        size_t current = NPos;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (parse(i).kind == Parsed::Section) current = i;
            m_sectionOf[i] = current;
        }
    }

    // Compares by header name, so two headers of the same name form one section for lookup.
    bool inSection(size_t i, std::string_view section) const {
        return m_sectionOf[i] != NPos && equalNoCase(parse(m_sectionOf[i]).section, section);
    }

    // The line of the key that counts: the last one.
    std::optional<size_t> find(std::string_view section, std::string_view key) const {
        // Scans from the end so the last duplicate wins; every step re-parses the line and its
        // header.
        for (size_t i = m_lines.size(); i-- > 0;) {
            const Parsed d = parse(i);
            if (d.kind == Parsed::Value && equalNoCase(d.key, key) && inSection(i, section)) return i;
        }
        return std::nullopt;
    }

    // A new key goes after the last line of the last section of its name that is not blank; a new section goes at
    // the end, after one blank line.
    void append(std::string_view section, std::string line) {
        std::optional<size_t> after;
        // Scanning backwards, the first line found in the section is its end; after then moves
        // back to the last non-blank line, at the latest the header itself, so trailing blank
        // lines stay after the new key. For "[A]", "x=1", "", "[B]", adding to A inserts after
        // "x=1".
        for (size_t i = m_lines.size(); i-- > 0;) {
            if (!inSection(i, section)) continue;
            if (!after) after = i;
            if (!trim(m_lines[i].text).empty()) {
                after = i;
                break;
            }
        }
        if (after) {
            m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(*after + 1), {std::move(line)});
            // When the new line became the last line it gets a final break, as an added section
            // does.
            if (*after + 2 == m_lines.size()) m_noFinalBreak = false;
            return;
        }
        // A blank separator is added only when the file is not empty and its last line is not
        // blank.
        if (!m_lines.empty() && !trim(m_lines.back().text).empty()) m_lines.push_back({});
        m_lines.push_back({"[" + std::string(section) + "]"});
        m_lines.push_back({std::move(line)});
        m_noFinalBreak = false;
    }

    // Marks lines that lie before any section header in m_sectionOf.
    static constexpr size_t NPos = static_cast<size_t>(-1);
    std::vector<Line> m_lines;
    std::vector<size_t> m_sectionOf;
    bool m_noFinalBreak = false; // the last line had no line break
    bool m_bom = false;
};

// Whole-string integer; a leading + is skipped because std::from_chars does not accept it. "+7"
// gives 7; "+", "", "7x" and values beyond long long give none.
std::optional<long long> asInteger(const std::string &t) {
    const char *begin = t.data(), *end = t.data() + t.size();
    if (begin != end && *begin == '+') ++begin;
    long long n = 0;
    const auto [p, ec] = std::from_chars(begin, end, n);
    if (ec != std::errc() || p != end || begin == end) return std::nullopt;
    return n;
}

// Values that parse but do not fit an int read as absent, as non-integers do: "3000000000" gives
// absent.
int asInt(const std::optional<std::string> &t, int absent) {
    if (!t) return absent;
    const auto n = asInteger(*t);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return absent;
    return static_cast<int>(*n);
}

// "-1", "0", any other integer (non-zero is true), True/False in any case; anything else counts as absent.
bool asBool(const std::optional<std::string> &t, bool absent) {
    if (!t) return absent;
    // Lowercased through QByteArray, so "TRUE" and "False" match; "2" is true and "yes" is absent.
    const QByteArray small = QByteArray::fromStdString(*t).toLower();
    if (small == "true") return true;
    if (small == "false") return false;
    if (const auto n = asInteger(*t)) return *n != 0;
    return absent;
}

// False only for the exact text "0"; absent is true.
bool asNonZero(const std::optional<std::string> &t) {
    return !(t && *t == "0");
}

// A text that does not parse in DateFormat, or names no real day, gives absent.
QDate asDate(const std::optional<std::string> &t, const QDate &absent) {
    if (!t) return absent;
    const QDate d = QDate::fromString(QString::fromStdString(*t), QString::fromLatin1(DateFormat));
    return d.isValid() ? d : absent;
}

std::string iniDateText(const QDate &d) {
    return d.toString(QString::fromLatin1(DateFormat)).toStdString();
}

std::string boolText(bool b) {
    return b ? "-1" : "0";
}

// keyName(0) is "Key[1]": file keys count from 1, array slots from 0.
std::string keyName(int i) {
    return "Key[" + std::to_string(i + 1) + "]";
}

// Two sizes "a,b", both positive; {0, 0} for anything else.
std::array<int, 2> asSplit(const std::optional<std::string> &t) {
    // The 100000 bound keeps both values inside int before the cast. "300,500" gives {300, 500};
    // "0,5", "300" or "a,5" give {0, 0}.
    if (!t) return {};
    const size_t comma = t->find(',');
    if (comma == std::string::npos) return {};
    const auto a = asInteger(t->substr(0, comma)), b = asInteger(t->substr(comma + 1));
    constexpr long long Largest = 100000;
    if (!a || !b || *a <= 0 || *b <= 0 || *a > Largest || *b > Largest) return {};
    return {static_cast<int>(*a), static_cast<int>(*b)};
}

std::string splitText(const std::array<int, 2> &sizes) {
    return std::to_string(sizes[0]) + "," + std::to_string(sizes[1]);
}

// Left and Top fall back to 0 one at a time, but an unusable width or height clears both, so
// kept() is false and the window takes its default size.
WindowPlace windowPlaceFrom(const IniFile &ini) {
    WindowPlace place;
    constexpr int Largest = 100000; // pixels; anything beyond is no place of a window
    const auto coordinate = [&](const char *key) {
        const int n = asInt(ini.read("WINDOW", key), 0);
        return n < -Largest || n > Largest ? 0 : n;
    };
    place.left = coordinate("Left");
    place.top = coordinate("Top");
    place.width = asInt(ini.read("WINDOW", "Width"), 0);
    place.height = asInt(ini.read("WINDOW", "Height"), 0);
    if (place.width <= 0 || place.height <= 0 || place.width > Largest || place.height > Largest)
        place.width = place.height = 0;
    place.maximised = asBool(ini.read("WINDOW", "Maximized"), false);
    place.vaultSplit = asSplit(ini.read("WINDOW", "Split"));
    place.listSplit = asSplit(ini.read("WINDOW", "ListSplit"));
    return place;
}

// Fills inst from ini. Taal, Sleep and the URL and user keys keep inst's current value when
// absent; every other field shown here is assigned its fallback. A bad value is replaced by its
// default, not clamped, except for the attempt limit.
void readSettingsFrom(const IniFile &ini, Settings &inst, const QDate &today) {
    // Only the exact text "UK" selects C_UK; any other present value selects C_NL.
    if (const auto language = ini.read("LANGUAGE", "Taal")) inst.language = *language == "UK" ? C_UK : C_NL;
    if (const auto pause = ini.read("TIME", "Sleep")) {
        bool ok = false;
        // Sleep is read as a number with a fraction and truncated: "1500.7" gives 1500. The bounds
        // keep the cast in range; NaN, infinity and text that does not parse leave the pause as it
        // was.
        const double ms = QByteArray::fromStdString(*pause).toDouble(&ok);
        if (ok && std::isfinite(ms) && ms > std::numeric_limits<int>::min() - 1.0 &&
            ms < std::numeric_limits<int>::max() + 1.0)
            inst.defaultPause = static_cast<int>(ms); // truncated
    }
    inst.groupsSorted = asBool(ini.read("GROUPS", "Sorted"), false);
    inst.itemsSorted = asBool(ini.read("ITEMS", "Sorted"), false);
    inst.expiryMessages = asBool(ini.read("DATE", "Message"), true);
    inst.autoUpdateOn = asNonZero(ini.read("UPDATE", "Auto"));
    inst.updateInterval = asInt(ini.read("UPDATE", "Interval"), 0);
    // Interval names a choice 0..3; anything else falls back to 0.
    if (inst.updateInterval < 0 || inst.updateInterval > 3) inst.updateInterval = 0;
    // Missing or unreadable dates fall back to today and tomorrow, as in defaultSettings.
    inst.lastUpdateCheck = asDate(ini.read("UPDATE", "LastDate"), today);
    inst.nextUpdateCheck = asDate(ini.read("UPDATE", "NextDate"), today.addDays(1));
    inst.workFolder = ini.read("WORKFOLDER", "Folder").value_or("");
    inst.messageLevel = asInt(ini.read("MODUS", "SMode"), 2);
    inst.pinProtect = asBool(ini.read("PROTECTION", "PinProtect"), false);
    inst.protectMinutes = asInt(ini.read("PROTECTION", "ProtectTime"), 5);
    inst.pinMinimize = asBool(ini.read("PROTECTION", "ProtectOnMinimize"), false);
    inst.keyboardSize = asInt(ini.read("STEALTH", "KeyboardSize"), 1);
    inst.stealthMode = asInt(ini.read("STEALTH", "StealthMode"), 0);
    inst.keyboardEnlarge = asNonZero(ini.read("STEALTH", "KeyboardEnlarge"));
    inst.keyboardBold = asNonZero(ini.read("STEALTH", "KeyboardBold"));
    inst.keyboardLastVisible = asNonZero(ini.read("STEALTH", "KeyboardLastVisible"));
    constexpr std::array KeyTimes{500, 750, 1000, 1250, 1500, 1750, 2000};
    inst.keyboardTime = asInt(ini.read("STEALTH", "KeyboardTime"), 1000);
    // Only the seven listed times are allowed: 900 becomes 1000.
    if (std::find(KeyTimes.begin(), KeyTimes.end(), inst.keyboardTime) == KeyTimes.end()) inst.keyboardTime = 1000;
    for (int i = 0; i < 6; ++i) {
        // An absent or empty key keeps the current shortcut of that slot.
        if (auto url = ini.read("URLKEYS", keyName(i).c_str())) inst.urlKeys[size_t(i)] = std::move(*url);
        if (auto user = ini.read("USERKEYS", keyName(i).c_str())) inst.userKeys[size_t(i)] = std::move(*user);
    }
    inst.bruteForceProtection = asBool(ini.read(BruteForceSection, "Bfp"), false);
    if (const auto count = ini.read(BruteForceSection, "BfpAantal")) {
        const auto n = asInteger(*count);
        // An integer outside 1..9 gives 9 and a non-integer gives 0: "0" or "12" read as 9, "abc"
        // as 0, "5" as 5.
        inst.attemptLimit = !n ? 0 : (*n < 1 || *n > 9) ? 9 : static_cast<int>(*n);
    } else {
        inst.attemptLimit = 0;
    }
    // Mail counts as on only while brute force protection is on.
    inst.mailEnabled = asBool(ini.read(BruteForceSection, "Mail"), false) && inst.bruteForceProtection;
    inst.smtpHost = ini.read(BruteForceSection, "SMTPHost").value_or("");
    inst.smtpPort = ini.read(BruteForceSection, "SMTPPort").value_or("25");
    inst.smtpUser = ini.read(BruteForceSection, "SMTPUser").value_or("");
    inst.safeAddress = ini.read(BruteForceSection, "SafeAddress").value_or("");
    inst.mailFrom = ini.read(BruteForceSection, "MailFrom").value_or("");
    inst.antiSpam = ini.read(BruteForceSection, "Anti-Spam").value_or("");
    inst.lastFile = ini.read("FILE", "Name").value_or("");
    // The cost of the sealed format can only be raised: a value under the default, or beyond what a file may ask
    // for, is passed over. The program never writes these keys; the user sets them.
    inst.sealedCost = defaultSealedCost();
    // Passes must exceed the default ops limit and stay within the largest one; any other value
    // leaves the default.
    if (const auto ops = asInteger(ini.read(SealedSection, "Passes").value_or("")))
        if (*ops > 0 && static_cast<uint64_t>(*ops) > inst.sealedCost.opsLimit &&
            static_cast<uint64_t>(*ops) <= largestSealedCost().opsLimit)
            inst.sealedCost.opsLimit = static_cast<uint64_t>(*ops);
    // MemoryMiB is checked against the largest limit in MiB before the shift by 20 into bytes, so
    // the shift cannot overflow; the byte value must then exceed the default limit.
    if (const auto mib = asInteger(ini.read(SealedSection, "MemoryMiB").value_or("")))
        if (*mib > 0 && static_cast<uint64_t>(*mib) <= (largestSealedCost().memLimit >> 20) &&
            (static_cast<uint64_t>(*mib) << 20) > inst.sealedCost.memLimit)
            inst.sealedCost.memLimit = static_cast<uint64_t>(*mib) << 20;
    inst.checkPwned = asBool(ini.read("PWNED", "CheckPwned"), false);
    inst.pwnedHost = ini.read("PWNED", "Host").value_or(std::string(DefaultBreachHost));
    inst.makeBackups = asBool(ini.read("BACKUP", "Auto_Backup"), false);
    inst.loginBrowser = ini.read("LOGIN", "Browser").value_or("");
    inst.onlineHost = ini.read("ONLINE", "Host").value_or(std::string(DefaultOnlineHost));
    if (inst.onlineHost.empty()) inst.onlineHost = DefaultOnlineHost;
    inst.caBundle = ini.read("ONLINE", "CaBundle").value_or("");
    // A PIN is four characters; another value is passed over.
    inst.defaultPin = ini.read("PROTECTION", "DefaultPin").value_or(std::string(DefaultPin));
    // Only the length is checked here; pendingSettingsProblem also demands printable ASCII.
    if (inst.defaultPin.size() != 4) inst.defaultPin = DefaultPin;
    inst.window = windowPlaceFrom(ini);
}

// The SMTP key file sits in the folder part of the settings file's path.
std::string keyFileBeside(const std::string &path) {
    return folderPart(path) + std::string(SMTPKeyFile);
}

} // namespace

Settings defaultSettings(const QDate &today) {
    Settings inst;
    inst.lastUpdateCheck = today;
    inst.nextUpdateCheck = today.addDays(1);
    return inst;
}

// load copies the lines into ini, so the raw buffer can be wiped at once; a missing or unreadable
// file gives a WindowPlace with width 0.
WindowPlace readWindowPlace(const std::string &path) {
    auto text = readWholeFile(path);
    if (!text) return {};
    IniFile ini;
    ini.load(text.value());
    wipe(text.value());
    return windowPlaceFrom(ini);
}

SettingsReadOutcome readSettings(const std::string &path, Settings &inst, SecretStore &store, const QDate &today) {
    SettingsReadOutcome outcome;
    IniFile ini;
    auto text = readWholeFile(path);
    if (text) {
        outcome.fileFound = true;
        ini.load(text.value());
        wipe(text.value()); // an SMTP password of the old form is as good as clear text
    } else if (text.error().code != ErrorCode::FileMissing) {
        outcome.error = text.error();
    }
    // Runs even without a file, so inst always gets its fallbacks.
    readSettingsFrom(ini, inst, today);

    // Cleared first so a second read never keeps secrets or a lost reason from an earlier one.
    inst.smtpPassword.clear();
    inst.unrecoverableSmtpPassword.clear();
    inst.smtpPasswordLost.reset();
    if (const auto value = ini.read(BruteForceSection, "SMTPPwd")) {
        // On failure the stored text and the reason are kept: writeSettings writes the text back
        // while no new password is set, and smtpPasswordNotice shows the reason once.
        auto pwd = smtpPasswordFromIni(*value, store, keyFileBeside(path));
        if (pwd) {
            inst.smtpPassword = std::move(pwd.value());
        } else {
            outcome.lostSmtpPassword = true;
            inst.unrecoverableSmtpPassword = *value;
            inst.smtpPasswordLost = pwd.error().detail;
        }
    }

    inst.pwnedApiKey.clear();
    inst.unrecoverablePwnedApiKey.clear();
    if (const auto value = ini.read("PWNED", "ApiKey")) {
        // Handled like the SMTP password, but no reason is kept, so no notice follows.
        auto apiKey = protectedSecretFromIni(*value, store, keyFileBeside(path), PwnedApiKeyStoreKey);
        if (apiKey) {
            inst.pwnedApiKey = std::move(apiKey.value());
        } else {
            outcome.lostPwnedApiKey = true;
            inst.unrecoverablePwnedApiKey = *value;
        }
    }
    return outcome;
}

Status writeSettings(const std::string &path, const Settings &inst, SecretStore &store) {
    IniFile ini;
    {
        // The existing file is read first so its unknown sections, keys and comments survive; an
        // unreadable one stops the write before anything is changed.
        auto existing = readWholeFile(path);
        if (existing) {
            ini.load(existing.value());
            wipe(existing.value());
        } else if (existing.error().code != ErrorCode::FileMissing) {
            return existing.error();
        }
    }

    // New sections and keys are added in this order; those of an existing file stay where they are.
    ini.set("FILE", "Name", inst.lastFile);
    ini.set("LANGUAGE", "Taal", inst.language == C_NL ? "NL" : "UK");
    ini.set("TIME", "Sleep", std::to_string(inst.defaultPause));
    ini.set("GROUPS", "Sorted", boolText(inst.groupsSorted));
    ini.set("ITEMS", "Sorted", boolText(inst.itemsSorted));
    ini.set("DATE", "Message", boolText(inst.expiryMessages));
    ini.set("UPDATE", "Auto", boolText(inst.autoUpdateOn));
    ini.set("UPDATE", "Interval", std::to_string(inst.updateInterval));
    ini.set("UPDATE", "LastDate", iniDateText(inst.lastUpdateCheck));
    ini.set("UPDATE", "NextDate", iniDateText(inst.nextUpdateCheck));
    ini.set("WORKFOLDER", "Folder", inst.workFolder);
    ini.set("MODUS", "SMode", std::to_string(inst.messageLevel));
    ini.set("PROTECTION", "PinProtect", boolText(inst.pinProtect));
    ini.set("PROTECTION", "ProtectTime", std::to_string(inst.protectMinutes));
    ini.set("PROTECTION", "ProtectOnMinimize", boolText(inst.pinMinimize));
    ini.set("STEALTH", "KeyboardSize", std::to_string(inst.keyboardSize));
    ini.set("STEALTH", "StealthMode", std::to_string(inst.stealthMode));
    ini.set("STEALTH", "KeyboardEnlarge", boolText(inst.keyboardEnlarge));
    ini.set("STEALTH", "KeyboardBold", boolText(inst.keyboardBold));
    ini.set("STEALTH", "KeyboardLastVisible", boolText(inst.keyboardLastVisible));
    ini.set("STEALTH", "KeyboardTime", std::to_string(inst.keyboardTime));
    for (int i = 0; i < 6; ++i) {
        ini.set("URLKEYS", keyName(i).c_str(), inst.urlKeys[size_t(i)]);
        ini.set("USERKEYS", keyName(i).c_str(), inst.userKeys[size_t(i)]);
    }
    ini.set(BruteForceSection, "Bfp", boolText(inst.bruteForceProtection));
    // 0 is what an absent key reads as; written as "0" it would read back as 9.
    ini.set(BruteForceSection, "BfpAantal", inst.attemptLimit == 0 ? std::string() : std::to_string(inst.attemptLimit));
    ini.set(BruteForceSection, "Mail", boolText(inst.mailEnabled));
    ini.set(BruteForceSection, "SMTPHost", inst.smtpHost);
    ini.set(BruteForceSection, "SMTPPort", inst.smtpPort);
    ini.set(BruteForceSection, "SMTPUser", inst.smtpUser);
    // With no new password the unrecovered stored form is written back unchanged; otherwise the
    // password, even an empty one, is stored anew, and a failure there returns before the file is
    // written.
    if (inst.smtpPassword.empty() && !inst.unrecoverableSmtpPassword.empty()) {
        ini.set(BruteForceSection, "SMTPPwd", inst.unrecoverableSmtpPassword);
    } else {
        auto pwd = smtpPasswordToIni(inst.smtpPassword, store, keyFileBeside(path));
        if (!pwd) return pwd.error();
        ini.set(BruteForceSection, "SMTPPwd", pwd.value());
    }
    ini.erase(BruteForceSection, "SMTPPwd41"); // a key of earlier versions
    ini.set(BruteForceSection, "SafeAddress", inst.safeAddress);
    ini.set(BruteForceSection, "MailFrom", inst.mailFrom);
    ini.set(BruteForceSection, "Anti-Spam", inst.antiSpam);
    ini.set("PWNED", "CheckPwned", boolText(inst.checkPwned));
    ini.set("PWNED", "Host", inst.pwnedHost);
    // Same rule as for the SMTP password.
    if (inst.pwnedApiKey.empty() && !inst.unrecoverablePwnedApiKey.empty()) {
        ini.set("PWNED", "ApiKey", inst.unrecoverablePwnedApiKey);
    } else {
        auto apiKey = protectedSecretToIni(inst.pwnedApiKey, store, keyFileBeside(path), PwnedApiKeyStoreKey);
        if (!apiKey) return apiKey.error();
        ini.set("PWNED", "ApiKey", apiKey.value());
    }
    ini.set("BACKUP", "Auto_Backup", boolText(inst.makeBackups));
    ini.set("LOGIN", "Browser", inst.loginBrowser);
    ini.set("ONLINE", "Host", inst.onlineHost);
    ini.set("ONLINE", "CaBundle", inst.caBundle);
    // When no place is kept, the WINDOW keys are not set, so values already in the file stay as
    // they were.
    if (inst.window.kept()) {
        ini.set("WINDOW", "Left", std::to_string(inst.window.left));
        ini.set("WINDOW", "Top", std::to_string(inst.window.top));
        ini.set("WINDOW", "Width", std::to_string(inst.window.width));
        ini.set("WINDOW", "Height", std::to_string(inst.window.height));
        ini.set("WINDOW", "Maximized", boolText(inst.window.maximised));
        ini.set("WINDOW", "Split", splitText(inst.window.vaultSplit));
        ini.set("WINDOW", "ListSplit", splitText(inst.window.listSplit));
    }
    ini.set("PROTECTION", "DefaultPin", inst.defaultPin);

    return writeFileAtomically(path, ini.text());
}

// The reason is moved out and reset before the check, so even a call that returns nothing uses it
// up.
std::optional<std::string> smtpPasswordNotice(Settings &inst) {
    if (!inst.smtpPasswordLost) return std::nullopt;
    std::string reason = std::move(*inst.smtpPasswordLost);
    inst.smtpPasswordLost.reset();
    if (!inst.smtpPassword.empty() || inst.unrecoverableSmtpPassword.empty()) return std::nullopt; // replaced meanwhile
    return formatText(inst.language, Text::SmtpPasswordUnreadable, {reason});
}

// For "Vault - [New File*]" the name is "new file" and the result is empty; for "[work.vlt]", or a
// title without both brackets, the result is filePath.
std::string fileNameForSettings(const std::string &title, const std::string &filePath) {
    const auto open = title.find('[');
    if (open == std::string::npos) return filePath;
    const auto closeAt = title.find(']', open + 1);
    if (closeAt == std::string::npos) return filePath;
    std::string name = title.substr(open + 1, closeAt - open - 1);
    if (!name.empty() && name.back() == '*') name.pop_back();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name == "new file" ? std::string() : filePath;
}

} // namespace rv
