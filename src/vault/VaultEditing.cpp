#include "vault/VaultEditing.h"

#include "base/Dates.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace rv {

namespace {

constexpr size_t Vooruit = 8; // items ahead whose fields the search asks for early

bool bestaatGroep(const TKluis &kluis, const std::string &G) {
    return std::any_of(kluis.Groepen.begin(), kluis.Groepen.end(), [&](const TGroep &g) { return g.GroepsNaam == G; });
}

// Writes veld in lower case to uit (ASCII letters only) and tells whether veld is ASCII; uit is of no use when not.
// Eight bytes at a time: a byte of the word is an upper-case letter when its low seven bits lie in 'A'..'Z'.
bool verkleinAscii(std::string_view veld, char *uit) {
    constexpr uint64_t Eens = 0x0101010101010101;
    constexpr uint64_t Hoog = 0x8080808080808080;
    const char *in = veld.data();
    const size_t n = veld.size();
    uint64_t hoog = 0;
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t w;
        std::memcpy(&w, in + k, 8);
        hoog |= w;
        const uint64_t zeven = w & ~Hoog;
        const uint64_t vanafA = zeven + (0x80 - 'A') * Eens;  // high bit: byte >= 'A'
        const uint64_t naZ = zeven + (0x80 - 'Z' - 1) * Eens; // high bit: byte > 'Z'
        w |= (vanafA & ~naZ & Hoog) >> 2;                     // 0x80 >> 2 is the case bit 0x20
        std::memcpy(uit + k, &w, 8);
    }
    for (; k < n; ++k) {
        const auto c = static_cast<unsigned char>(in[k]);
        hoog |= c;
        uit[k] = static_cast<char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 32 : 0));
    }
    return (hoog & Hoog) == 0;
}

QString alsQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The search text prepared once for every field. QString::contains(Qt::CaseInsensitive) compares code points
// folded one by one, and an ASCII field folds to ASCII only; so an ASCII field is searched over its bytes with the
// folded text when that is ASCII, and cannot match when it is not. Other fields go through QString.
class TZoeker {
public:
    explicit TZoeker(const std::string &tekst) : m_tekst(alsQString(tekst)) {
        std::string gevouwen;
        for (char32_t c : m_tekst.toUcs4()) {
            const char32_t f = QChar::toCaseFolded(c);
            if (f >= 0x80) {
                m_asciiKanPassen = false;
                return;
            }
            gevouwen += static_cast<char>(f);
        }
        m_ascii = std::move(gevouwen); // lower case already
    }

    bool vindtIn(std::string_view veld) const {
        if (veld.empty()) return false;
        m_klein.resize(veld.size());
        if (!verkleinAscii(veld, m_klein.data())) return alsQString(veld).contains(m_tekst, Qt::CaseInsensitive);
        return m_asciiKanPassen && std::string_view(m_klein).find(m_ascii) != std::string_view::npos;
    }

private:
    QString m_tekst;
    std::string m_ascii;
    bool m_asciiKanPassen = true;
    mutable std::string m_klein; // the field in lower case, reused from field to field
};

} // namespace

TWijziging VoegGroepToe(TKluis &kluis, const std::string &naam) {
    if (naam.empty()) return TWijziging::Leeg;
    if (GroepBestaat(kluis, naam)) return TWijziging::Bestaat;
    kluis.Groepen.push_back({naam});
    return TWijziging::Gedaan;
}

TWijziging VerwijderGroep(TKluis &kluis, const std::string &G) {
    if (!bestaatGroep(kluis, G)) return TWijziging::Onbekend;
    std::erase_if(kluis.Items, [&](const TItem &i) { return i.GroepsNaam == G; });
    std::erase_if(kluis.Groepen, [&](const TGroep &g) { return g.GroepsNaam == G; });
    return TWijziging::Gedaan;
}

TWijziging HernoemGroep(TKluis &kluis, const std::string &G, const std::string &nieuw) {
    if (nieuw.empty()) return TWijziging::Leeg;
    if (GroepBestaat(kluis, nieuw)) return TWijziging::Bestaat;
    if (!bestaatGroep(kluis, G)) return TWijziging::Onbekend;
    for (auto &g : kluis.Groepen)
        if (g.GroepsNaam == G) g.GroepsNaam = nieuw;
    for (auto &i : kluis.Items)
        if (i.GroepsNaam == G) i.GroepsNaam = nieuw;
    return TWijziging::Gedaan;
}

TWijziging VoegItemToe(TKluis &kluis, const std::string &G, const std::string &naam) {
    if (naam.empty()) return TWijziging::Leeg;
    if (ZitInGroep(kluis, G, naam)) return TWijziging::Bestaat;
    if (!bestaatGroep(kluis, G)) return TWijziging::Onbekend;
    kluis.Items.push_back({.GroepsNaam = G, .ItemNaam = naam});
    return TWijziging::Gedaan;
}

TWijziging VerwijderItem(TKluis &kluis, const std::string &G, const std::string &I) {
    if (!ZoekItem(kluis, G, I)) return TWijziging::Onbekend;
    // Per distinct group name, the places of its items; a second group of an equal name adds nothing.
    std::unordered_map<std::string_view, size_t> index;
    for (const auto &g : kluis.Groepen)
        index.emplace(g.GroepsNaam, index.size());
    std::vector<std::vector<size_t>> per(index.size());
    std::vector<size_t> zonderGroep;
    for (size_t k = 0; k < kluis.Items.size(); ++k) {
        const TItem &i = kluis.Items[k];
        if (i.GroepsNaam == G && i.ItemNaam == I) continue;
        if (auto at = index.find(i.GroepsNaam); at != index.end())
            per[at->second].push_back(k);
        else
            zonderGroep.push_back(k); // not shown in any group, but still part of the vault: kept at the end
    }
    std::vector<TItem> nieuw;
    nieuw.reserve(kluis.Items.size() - 1);
    for (const auto &groep : per)
        for (size_t k : groep)
            nieuw.push_back(std::move(kluis.Items[k]));
    for (size_t k : zonderGroep)
        nieuw.push_back(std::move(kluis.Items[k]));
    kluis.Items = std::move(nieuw);
    return TWijziging::Gedaan;
}

