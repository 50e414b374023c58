#include "vault/RecordText.h"

#include "base/Dates.h"

#include "base/Encoding.h"
#include "base/FileIO.h"
#include "base/Secret.h"
#include "base/Version.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <span>
#include <unordered_set>

namespace rv {

namespace {

std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

// Whether s starts with tag (upper case), in any letter case.
bool startsWith(std::string_view s, std::string_view tag) {
    if (s.size() < tag.size()) return false;
    for (size_t i = 0; i < tag.size(); ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != tag[i]) return false;
    }
    return true;
}

// Copies n bytes; short runs (most values) with a few fixed-size moves instead of a call.
inline void copyField(char *o, const char *s, size_t n) {
    if (n > 16) {
        std::memcpy(o, s, n);
    } else if (n >= 8) {
        std::memcpy(o, s, 8);
        std::memcpy(o + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(o, s, 4);
        std::memcpy(o + n - 4, s + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i)
            o[i] = s[i];
    }
}

// Collects lines and hands them on in pieces of about ChunkSize bytes, wiping each piece once it is handed on.
class ChunkWriter {
public:
    static constexpr size_t ChunkSize = 64 * 1024;

    explicit ChunkWriter(const std::function<void(std::string_view)> &receiver) : m_receiver(receiver) {
        m_buffer.resize(ChunkSize + 4096);
    }
    ~ChunkWriter() { wipe(m_buffer); }

    void line(int tabs, std::string_view a, std::string_view b = {}, std::string_view c = {}) {
        const size_t n = static_cast<size_t>(tabs) + a.size() + b.size() + c.size() + 1;
        if (m_length + n > m_buffer.size()) {
            flush();
            if (n > m_buffer.size()) m_buffer.resize(n); // a line longer than a piece
        }
        char *o = m_buffer.data() + m_length;
        for (int t = 0; t < tabs; ++t)
            *o++ = '\t';
        copyField(o, a.data(), a.size());
        o += a.size();
        copyField(o, b.data(), b.size());
        o += b.size();
        copyField(o, c.data(), c.size());
        o += c.size();
        *o = '\r';
        m_length += n;
        if (m_length >= ChunkSize) flush();
    }
    void field(std::string_view tag, std::string_view value) { line(2, tag, value, ">"); }

    void flush() {
        if (m_length == 0) return;
        m_receiver(std::string_view(m_buffer.data(), m_length));
        std::fill_n(m_buffer.data(), m_length, '\0');
        m_length = 0;
    }

private:
    const std::function<void(std::string_view)> &m_receiver;
    std::string m_buffer;
    size_t m_length = 0;
};

// Walks a text line by line; a line ends at CR, LF or CR LF. The next CR and the next LF are looked up with memchr
// and remembered until the walk passes them, so a text with either kind of line end is read in linear time.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}

    bool next(std::string_view &line) {
        const size_t n = m_text.size();
        if (m_pos >= n) return false;
        if (m_cr < m_pos || !m_scanned) m_cr = search('\r');
        if (m_lf < m_pos || !m_scanned) m_lf = search('\n');
        m_scanned = true;
        const size_t endAt = std::min(m_cr, m_lf);
        line = m_text.substr(m_pos, std::min(endAt, n) - m_pos);
        m_pos = endAt + 1;
        if (endAt == m_cr && m_lf == endAt + 1) ++m_pos;
        ++m_number;
        return true;
    }
    int number() const { return m_number; }

private:
    size_t search(char c) const {
        const void *p = std::memchr(m_text.data() + m_pos, c, m_text.size() - m_pos);
        return p ? static_cast<size_t>(static_cast<const char *>(p) - m_text.data()) : SIZE_MAX - 1;
    }

    std::string_view m_text;
    size_t m_pos = 0;
    bool m_scanned = false;
    size_t m_cr = 0, m_lf = 0; // positions of the next CR and LF at or after m_pos (SIZE_MAX - 1: none)
    int m_number = 0;
};

} // namespace

std::string dateText(double expiryDate) {
    int64_t y = DayZeroYear;
    unsigned m = DayZeroMonth, d = DayZeroDay;
    if (std::isfinite(expiryDate) && std::fabs(expiryDate) < 4e6)
        civilFromDays(DayZeroCivil + static_cast<int64_t>(std::trunc(expiryDate)), y, m, d);
    if (y < 1 || y > 9999) {
        y = DayZeroYear, m = DayZeroMonth, d = DayZeroDay;
    }
    char buf[10];
    const auto twoDigits = [](char *p, unsigned v) {
        p[0] = static_cast<char>('0' + v / 10), p[1] = static_cast<char>('0' + v % 10);
    };
    twoDigits(buf, d);
    buf[2] = '-';
    twoDigits(buf + 3, m);
    buf[5] = '-';
    twoDigits(buf + 6, static_cast<unsigned>(y) / 100);
    twoDigits(buf + 8, static_cast<unsigned>(y) % 100);
    return std::string(buf, 10);
}

