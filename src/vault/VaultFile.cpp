#include "vault/VaultFile.h"

#include "base/Encoding.h"
#include "base/FileIO.h"
#include "base/Version.h"

#include <algorithm>
#include <array>

namespace rv {

namespace {

// The header check needs the first three lines only; for a file of ours they lie within this many bytes.
constexpr size_t HeaderVoorvoegsel = 4096;

uint32_t leesLengte(std::string_view data, size_t at) {
    const auto *p = reinterpret_cast<const unsigned char *>(data.data() + at);
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The vault text must open with the header block of this program, or the key was wrong.
bool IsKluisTekst(std::string_view tekst) {
    const std::string_view begin = tekst.substr(0, 64);
    return begin.find("<Header>") == 0 && begin.find("<Product: Rudavadu>") != std::string_view::npos;
}

std::string versieTekst(const TCodeerInfo &info) {
    return std::to_string(info.GMajor) + "." + std::to_string(info.GMinor);
}

} // namespace

void SchrijfLengte(std::string &stroom, uint32_t n) {
    const char lengte[4] = {static_cast<char>(n & 255), static_cast<char>((n >> 8) & 255),
                            static_cast<char>((n >> 16) & 255), static_cast<char>((n >> 24) & 255)};
    stroom.append(lengte, 4);
}

void SchrijfLengteString(std::string &stroom, std::string_view s) {
    SchrijfLengte(stroom, static_cast<uint32_t>(s.size()));
    stroom += s;
}

std::string HeaderTekst() {
    return Versie(true);
}

bool HeaderKlopt(std::string_view data) {
    std::string_view regels[2];
    size_t begin = 0;
    for (auto &regel : regels) {
        size_t eind = begin;
        while (eind < data.size() && data[eind] != '\r' && data[eind] != '\n')
            ++eind;
        if (eind == data.size()) return false; // fewer than three lines
        regel = data.substr(begin, eind - begin);
        begin = eind + 1;
        if (data[eind] == '\r' && begin < data.size() && data[begin] == '\n') ++begin;
    }
    if (begin >= data.size()) return false;
    const bool product =
        regels[0].substr(0, 8) == "Rudavadu" || (regels[0].size() >= 12 && regels[0].substr(4, 8) == "Rudavadu");
    return product && regels[1].starts_with("Version");
}

Result<THeader> ReadHeader(const std::string &BN, std::string_view Pwd, bool GOudeVersie) {
    return readHeaderWithBytes(BN, passwordBytes(Pwd).reveal(), GOudeVersie);
}

Result<THeader> readHeaderWithBytes(const std::string &BN, std::string_view Pwd, bool GOudeVersie) {
    auto bytes = ReadWholeFile(BN);
    if (!bytes) return bytes.error();
    THeader h;
    h.data = std::move(bytes.value());
    h.info = CodeerLees(h.data, Pwd, GOudeVersie);
    h.klopt = HeaderKlopt(h.data);
    if (h.klopt)
        h.GBestandsVersie = versieTekst(h.info);
    else
        wipe(h.data);
    return h;
}

bool FileSavedOK(const std::string &Bestand, std::string_view Pwd) {
    uint64_t size = 0;
    auto prefix = ReadFilePrefix(Bestand, HeaderVoorvoegsel, size);
    if (!prefix) return false;
    CodeerLees(*prefix, passwordBytes(Pwd).reveal(), false, size);
    return HeaderKlopt(*prefix);
}

std::optional<uint64_t> findOriginalLength(const std::string &BN, std::string_view pwdBytes, const TSleutels &k) {
    uint64_t size = 0;
    auto prefix = ReadFilePrefix(BN, HeaderVoorvoegsel, size);
    if (!prefix) return std::nullopt;
    constexpr std::string_view Product = "Rudavadu";
    constexpr std::string_view Begin = "<Header>";
    // Offset 4: the product name follows the header's length.
    const uint64_t lo = std::max<uint64_t>(size > LengthSearchBelow ? size - LengthSearchBelow : 0, 12);
    // The header and the start of the body lie within the first few hundred bytes.
    const std::string_view begin = std::string_view(*prefix).substr(0, 512);
    for (const uint64_t n : lengthsUnscramblingTo(begin, pwdBytes, 4, Product, lo, size + LengthSearchAbove)) {
        if (n == size) continue;
        std::string data(begin);
        const TCodeerInfo info = CodeerLees(data, pwdBytes, false, n);
        if (info.GMajor < 4 || info.GMajor > 9 || !HeaderKlopt(data)) continue;
        const uint64_t H = leesLengte(data, 0);
        if (8 + H + 2 * Begin.size() > data.size()) continue;
        if (8 + H + leesLengte(data, 4 + H) != n) continue; // the lengths of header and body make up the file
        const Secret text(
            Decrypt(std::string_view(data).substr(8 + H, 2 * Begin.size()), k.C1, k.C2, k.C3, versieTekst(info)));
        if (text.reveal() == Begin) return n;
    }
    return std::nullopt;
}

Result<std::string> MaakKluisStroom(TKluis &kluis, const TSleutels &k) {
    const std::string header = HeaderTekst();
    std::string stroom;
    stroom.reserve(8 + header.size() + 2 * RecordTekstGrootte(kluis));
    SchrijfLengteString(stroom, header);
    const size_t lengteAt = stroom.size();
    SchrijfLengte(stroom, 0); // filled in when the body's length is known
    TVercijferaar vercijferaar = MaakVercijferaar(k.C1, k.C2, k.C3);
    const Status st = SchrijfRecordTekst(kluis, GHuidigeVersie(), nullptr,
                                         [&](std::string_view stuk) { vercijferaar.voegToe(stroom, stuk); });
    if (!st) return st.error();
    std::string lengte;
    SchrijfLengte(lengte, static_cast<uint32_t>(stroom.size() - lengteAt - 4));
    stroom.replace(lengteAt, 4, lengte);
    return stroom;
}

Status Exporteer(TKluis &kluis, const TSleutels &k, uint8_t BBFPA, uint8_t Pogingen) {
    const Secret pwdBytes = passwordBytes(kluis.GWachtwoord.reveal());
    const std::string &pwd = pwdBytes.reveal();
    auto gemaakt = MaakKluisStroom(kluis, k);
    if (!gemaakt) return gemaakt.error();
    std::string stroom = std::move(gemaakt.value());
    const size_t size = stroom.size();
    CodeerSchrijf(stroom, pwd, BBFPA, Pogingen);

    // Check before the old file is replaced that the new one will read back.
    std::string voorvoegsel = stroom.substr(0, std::min(size, HeaderVoorvoegsel));
    CodeerLees(voorvoegsel, pwd, false, size);
    if (!HeaderKlopt(voorvoegsel))
        return fail(ErrorCode::NotReadBack, kluis.Bestand + ": the written vault does not read back");

    if (auto st = WriteFileAtomically(kluis.Bestand, stroom); !st) return st;
    if (!FileSavedOK(kluis.Bestand, kluis.GWachtwoord.reveal()))
        return fail(ErrorCode::NotReadBack, kluis.Bestand + ": the written vault does not read back");
    return success();
}

Result<TGelezen> Importeer(const THeader &h, const TSleutels &k, std::string GPincode) {
    const std::string_view data = h.data;
    if (data.size() < 4) return fail(ErrorCode::NotAVault);
    const uint64_t H = leesLengte(data, 0);
    const uint64_t lengteAt = 4 + H;
    if (lengteAt + 4 > data.size()) return fail(ErrorCode::NotAVault);
    const uint64_t lengte = leesLengte(data, lengteAt);
    const uint64_t bodyAt = lengteAt + 4;
    // The body fills the rest of the file exactly. A length that disagrees (a damaged length field, a file cut
    // short or with bytes appended) is a damaged file, told apart from a wrong password by the text the rest of the
    // file deciphers to.
    const bool whole = bodyAt + lengte == data.size();
    const std::string_view body = data.substr(bodyAt);

    Secret tekst(Decrypt(body, k.C1, k.C2, k.C3, h.GBestandsVersie));
    if (!IsKluisTekst(tekst.reveal())) return fail(ErrorCode::NotAVault);
    if (!whole)
        return fail(ErrorCode::BadInput, bodyAt + lengte > data.size() ? "the file is cut short"
                                                                       : "the file is damaged: its body length does "
                                                                         "not match its size");
    MaakUtf8(tekst.revealMutable());

    TKluis kluis;
    kluis.GPincode = std::move(GPincode);
    TGelezen g;
    g.meldingen = LeesRecordTekst(tekst.reveal(), kluis);
    g.Groepen = std::move(kluis.Groepen);
    g.Items = std::move(kluis.Items);
    g.GPincode = std::move(kluis.GPincode);
    return g;
}

namespace {

// Scans one deciphered block of a legacy file. Tags are four characters; a closing tag counts only when text
// follows it, so the writer always put something after the last one of a block.
class LegacyScanner {
public:
    explicit LegacyScanner(TGelezen &g) : m_g(g) {}