TWijziging HernoemItem(TKluis &kluis, const std::string &G, const std::string &I, const std::string &nieuw) {
    if (nieuw.empty()) return TWijziging::Leeg;
    if (ZitInGroep(kluis, G, nieuw)) return TWijziging::Bestaat;
    TItem *item = ZoekItem(kluis, G, I);
    if (!item) return TWijziging::Onbekend;
    item->ItemNaam = nieuw;
    return TWijziging::Gedaan;
}

TWijziging Verplaats(TKluis &kluis, const std::string &Item, const std::string &HGroep, const std::string &NGroep) {
    if (ZitInGroep(kluis, NGroep, Item)) return TWijziging::Bestaat;
    TItem *item = ZoekItem(kluis, HGroep, Item);
    // A move into a group that does not exist would hide the item from every list.
    if (!item || !bestaatGroep(kluis, NGroep)) return TWijziging::Onbekend;
    item->GroepsNaam = NGroep;
    return TWijziging::Gedaan;
}

std::optional<std::string> singleLine(std::string_view waarde) {
    const size_t eind = waarde.find_last_not_of("\r\n");
    waarde = eind == std::string_view::npos ? std::string_view() : waarde.substr(0, eind + 1);
    if (waarde.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    return std::string(waarde);
}

TItem *ZoekItem(TKluis &kluis, const std::string &G, const std::string &I) {
    const auto at = std::find_if(kluis.Items.begin(), kluis.Items.end(),
                                 [&](const TItem &i) { return i.GroepsNaam == G && i.ItemNaam == I; });
    return at == kluis.Items.end() ? nullptr : &*at;
}

std::vector<std::string> ItemNamen(const TKluis &kluis, const std::string &G) {
    std::vector<std::string> namen;
    for (const auto &i : kluis.Items)
        if (i.GroepsNaam == G) namen.push_back(i.ItemNaam);
    return namen;
}

std::vector<TTreffer> ZoekItems(const TKluis &kluis, const std::string &tekst) {
    if (tekst.empty()) return {};
    std::unordered_map<std::string_view, size_t> index; // group name -> place of its first group
    for (size_t g = 0; g < kluis.Groepen.size(); ++g)
        index.emplace(kluis.Groepen[g].GroepsNaam, g);
    const TZoeker zoeker(tekst);
    std::vector<std::vector<const TItem *>> perGroep(kluis.Groepen.size()); // the finds, in item order
    const std::string *vorigeGroep = nullptr; // items of a group often lie together: look its name up once
    size_t groep = 0;
    bool inGroep = false;
    const auto &items = kluis.Items;
    for (size_t k = 0; k < items.size(); ++k) {
        // The fields live apart on the heap: ask for those of an item a little ahead, so that the wait for memory
        // overlaps the search instead of adding to it.
        if (k + Vooruit < items.size()) {
            __builtin_prefetch(items[k + Vooruit].URL.data());
            __builtin_prefetch(items[k + Vooruit].Gebruikersnaam.data());
        }
        const TItem &i = items[k];
        if (!vorigeGroep || i.GroepsNaam != *vorigeGroep) {
            const auto at = index.find(i.GroepsNaam);
            inGroep = at != index.end();
            if (inGroep) groep = at->second;
            vorigeGroep = &i.GroepsNaam;
        }
        if (!inGroep) continue; // an item outside every group is not on screen
        if (zoeker.vindtIn(i.ItemNaam) || zoeker.vindtIn(i.URL) || zoeker.vindtIn(i.Gebruikersnaam))
            perGroep[groep].push_back(&i);
    }
    size_t aantal = 0;
    for (const auto &gevonden : perGroep)
        aantal += gevonden.size();
    std::vector<TTreffer> treffers;
    treffers.reserve(aantal);
    for (const auto &gevonden : perGroep)
        for (const TItem *i : gevonden)
            treffers.push_back({i->GroepsNaam, i->ItemNaam});
    return treffers;
}

TDatumStand BeoordeelDatum(double VerloopDatum, const QDate &vandaag) {
    if (VerloopDatum == 0 || !std::isfinite(VerloopDatum)) return TDatumStand::GeenDatum;
    const double D = std::floor(VerloopDatum); // a time of day on the date plays no part
    const auto T = static_cast<double>(dayNumber(vandaag));
    if (D >= T + 30) return TDatumStand::Ruim;
    if (D >= T) return TDatumStand::BijnaVerlopen;
    return TDatumStand::Verlopen;
}

int CheckDatum(TItem &item, const QDate &vandaag, bool GDatumMelding) {
    const TDatumStand stand = BeoordeelDatum(item.VerloopDatum, vandaag);
    if (stand != TDatumStand::BijnaVerlopen && stand != TDatumStand::Verlopen) return 0;
    // Marked with messages off too.
    const bool melden = GDatumMelding && item.Tag != "gemeld";
    item.Tag = "gemeld";
    if (!melden) return 0;
    return stand == TDatumStand::Verlopen ? 2920 : 2930;
}

} // namespace rv
