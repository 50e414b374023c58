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
bool begintMet(std::string_view s, std::string_view tag) {
    if (s.size() < tag.size()) return false;
    for (size_t i = 0; i < tag.size(); ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != tag[i]) return false;
    }
    return true;
}

// Copies n bytes; short runs (most values) with a few fixed-size moves instead of a call.
inline void kopieer(char *o, const char *s, size_t n) {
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

// Collects lines and hands them on in pieces of about Stuk bytes, wiping each piece once it is handed on.
class Schrijver {
public:
    static constexpr size_t Stuk = 64 * 1024;

    explicit Schrijver(const std::function<void(std::string_view)> &ontvanger) : m_ontvanger(ontvanger) {
        m_buffer.resize(Stuk + 4096);
    }
    ~Schrijver() { wipe(m_buffer); }

    void regel(int tabs, std::string_view a, std::string_view b = {}, std::string_view c = {}) {
        const size_t n = static_cast<size_t>(tabs) + a.size() + b.size() + c.size() + 1;
        if (m_lengte + n > m_buffer.size()) {
            geefDoor();
            if (n > m_buffer.size()) m_buffer.resize(n); // a line longer than a piece
        }
        char *o = m_buffer.data() + m_lengte;
        for (int t = 0; t < tabs; ++t)
            *o++ = '\t';
        kopieer(o, a.data(), a.size());
        o += a.size();
        kopieer(o, b.data(), b.size());
        o += b.size();
        kopieer(o, c.data(), c.size());
        o += c.size();
        *o = '\r';
        m_lengte += n;
        if (m_lengte >= Stuk) geefDoor();
    }
    void veld(std::string_view tag, std::string_view waarde) { regel(2, tag, waarde, ">"); }

    void geefDoor() {
        if (m_lengte == 0) return;
        m_ontvanger(std::string_view(m_buffer.data(), m_lengte));
        std::fill_n(m_buffer.data(), m_lengte, '\0');
        m_lengte = 0;
    }

private:
    const std::function<void(std::string_view)> &m_ontvanger;
    std::string m_buffer;
    size_t m_lengte = 0;
};

// Walks a text line by line; a line ends at CR, LF or CR LF. The next CR and the next LF are looked up with memchr
// and remembered until the walk passes them, so a text with either kind of line end is read in linear time.
class RegelLezer {
public:
    explicit RegelLezer(std::string_view tekst) : m_tekst(tekst) {}

    bool volgende(std::string_view &regel) {
        const size_t n = m_tekst.size();
        if (m_pos >= n) return false;
        if (m_cr < m_pos || !m_gezocht) m_cr = zoek('\r');
        if (m_lf < m_pos || !m_gezocht) m_lf = zoek('\n');
        m_gezocht = true;
        const size_t eind = std::min(m_cr, m_lf);
        regel = m_tekst.substr(m_pos, std::min(eind, n) - m_pos);
        m_pos = eind + 1;
        if (eind == m_cr && m_lf == eind + 1) ++m_pos;
        ++m_nummer;
        return true;
    }
    int nummer() const { return m_nummer; }

private:
    size_t zoek(char c) const {
        const void *p = std::memchr(m_tekst.data() + m_pos, c, m_tekst.size() - m_pos);
        return p ? static_cast<size_t>(static_cast<const char *>(p) - m_tekst.data()) : SIZE_MAX - 1;
    }

    std::string_view m_tekst;
    size_t m_pos = 0;
    bool m_gezocht = false;
    size_t m_cr = 0, m_lf = 0; // positions of the next CR and LF at or after m_pos (SIZE_MAX - 1: none)
    int m_nummer = 0;
};

} // namespace

std::string DatumTekst(double VerloopDatum) {
    int64_t y = DayZeroYear;
    unsigned m = DayZeroMonth, d = DayZeroDay;
    if (std::isfinite(VerloopDatum) && std::fabs(VerloopDatum) < 4e6)
        civilFromDays(DayZeroCivil + static_cast<int64_t>(std::trunc(VerloopDatum)), y, m, d);
    if (y < 1 || y > 9999) {
        y = DayZeroYear, m = DayZeroMonth, d = DayZeroDay;
    }
    char buf[10];
    const auto twee = [](char *p, unsigned v) {
        p[0] = static_cast<char>('0' + v / 10), p[1] = static_cast<char>('0' + v % 10);
    };
    twee(buf, d);
    buf[2] = '-';
    twee(buf + 3, m);
    buf[5] = '-';
    twee(buf + 6, static_cast<unsigned>(y) / 100);
    twee(buf + 8, static_cast<unsigned>(y) % 100);
    return std::string(buf, 10);
}