    void scan(std::string_view t) {
        for (;;) {
            if (t == "[31]" && m_teller == 9) {
                voegItemToe();
                return;
            }
            const size_t L = t.size();
            size_t p = 0;
            bool gevonden = false;
            for (; L >= 5 && p <= L - 5; ++p) {
                if (t[p] != '[' || t[p + 3] != ']') continue;
                const std::string_view tag = t.substr(p, 4);
                std::string_view rest = t.substr(p + 4);
                if (tag == "[10]") {
                    t = rest;
                } else if (tag == "[30]") {
                    m_teller = 1;
                    for (auto &v : m_velden)
                        v.clear();
                    m_notities.clear();
                    t = rest;
                } else if (tag == "[20]" || tag == "[40]" || tag == "[50]" || tag == "[60]") {
                    const char sluit[5] = {'[', tag[1], '1', ']', '\0'};
                    const size_t k = rest.find(sluit);
                    if (k != std::string_view::npos && k + 5 <= rest.size()) {
                        neem(tag[1], std::string(rest.substr(0, k)));
                        rest = rest.substr(k + 4);
                    }
                    t = rest;
                } else {
                    continue;
                }
                gevonden = true;
                break;
            }
            if (!gevonden) return;
        }
    }

private:
    // A value between tags may hold line breaks; the record text that a save writes cannot. A note gives one line
    // per line, any other value one line with a space for each line break.
    void neem(char soort, std::string waarde) {
        if (soort == '5') {
            const auto regels = SplitRegels(waarde);
            if (regels.empty()) m_notities.emplace_back();
            for (const auto regel : regels)
                m_notities.emplace_back(regel);
            return;
        }
        enkeleRegel(waarde);
        switch (soort) {
        case '2':
            m_g.Groepen.push_back({std::move(waarde)});
            break;
        case '4':
            if (m_teller >= 1 && m_teller <= 8) m_velden[m_teller - 1] = std::move(waarde);
            ++m_teller;
            break;
        case '6':
            m_g.GPincode = std::move(waarde);
            break;
        }
    }