std::optional<double> parseDate(std::string_view text) {
    unsigned dmy[3] = {0, 0, 0};
    const char *p = text.data();
    const char *end = p + text.size();
    for (int i = 0; i < 3; ++i) {
        const char *begin = p;
        auto r = std::from_chars(p, end, dmy[i]);
        const auto digits = r.ptr - begin;
        if (r.ec != std::errc() || digits < 1 || (i < 2 && digits > 2) || (i == 2 && digits != 4)) return std::nullopt;
        p = r.ptr;
        if (i < 2) {
            if (p == end || *p != '-') return std::nullopt;
            ++p;
        }
    }
    if (p != end) return std::nullopt;
    const unsigned d = dmy[0], m = dmy[1], y = dmy[2];
    static constexpr unsigned daysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leapYear = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > daysInMonth[m - 1] || (m == 2 && d == 29 && !leapYear))
        return std::nullopt;
    return static_cast<double>(daysFromCivil(y, m, d) - DayZeroCivil);
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    LineReader reader(text);
    std::string_view line;
    while (reader.next(line))
        lines.push_back(line);
    return lines;
}

namespace {

// Whether s holds a CR or an LF. Eight bytes at a time: a word without a byte below 14 (CR is 13, LF 10) needs no
// closer look, and text hardly ever holds such a byte.
bool hasLineBreak(std::string_view s) {
    constexpr uint64_t Ones = 0x0101010101010101, HighBits = 0x8080808080808080;
    const char *p = s.data();
    const size_t n = s.size();
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t w;
        std::memcpy(&w, p + k, 8);
        if (((w - 14 * Ones) & ~w & HighBits) == 0) continue;
        for (size_t i = k; i < k + 8; ++i)
            if (p[i] == '\r' || p[i] == '\n') return true;
    }
    for (; k < n; ++k)
        if (p[k] == '\r' || p[k] == '\n') return true;
    return false;
}

// The first value of the item that holds a line break, by its tag name; nullptr when none does.
const char *lineBreakIn(const Item &i) {
    const std::pair<const char *, const std::string *> fields[] = {
        {"Name", &i.itemName},
        {"URL", &i.URL},
        {"UserName", &i.userName},
        {"Password", &i.password},
        {"Tekens", &i.excludedCharacters},
        {"Extra", &i.Extra},
        {"LoginSequence", &i.loginSequence},
    };
    for (const auto &[tag, value] : fields)
        if (hasLineBreak(*value)) return tag;
    if (i.notes)
        for (const auto &l : *i.notes)
            if (hasLineBreak(l)) return "Notes";
    return nullptr;
}

// A line break inside a value would end its line early: the rest of the value would be lost on reading, or be read
// as a tag of its own.
Error lineBreakError(std::string pos) {
    return fail(ErrorCode::LineBreak, std::move(pos));
}