std::optional<double> LeesDatum(std::string_view tekst) {
    unsigned dmy[3] = {0, 0, 0};
    const char *p = tekst.data();
    const char *end = p + tekst.size();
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
    static constexpr unsigned dagen[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool schrikkel = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > dagen[m - 1] || (m == 2 && d == 29 && !schrikkel)) return std::nullopt;
    return static_cast<double>(daysFromCivil(y, m, d) - DayZeroCivil);
}

std::vector<std::string_view> SplitRegels(std::string_view tekst) {
    std::vector<std::string_view> regels;
    RegelLezer lezer(tekst);
    std::string_view regel;
    while (lezer.volgende(regel))
        regels.push_back(regel);
    return regels;
}

namespace {

// Whether s holds a CR or an LF. Eight bytes at a time: a word without a byte below 14 (CR is 13, LF 10) needs no
// closer look, and text hardly ever holds such a byte.
bool hasLineBreak(std::string_view s) {
    constexpr uint64_t Eens = 0x0101010101010101, Hoog = 0x8080808080808080;
    const char *p = s.data();
    const size_t n = s.size();
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t w;
        std::memcpy(&w, p + k, 8);
        if (((w - 14 * Eens) & ~w & Hoog) == 0) continue;
        for (size_t i = k; i < k + 8; ++i)
            if (p[i] == '\r' || p[i] == '\n') return true;
    }
    for (; k < n; ++k)
        if (p[k] == '\r' || p[k] == '\n') return true;
    return false;
}

// The first value of the item that holds a line break, by its tag name; nullptr when none does.
const char *lineBreakIn(const TItem &i) {
    const std::pair<const char *, const std::string *> velden[] = {
        {"Name", &i.ItemNaam},
        {"URL", &i.URL},
        {"UserName", &i.Gebruikersnaam},
        {"Password", &i.Wachtwoord},
        {"Tekens", &i.Tekens},
        {"Extra", &i.Extra},
        {"LoginSequence", &i.EditLoginSequence},
    };
    for (const auto &[tag, waarde] : velden)
        if (hasLineBreak(*waarde)) return tag;
    if (i.Notitie)
        for (const auto &l : *i.Notitie)
            if (hasLineBreak(l)) return "Notes";
    return nullptr;
}

// A line break inside a value would end its line early: the rest of the value would be lost on reading, or be read
// as a tag of its own.
Error lineBreakError(std::string plek) {
    return fail(ErrorCode::LineBreak, std::move(plek));
}

Status schrijf(TKluis &kluis, std::string_view GHuidigeVersie, const std::vector<std::string> *GroepenSelected,
               Schrijver &s) {
    if (hasLineBreak(kluis.GPincode)) return lineBreakError("Pincode");
    if (hasLineBreak(kluis.Bestand)) return lineBreakError("FileName " + kluis.Bestand);
    Sorteer(kluis);

    s.regel(0, "<Header>");
    s.regel(1, "<Product: Rudavadu>");
    s.regel(1, "<Version: ", GHuidigeVersie, ">");
    s.regel(1, "<FileName: ", BestandsnaamDeel(kluis.Bestand), ">");
    s.regel(1, "<FilePath: ", MapDeel(kluis.Bestand), ">");
    s.regel(1, "<FileVersion: ", kluis.GBestandsVersie, ">");
    s.regel(1, "<Company: Devozod>");
    s.regel(1, "<Copyright: ", LegalCopyright(), ">");
    s.regel(0, "</Header>");
    s.regel(0, "<Miscellaneous>");
    s.regel(1, "<Pincode: ", kluis.GPincode, ">");
    s.regel(0, "</Miscellaneous>");

    const auto perGroep = ItemsPerGroep(kluis);
    std::unordered_set<std::string_view> written; // a later group of a name already written is left out
    for (size_t gi = 0; gi < kluis.Groepen.size(); ++gi) {
        const TGroep &g = kluis.Groepen[gi];
        if (!GroepenSelected && !written.insert(g.GroepsNaam).second) continue;
        size_t keren = 1;
        if (GroepenSelected) {
            keren = 0;
            for (const auto &naam : *GroepenSelected)
                keren += naam == g.GroepsNaam;
        }
        if (keren > 0 && hasLineBreak(g.GroepsNaam)) return lineBreakError(g.GroepsNaam);
        for (size_t k = 0; k < keren; ++k) {
            s.regel(0, "<Group>");
            s.regel(1, "<Name: ", g.GroepsNaam, ">");
            for (const TItem *i : perGroep[gi]) {
                if (const char *tag = lineBreakIn(*i))
                    return lineBreakError(g.GroepsNaam + " / " + i->ItemNaam + " / " + tag);
                s.regel(1, "<Item>");
                s.veld("<Name: ", i->ItemNaam);
                s.veld("<URL: ", i->URL);
                s.veld("<UserName: ", i->Gebruikersnaam);
                s.veld("<Password: ", i->Wachtwoord);
                s.veld("<Tekens: ", i->Tekens);
                s.veld("<Extra: ", i->Extra);
                s.veld("<LoginSequence: ", i->EditLoginSequence);
                s.veld("<ExpireDate: ", DatumTekst(i->VerloopDatum));
                if (i->Notitie) {
                    s.regel(2, "<Notes>");
                    for (const auto &l : *i->Notitie)
                        s.regel(3, "<Line: ", l, ">");
                    s.regel(2, "</Notes>");
                }
                s.regel(1, "</Item>");
            }
            s.regel(0, "</Group>");
        }
    }
    s.geefDoor();
    return success();
}

} // namespace