    static void enkeleRegel(std::string &s) {
        if (s.find_first_of("\r\n") == std::string::npos) return;
        std::string uit;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue; // CR LF: one space, at the LF
            uit += s[i] == '\r' || s[i] == '\n' ? ' ' : s[i];
        }
        wipe(s);
        s = std::move(uit);
    }

    void voegItemToe() {
        TItem i;
        i.GroepsNaam = m_velden[0];
        i.ItemNaam = m_velden[1];
        i.URL = m_velden[2];
        i.Gebruikersnaam = m_velden[3];
        i.Wachtwoord = m_velden[4];
        i.Extra = m_velden[5];
        i.EditLoginSequence = m_velden[6];
        if (const auto datum = LeesDatum(m_velden[7]))
            i.VerloopDatum = *datum;
        else if (!m_velden[7].empty())
            m_g.meldingen.push_back({TLeesMelding::OngeldigeDatum, 0, i.GroepsNaam, i.ItemNaam});
        if (!m_notities.empty()) i.Notitie = m_notities;
        m_g.Items.push_back(std::move(i));
    }

    TGelezen &m_g;
    int m_teller = 0;
    std::array<std::string, 8> m_velden;
    std::vector<std::string> m_notities;
};

} // namespace

Result<TGelezen> VanBestand(const THeader &h, const TSleutels &k16, std::string GPincode) {
    if (!(h.GBestandsVersie >= "3.0" && h.GBestandsVersie < "4.0")) return fail(ErrorCode::NotAVault);
    const std::string_view data = h.data;
    TGelezen g;
    g.GPincode = std::move(GPincode);
    LegacyScanner scanner(g);
    size_t at = 0;
    for (int nummer = 1; nummer <= 10000 && at + 4 <= data.size(); ++nummer) {
        const uint64_t n = leesLengte(data, at);
        at += 4;
        if (at + n > data.size()) return fail(ErrorCode::BadInput, "the file is cut short");
        const std::string_view s = data.substr(at, n);
        at += n;
        if (nummer == 1) continue; // the header
        Secret blok(Decrypt(s, k16.C1, k16.C2, k16.C3, h.GBestandsVersie));
        if (nummer == 2 && !blok.reveal().starts_with("[10]")) return fail(ErrorCode::NotAVault);
        MaakUtf8(blok.revealMutable());
        scanner.scan(blok.reveal());
    }
    if (const auto merged = mergeDuplicateGroups(g.Groepen); !merged.empty())
        g.meldingen.push_back({TLeesMelding::DuplicateGroupsMerged, 0, joinNames(merged), {}});
    return g;
}

} // namespace rv