Status writeOut(Vault &vault, std::string_view currentVersion, const std::vector<std::string> *chosenGroups,
                ChunkWriter &s) {
    if (hasLineBreak(vault.pin)) return lineBreakError("Pincode");
    if (hasLineBreak(vault.filePath)) return lineBreakError("FileName " + vault.filePath);
    sortVault(vault);

    s.line(0, "<Header>");
    s.line(1, "<Product: Rudavadu>");
    s.line(1, "<Version: ", currentVersion, ">");
    s.line(1, "<FileName: ", fileNamePart(vault.filePath), ">");
    s.line(1, "<FilePath: ", folderPart(vault.filePath), ">");
    s.line(1, "<FileVersion: ", vault.fileVersion, ">");
    s.line(1, "<Company: Devozod>");
    s.line(1, "<Copyright: ", LegalCopyright(), ">");
    s.line(0, "</Header>");
    s.line(0, "<Miscellaneous>");
    s.line(1, "<Pincode: ", vault.pin, ">");
    s.line(0, "</Miscellaneous>");

    const auto perGroup = itemsPerGroup(vault);
    std::unordered_set<std::string_view> written; // a later group of a name already written is left out
    for (size_t gi = 0; gi < vault.groups.size(); ++gi) {
        const Group &g = vault.groups[gi];
        if (!chosenGroups && !written.insert(g.groupName).second) continue;
        size_t times = 1;
        if (chosenGroups) {
            times = 0;
            for (const auto &name : *chosenGroups)
                times += name == g.groupName;
        }
        if (times > 0 && hasLineBreak(g.groupName)) return lineBreakError(g.groupName);
        for (size_t k = 0; k < times; ++k) {
            s.line(0, "<Group>");
            s.line(1, "<Name: ", g.groupName, ">");
            for (const Item *i : perGroup[gi]) {
                if (const char *tag = lineBreakIn(*i))
                    return lineBreakError(g.groupName + " / " + i->itemName + " / " + tag);
                s.line(1, "<Item>");
                s.field("<Name: ", i->itemName);
                s.field("<URL: ", i->URL);
                s.field("<UserName: ", i->userName);
                s.field("<Password: ", i->password);
                s.field("<Tekens: ", i->excludedCharacters);
                s.field("<Extra: ", i->Extra);
                s.field("<LoginSequence: ", i->loginSequence);
                s.field("<ExpireDate: ", dateText(i->expiryDate));
                if (i->notes) {
                    s.line(2, "<Notes>");
                    for (const auto &l : *i->notes)
                        s.line(3, "<Line: ", l, ">");
                    s.line(2, "</Notes>");
                }
                s.line(1, "</Item>");
            }
            s.line(0, "</Group>");
        }
    }
    s.flush();
    return success();
}

} // namespace

size_t recordTextSize(const Vault &vault) {
    size_t size = 512 + vault.pin.size() + vault.filePath.size() + 32 * vault.groups.size();
    for (const auto &g : vault.groups)
        size += g.groupName.size();
    for (const auto &i : vault.items) {
        size += 192 + i.itemName.size() + i.URL.size() + i.userName.size() + i.password.size() +
                i.excludedCharacters.size() + i.Extra.size() + i.loginSequence.size();
        if (i.notes)
            for (const auto &l : *i.notes)
                size += 16 + l.size();
    }
    return size;
}

Result<std::string> writeRecordText(Vault &vault, std::string_view currentVersion,
                                    const std::vector<std::string> *chosenGroups) {
    std::string out;
    out.reserve(recordTextSize(vault));
    const Status st =
        writeRecordText(vault, currentVersion, chosenGroups, [&](std::string_view piece) { out += piece; });
    if (!st) {
        wipe(out);
        return st.error();
    }
    return out;
}

Status writeRecordText(Vault &vault, std::string_view currentVersion, const std::vector<std::string> *chosenGroups,
                       const std::function<void(std::string_view)> &output) {
    ChunkWriter s(output);
    return writeOut(vault, currentVersion, chosenGroups, s);
}

namespace {

enum class Tag {
    NoTag,
    Group,
    Name,
    itemName,
    Notes,
    Pincode,
    URL,
    UserName,
    Password,
    excludedCharacters,
    Extra,
    LoginSequence,
    ExpireDate
};

struct TagForm {
    std::string_view text; // upper case
    Tag tag;
    size_t valueStart; // where the value starts, counted from 1
};

// The tag a trimmed line starts with, in any letter case; its second character picks the candidates.
const TagForm &recognise(std::string_view r) {
    static const TagForm noTag{{}, Tag::NoTag, 0};
    static const TagForm G[] = {{"<GROUP>", Tag::Group, 0}};
    static const TagForm N[] = {{"<NAME:", Tag::Name, 8}, {"<NOTES>", Tag::Notes, 0}};
    static const TagForm I[] = {{"<ITEM>", Tag::itemName, 0}};
    static const TagForm P[] = {{"<PASSWORD:", Tag::Password, 12}, {"<PINCODE:", Tag::Pincode, 11}};
    static const TagForm U[] = {{"<URL:", Tag::URL, 7}, {"<USERNAME:", Tag::UserName, 12}};
    static const TagForm T[] = {{"<TEKENS:", Tag::excludedCharacters, 10}};
    static const TagForm E[] = {{"<EXTRA:", Tag::Extra, 9}, {"<EXPIREDATE:", Tag::ExpireDate, 14}};
    static const TagForm L[] = {{"<LOGINSEQUENCE:", Tag::LoginSequence, 17}};
    std::span<const TagForm> candidates;
    switch (r[1] & ~0x20) { // upper case for letters
    case 'G':
        candidates = G;
        break;
    case 'N':
        candidates = N;
        break;
    case 'I':
        candidates = I;
        break;
    case 'P':
        candidates = P;
        break;
    case 'U':
        candidates = U;
        break;
    case 'T':
        candidates = T;
        break;
    case 'E':
        candidates = E;
        break;
    case 'L':
        candidates = L;
        break;
    default:
        return noTag;
    }
    for (const auto &k : candidates)
        if (startsWith(r, k.text)) return k;
    return noTag;
}

// The value of a tag line: from character `valueStart` (counted from 1) to the end, less the last character (normally
// the closing ">"). Characters, not bytes: the tag is ASCII, but the character where the blank after the colon belongs
// may be a multi-byte one, and the last may be one in a line without its ">". Never half a character.
std::string_view valueIn(std::string_view r, size_t valueStart) {
    if (valueStart == 0 || r.size() < valueStart) return {};
    size_t begin = valueStart - 1;
    while (begin < r.size() && isUtf8Continuation(r[begin]))
        ++begin;
    if (begin >= r.size()) return {};
    size_t end = r.size() - 1;
    while (end > begin && isUtf8Continuation(r[end]))
        --end;
    return r.substr(begin, end - begin);
}

} // namespace