size_t RecordTekstGrootte(const TKluis &kluis) {
    size_t grootte = 512 + kluis.GPincode.size() + kluis.Bestand.size() + 32 * kluis.Groepen.size();
    for (const auto &g : kluis.Groepen)
        grootte += g.GroepsNaam.size();
    for (const auto &i : kluis.Items) {
        grootte += 192 + i.ItemNaam.size() + i.URL.size() + i.Gebruikersnaam.size() + i.Wachtwoord.size() +
                   i.Tekens.size() + i.Extra.size() + i.EditLoginSequence.size();
        if (i.Notitie)
            for (const auto &l : *i.Notitie)
                grootte += 16 + l.size();
    }
    return grootte;
}

Result<std::string> SchrijfRecordTekst(TKluis &kluis, std::string_view GHuidigeVersie,
                                       const std::vector<std::string> *GroepenSelected) {
    std::string uit;
    uit.reserve(RecordTekstGrootte(kluis));
    const Status st =
        SchrijfRecordTekst(kluis, GHuidigeVersie, GroepenSelected, [&](std::string_view stuk) { uit += stuk; });
    if (!st) {
        wipe(uit);
        return st.error();
    }
    return uit;
}

Status SchrijfRecordTekst(TKluis &kluis, std::string_view GHuidigeVersie,
                          const std::vector<std::string> *GroepenSelected,
                          const std::function<void(std::string_view)> &uitvoer) {
    Schrijver s(uitvoer);
    return schrijf(kluis, GHuidigeVersie, GroepenSelected, s);
}

namespace {

enum class Tag {
    Geen,
    Group,
    Name,
    Item,
    Notes,
    Pincode,
    URL,
    UserName,
    Password,
    Tekens,
    Extra,
    LoginSequence,
    ExpireDate
};

struct TagVorm {
    std::string_view tekst; // upper case
    Tag tag;
    size_t vanaf; // where the value starts, counted from 1
};

// The tag a trimmed line starts with, in any letter case; its second character picks the candidates.
const TagVorm &herken(std::string_view r) {
    static const TagVorm geen{{}, Tag::Geen, 0};
    static const TagVorm G[] = {{"<GROUP>", Tag::Group, 0}};
    static const TagVorm N[] = {{"<NAME:", Tag::Name, 8}, {"<NOTES>", Tag::Notes, 0}};
    static const TagVorm I[] = {{"<ITEM>", Tag::Item, 0}};
    static const TagVorm P[] = {{"<PASSWORD:", Tag::Password, 12}, {"<PINCODE:", Tag::Pincode, 11}};
    static const TagVorm U[] = {{"<URL:", Tag::URL, 7}, {"<USERNAME:", Tag::UserName, 12}};
    static const TagVorm T[] = {{"<TEKENS:", Tag::Tekens, 10}};
    static const TagVorm E[] = {{"<EXTRA:", Tag::Extra, 9}, {"<EXPIREDATE:", Tag::ExpireDate, 14}};
    static const TagVorm L[] = {{"<LOGINSEQUENCE:", Tag::LoginSequence, 17}};
    std::span<const TagVorm> kandidaten;
    switch (r[1] & ~0x20) { // upper case for letters
    case 'G':
        kandidaten = G;
        break;
    case 'N':
        kandidaten = N;
        break;
    case 'I':
        kandidaten = I;
        break;
    case 'P':
        kandidaten = P;
        break;
    case 'U':
        kandidaten = U;
        break;
    case 'T':
        kandidaten = T;
        break;
    case 'E':
        kandidaten = E;
        break;
    case 'L':
        kandidaten = L;
        break;
    default:
        return geen;
    }
    for (const auto &k : kandidaten)
        if (begintMet(r, k.tekst)) return k;
    return geen;
}

// The value of a tag line: from character `vanaf` (counted from 1) to the end, less the last character (normally the
// closing ">"). Characters, not bytes: the tag is ASCII, but the character where the blank after the colon belongs
// may be a multi-byte one, and the last may be one in a line without its ">". Never half a character.
std::string_view waardeIn(std::string_view r, size_t vanaf) {
    if (vanaf == 0 || r.size() < vanaf) return {};
    size_t begin = vanaf - 1;
    while (begin < r.size() && isUtf8Continuation(r[begin]))
        ++begin;
    if (begin >= r.size()) return {};
    size_t end = r.size() - 1;
    while (end > begin && isUtf8Continuation(r[end]))
        --end;
    return r.substr(begin, end - begin);
}

} // namespace

