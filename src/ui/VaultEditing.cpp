#include "ui/VaultEditing.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace rv {

namespace {

bool bestaatGroep(const TKluis &kluis, const std::string &G) {
    return std::any_of(kluis.Groepen.begin(), kluis.Groepen.end(), [&](const TGroep &g) { return g.GroepsNaam == G; });
}

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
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
        if (isAscii(veld)) {
            if (!m_asciiKanPassen || veld.size() < m_ascii.size()) return false;
            return std::search(veld.begin(), veld.end(), m_ascii.begin(), m_ascii.end(),
                               [](char a, char b) { return asciiLower(a) == b; }) != veld.end();
        }
        return alsQString(veld).contains(m_tekst, Qt::CaseInsensitive);
    }

private:
    QString m_tekst;
    std::string m_ascii;
    bool m_asciiKanPassen = true;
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
    std::vector<std::pair<size_t, const TItem *>> gevonden; // (group place, item), in item order
    for (const auto &i : kluis.Items) {
        const auto at = index.find(i.GroepsNaam);
        if (at == index.end()) continue; // an item outside every group is not on screen
        if (zoeker.vindtIn(i.ItemNaam) || zoeker.vindtIn(i.URL) || zoeker.vindtIn(i.Gebruikersnaam))
            gevonden.emplace_back(at->second, &i);
    }
    std::stable_sort(gevonden.begin(), gevonden.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<TTreffer> treffers;
    treffers.reserve(gevonden.size());
    for (const auto &[g, i] : gevonden)
        treffers.push_back({i->GroepsNaam, i->ItemNaam});
    return treffers;
}

TDatumStand BeoordeelDatum(double VerloopDatum, const QDate &vandaag) {
    if (VerloopDatum == 0 || !std::isfinite(VerloopDatum)) return TDatumStand::GeenDatum;
    const double D = std::floor(VerloopDatum); // a time of day on the date plays no part
    const auto T = static_cast<double>(QDate(1899, 12, 30).daysTo(vandaag));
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