std::vector<ReadNotice> readRecordText(std::string_view text, Vault &vault) {
    std::vector<ReadNotice> notices;
    LineReader reader(text);
    vault.groups.clear();
    vault.items.clear();
    // An item takes at least ten lines of text; room that is reserved but never used costs no memory.
    vault.items.reserve(text.size() / 128);
    bool inGroup = false, inItem = false;
    Item *item = nullptr; // the last item appended

    std::string_view line;
    while (reader.next(line)) {
        const std::string_view r = trim(line);
        if (r.size() < 2 || r[0] != '<') continue;
        const TagForm &form = recognise(r);
        const std::string_view value = valueIn(r, form.valueStart);
        switch (form.tag) {
        case Tag::NoTag:
            break;
        case Tag::Group:
            inGroup = true, inItem = false;
            vault.groups.emplace_back();
            break;
        case Tag::Name:
            if (inGroup) {
                vault.groups.back().groupName.assign(value);
            } else if (inItem) {
                item->groupName = vault.groups.empty() ? std::string() : vault.groups.back().groupName;
                item->itemName.assign(value);
                if (vault.groups.empty())
                    notices.push_back({ReadNotice::ItemWithoutGroup, reader.number(), {}, item->itemName});
            }
            break;
        case Tag::itemName:
            inItem = true, inGroup = false;
            item = &vault.items.emplace_back();
            break;
        case Tag::Notes: {
            // The notes block: every "<Line:" that follows, blank lines between them skipped; the first other line
            // ends it and is passed over.
            if (!item) notices.push_back({ReadNotice::NotesWithoutItem, reader.number(), {}, {}});
            std::string_view l;
            bool more = reader.next(l);
            l = trim(l);
            if (item && more && startsWith(l, "<LINE:") && !item->notes) item->notes.emplace();
            while (more && startsWith(l, "<LINE:")) {
                if (item) item->notes->emplace_back(valueIn(l, 8));
                do {
                    more = reader.next(l);
                    l = trim(l);
                } while (more && l.empty());
            }
            // The line that ended the block (normally "</Notes>") has been read and is passed over.
            break;
        }
        case Tag::Pincode:
            if (characterCount(value) >= 4) vault.pin.assign(value);
            break;
        default:
            if (!inItem) break;
            switch (form.tag) {
            case Tag::URL:
                item->URL.assign(value);
                break;
            case Tag::UserName:
                item->userName.assign(value);
                break;
            case Tag::Password:
                item->password.assign(value);
                break;
            case Tag::excludedCharacters:
                item->excludedCharacters.assign(value);
                break;
            case Tag::Extra:
                item->Extra.assign(value);
                break;
            case Tag::LoginSequence:
                item->loginSequence.assign(value);
                break;
            case Tag::ExpireDate: {
                const auto date = parseDate(value);
                item->expiryDate = date.value_or(0);
                if (!date && !value.empty())
                    notices.push_back({ReadNotice::InvalidDate, reader.number(), item->groupName, item->itemName});
                break;
            }
            default:
                break;
            }
        }
    }
    if (const auto merged = mergeDuplicateGroups(vault.groups); !merged.empty())
        notices.push_back({ReadNotice::DuplicateGroupsMerged, 0, joinNames(merged), {}});
    return notices;
}

bool hasHeaderLine(std::string_view text) {
    LineReader reader(text);
    std::string_view line;
    while (reader.next(line))
        if (startsWith(trim(line), "<HEADER>")) return true;
    return false;
}

std::string joinNames(const std::vector<std::string> &names) {
    std::string joined;
    for (const auto &name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

} // namespace rv