std::vector<TLeesMelding> LeesRecordTekst(std::string_view tekst, TKluis &kluis) {
    std::vector<TLeesMelding> meldingen;
    RegelLezer lezer(tekst);
    kluis.Groepen.clear();
    kluis.Items.clear();
    // An item takes at least ten lines of text; room that is reserved but never used costs no memory.
    kluis.Items.reserve(tekst.size() / 128);
    bool inGroep = false, inItem = false;
    TItem *item = nullptr; // the last item appended

    std::string_view regel;
    while (lezer.volgende(regel)) {
        const std::string_view r = trim(regel);
        if (r.size() < 2 || r[0] != '<') continue;
        const TagVorm &vorm = herken(r);
        const std::string_view waarde = waardeIn(r, vorm.vanaf);
        switch (vorm.tag) {
        case Tag::Geen:
            break;
        case Tag::Group:
            inGroep = true, inItem = false;
            kluis.Groepen.emplace_back();
            break;
        case Tag::Name:
            if (inGroep) {
                kluis.Groepen.back().GroepsNaam.assign(waarde);
            } else if (inItem) {
                item->GroepsNaam = kluis.Groepen.empty() ? std::string() : kluis.Groepen.back().GroepsNaam;
                item->ItemNaam.assign(waarde);
                if (kluis.Groepen.empty())
                    meldingen.push_back({TLeesMelding::ItemZonderGroep, lezer.nummer(), {}, item->ItemNaam});
            }
            break;
        case Tag::Item:
            inItem = true, inGroep = false;
            item = &kluis.Items.emplace_back();
            break;
        case Tag::Notes: {
            // The notes block: every "<Line:" that follows, blank lines between them skipped; the first other line
            // ends it and is passed over.
            if (!item) meldingen.push_back({TLeesMelding::NotitiesZonderItem, lezer.nummer(), {}, {}});
            std::string_view l;
            bool meer = lezer.volgende(l);
            l = trim(l);
            if (item && meer && begintMet(l, "<LINE:") && !item->Notitie) item->Notitie.emplace();
            while (meer && begintMet(l, "<LINE:")) {
                if (item) item->Notitie->emplace_back(waardeIn(l, 8));
                do {
                    meer = lezer.volgende(l);
                    l = trim(l);
                } while (meer && l.empty());
            }
            // The line that ended the block (normally "</Notes>") has been read and is passed over.
            break;
        }
        case Tag::Pincode:
            if (AantalTekens(waarde) >= 4) kluis.GPincode.assign(waarde);
            break;
        default:
            if (!inItem) break;
            switch (vorm.tag) {
            case Tag::URL:
                item->URL.assign(waarde);
                break;
            case Tag::UserName:
                item->Gebruikersnaam.assign(waarde);
                break;
            case Tag::Password:
                item->Wachtwoord.assign(waarde);
                break;
            case Tag::Tekens:
                item->Tekens.assign(waarde);
                break;
            case Tag::Extra:
                item->Extra.assign(waarde);
                break;
            case Tag::LoginSequence:
                item->EditLoginSequence.assign(waarde);
                break;
            case Tag::ExpireDate: {
                const auto datum = LeesDatum(waarde);
                item->VerloopDatum = datum.value_or(0);
                if (!datum && !waarde.empty())
                    meldingen.push_back(
                        {TLeesMelding::OngeldigeDatum, lezer.nummer(), item->GroepsNaam, item->ItemNaam});
                break;
            }
            default:
                break;
            }
        }
    }
    if (const auto merged = mergeDuplicateGroups(kluis.Groepen); !merged.empty())
        meldingen.push_back({TLeesMelding::DuplicateGroupsMerged, 0, joinNames(merged), {}});
    return meldingen;
}

bool hasHeaderLine(std::string_view tekst) {
    RegelLezer reader(tekst);
    std::string_view line;
    while (reader.volgende(line))
        if (begintMet(trim(line), "<HEADER>")) return true;
    return false;
}

std::string joinNames(const std::vector<std::string> &names) {
    std::string joined;
    for (const auto &name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

} // namespace rv
