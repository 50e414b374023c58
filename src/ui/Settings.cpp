/*
 * Reads and writes the program's settings file. IniBestand keeps the file as its lines and finds,
 * sets and removes a key by section, so a rewrite touches only the values it sets;
 * leesInstellingen maps the read text onto TInstellingen with defaults and range checks. LeesIni
 * and SchrijfIni each read the current file first; SchrijfIni then sets every key and passes the
 * whole text to WriteFileAtomically. An SMTP password that cannot be read is kept verbatim in
 * GSMTPPwdOnleesbaar, written back unchanged by the next save, and reported once by
 * smtpPasswordNotice.
 */
#include "ui/Settings.h"

#include "ui/SmtpPassword.h"
#include "vault/FileIO.h"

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

// Shared by alsDatum and datumTekst, so every date that is written reads back; text in another
// form reads as absent.
constexpr const char *DatumFormaat = "dd-MM-yyyy";
constexpr const char *BFP = "BRUTE FORCE PROTECTION";

// The settings file: sections of Key=Value lines. Section and key names are compared without regard to case and
// blanks around names and values do not count; absent keys and empty values are alike. Of a key given twice the
// last one counts. A rewrite changes only the value lines it sets: every other line (comments, lines without
// "=", the earlier of duplicate keys, bytes after a NUL, a byte-order mark) stays exactly as it was.
class IniBestand {
public:
    // Splits at '\n' only, so a CRLF line keeps its '\r' in the text: trim drops it when reading
    // and zet puts it back. Example: "a=1\r\nb=2" gives lines "a=1\r" and "b=2" with
    // m_slotZonderEinde set.
    void laad(std::string_view tekst) {
        m_regels.clear();
        m_slotZonderEinde = !tekst.empty() && tekst.back() != '\n';
        size_t begin = 0;
        while (begin < tekst.size()) {
            // The last piece without '\n' runs to the end of the text; a text ending in '\n' adds
            // no empty last line.
            const size_t eind = std::min(tekst.find('\n', begin), tekst.size());
            m_regels.push_back({std::string(tekst.substr(begin, eind - begin))});
            begin = eind + 1;
        }
        if (!m_regels.empty() && m_regels[0].tekst.starts_with("\xEF\xBB\xBF")) m_bomRegel = true;
        // Must follow every change to m_regels, because zoek and inSectie index m_sectieVan by
        // line.
        herlees();
    }

    std::optional<std::string> lees(std::string_view sectie, std::string_view sleutel) const {
        const auto at = zoek(sectie, sleutel);
        if (!at) return std::nullopt;
        const std::string_view v = deel(*at).waarde;
        if (v.empty()) return std::nullopt;
        return std::string(v);
    }

    // A line break in a value would end the line: it is left out.
    void zet(std::string_view sectie, std::string_view sleutel, std::string waarde) {
        std::erase_if(waarde, [](char c) { return c == '\n' || c == '\r'; });
        // The line that counts (the last) is rewritten as trimmed key, "=" and value, keeping the
        // key's spelling and a final '\r'; blanks around "=" are lost. Example: "  Url = x\r" set
        // to "y" becomes "Url=y\r".
        if (const auto at = zoek(sectie, sleutel)) {
            Regel &r = m_regels[*at];
            const bool cr = r.tekst.ends_with('\r');
            r.tekst = std::string(deel(*at).sleutel) + "=" + waarde + (cr ? "\r" : "");
        } else {
            voegToe(sectie, std::string(sleutel) + "=" + waarde);
        }
        herlees();
    }

    void wis(std::string_view sectie, std::string_view sleutel) {
        // Removes every line of the key in the section, not only the last; indexes shift after
        // each erase, so the sections are recomputed and the search starts again.
        while (const auto at = zoek(sectie, sleutel)) {
            m_regels.erase(m_regels.begin() + static_cast<std::ptrdiff_t>(*at));
            herlees();
        }
    }

    std::string tekst() const {
        std::string uit;
        for (size_t i = 0; i < m_regels.size(); ++i) {
            uit += m_regels[i].tekst;
            if (i + 1 < m_regels.size() || !m_slotZonderEinde) uit += '\n';
        }
        return uit;
    }

private:
    struct Regel {
        std::string tekst;
    };
    // What a line says: a section header, a key with its value, or nothing the program reads.
    struct Deel {
        enum Soort { Overig, Sectie, Waarde } soort = Overig;
        std::string_view sectie; // Sectie: its name
        // Views into the line's text, valid only until that line changes.
        std::string_view sleutel, waarde;
    };

    static std::string_view trim(std::string_view s) {
        constexpr std::string_view Blanco = " \t\r\v\f";
        const size_t a = s.find_first_not_of(Blanco);
        if (a == std::string_view::npos) return {};
        return s.substr(a, s.find_last_not_of(Blanco) - a + 1);
    }

    static bool gelijk(std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    }

    Deel deel(size_t i) const {
        std::string_view r = m_regels[i].tekst;
        if (i == 0 && m_bomRegel) r.remove_prefix(3);
        r = trim(r);
        Deel d;
        if (r.empty() || r[0] == ';' || r[0] == '#') return d;
        if (r[0] == '[') {
            const size_t dicht = r.find(']');
            // A line like "[TIME" without ']' is nothing; text after ']' is ignored, so "[ TIME ]
            // x" names section TIME.
            if (dicht == std::string_view::npos) return d;
            d.soort = Deel::Sectie;
            d.sectie = trim(r.substr(1, dicht - 1));
            return d;
        }
        // The first '=' splits, so "a=b=c" is key a with value "b=c".
        const size_t is = r.find('=');
        if (is == std::string_view::npos) return d;
        d.soort = Deel::Waarde;
        d.sleutel = trim(r.substr(0, is));
        d.waarde = trim(r.substr(is + 1));
        if (d.sleutel.empty()) d.soort = Deel::Overig;
        return d;
    }

    // Which section each line belongs to (the index of its header line, or none before the first header).
    void herlees() {
        // Lines before the first header get NPos and belong to no section, so lees never finds
        // them. Example: "x=1", "[A]", "y=2" give NPos, 1, 1.
        m_sectieVan.assign(m_regels.size(), NPos);
        size_t huidig = NPos;
        for (size_t i = 0; i < m_regels.size(); ++i) {
            if (deel(i).soort == Deel::Sectie) huidig = i;
            m_sectieVan[i] = huidig;
        }
    }

    bool inSectie(size_t i, std::string_view sectie) const {
        // The header's name is compared on every call, so two headers of one name form one section
        // for zoek and voegToe.
        return m_sectieVan[i] != NPos && gelijk(deel(m_sectieVan[i]).sectie, sectie);
    }

    // The line of the key that counts: the last one.
    std::optional<size_t> zoek(std::string_view sectie, std::string_view sleutel) const {
        // Searching from the end makes the last duplicate count, also across two headers of the
        // same name.
        for (size_t i = m_regels.size(); i-- > 0;) {
            const Deel d = deel(i);
            if (d.soort == Deel::Waarde && gelijk(d.sleutel, sleutel) && inSectie(i, sectie)) return i;
        }
        return std::nullopt;
    }

    // A new key goes after the last line of the last section of its name that is not blank; a new section goes at
    // the end, after one blank line.
    void voegToe(std::string_view sectie, std::string regel) {
        std::optional<size_t> na;
        // Going up from the end, the section's last line is remembered first, then replaced by the
        // first non-blank line met. Example: "[A]", "x=1", "", "[B]" with y=2 for A stops at
        // "x=1", giving "[A]", "x=1", "y=2", "", "[B]".
        for (size_t i = m_regels.size(); i-- > 0;) {
            if (!inSectie(i, sectie)) continue;
            if (!na) na = i;
            if (!trim(m_regels[i].tekst).empty()) {
                na = i;
                break;
            }
        }
        if (na) {
            m_regels.insert(m_regels.begin() + static_cast<std::ptrdiff_t>(*na + 1), {std::move(regel)});
            // The new line was appended as the last one, so the text now ends with a line break.
            if (*na + 2 == m_regels.size()) m_slotZonderEinde = false;
            return;
        }
        // One blank separator line, unless the file is empty or already ends with a blank line.
        if (!m_regels.empty() && !trim(m_regels.back().tekst).empty()) m_regels.push_back({});
        m_regels.push_back({"[" + std::string(sectie) + "]"});
        m_regels.push_back({std::move(regel)});
        m_slotZonderEinde = false;
    }

    static constexpr size_t NPos = static_cast<size_t>(-1);
    std::vector<Regel> m_regels;
    std::vector<size_t> m_sectieVan;
    bool m_slotZonderEinde = false; // the last line had no line break
    bool m_bomRegel = false;
};

std::optional<long long> alsGeheelGetal(const std::string &t) {
    const char *begin = t.data(), *end = t.data() + t.size();
    // from_chars takes no '+', so it is skipped here: "+7" is 7, while "+" alone and "7.5" are
    // nothing.
    if (begin != end && *begin == '+') ++begin;
    long long n = 0;
    const auto [p, ec] = std::from_chars(begin, end, n);
    if (ec != std::errc() || p != end || begin == end) return std::nullopt;
    return n;
}

int alsInt(const std::optional<std::string> &t, int afwezig) {
    if (!t) return afwezig;
    const auto n = alsGeheelGetal(*t);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return afwezig;
    return static_cast<int>(*n);
}

// "-1", "0", any other integer (non-zero is true), True/False in any case; anything else counts as absent.
bool alsBoolean(const std::optional<std::string> &t, bool afwezig) {
    if (!t) return afwezig;
    const QByteArray klein = QByteArray::fromStdString(*t).toLower();
    if (klein == "true") return true;
    if (klein == "false") return false;
    if (const auto n = alsGeheelGetal(*t)) return *n != 0;
    return afwezig;
}

// False only for the exact text "0"; absent is true.
bool nulToets(const std::optional<std::string> &t) {
    // Example: "00" and "false" are not the text "0" and so are true.
    return !(t && *t == "0");
}

QDate alsDatum(const std::optional<std::string> &t, const QDate &afwezig) {
    if (!t) return afwezig;
    const QDate d = QDate::fromString(QString::fromStdString(*t), QString::fromLatin1(DatumFormaat));
    // A date that does not exist, such as day 31 of a 30-day month, gives the default.
    return d.isValid() ? d : afwezig;
}

std::string datumTekst(const QDate &d) {
    return d.toString(QString::fromLatin1(DatumFormaat)).toStdString();
}

std::string boolTekst(bool b) {
    return b ? "-1" : "0";
}

std::string sleutelNaam(int i) {
    return "Key[" + std::to_string(i + 1) + "]";
}

void leesInstellingen(const IniBestand &ini, TInstellingen &inst, const QDate &vandaag) {
    // Only "UK" exactly is C_UK; "uk" or any other text gives C_NL. An absent Taal, like an absent
    // Sleep, leaves inst as it was, unlike the keys below, which take their defaults.
    if (const auto taal = ini.lees("LANGUAGE", "Taal")) inst.VTaal = *taal == "UK" ? C_UK : C_NL;
    if (const auto pauze = ini.lees("TIME", "Sleep")) {
        bool ok = false;
        const double ms = QByteArray::fromStdString(*pauze).toDouble(&ok);
        // The range test comes before the cast, since converting a double outside int's range is
        // undefined; "1500.7" becomes 1500.
        if (ok && std::isfinite(ms) && ms > std::numeric_limits<int>::min() - 1.0 &&
            ms < std::numeric_limits<int>::max() + 1.0)
            inst.VStandaardPauze = static_cast<int>(ms); // truncated
    }
    inst.GGroupSorted = alsBoolean(ini.lees("GROUPS", "Sorted"), false);
    inst.GItemSorted = alsBoolean(ini.lees("ITEMS", "Sorted"), false);
    inst.GDatumMelding = alsBoolean(ini.lees("DATE", "Message"), true);
    inst.VAutoUpdate = nulToets(ini.lees("UPDATE", "Auto"));
    inst.VUpdateInterval = alsInt(ini.lees("UPDATE", "Interval"), 0);
    if (inst.VUpdateInterval < 0 || inst.VUpdateInterval > 3) inst.VUpdateInterval = 0;
    inst.VLastDate = alsDatum(ini.lees("UPDATE", "LastDate"), vandaag);
    // Absent dates become today and the day after, the same dates StandaardInstellingen sets.
    inst.VUpdateDate = alsDatum(ini.lees("UPDATE", "NextDate"), vandaag.addDays(1));
    inst.VWorkFolder = ini.lees("WORKFOLDER", "Folder").value_or("");
    inst.VSMode = alsInt(ini.lees("MODUS", "SMode"), 2);
    inst.GPinProtect = alsBoolean(ini.lees("PROTECTION", "PinProtect"), false);
    inst.GProtectTime = alsInt(ini.lees("PROTECTION", "ProtectTime"), 5);
    inst.GPinMinimize = alsBoolean(ini.lees("PROTECTION", "ProtectOnMinimize"), false);
    inst.GKeyboardSize = alsInt(ini.lees("STEALTH", "KeyboardSize"), 1);
    inst.GStealthMode = alsInt(ini.lees("STEALTH", "StealthMode"), 0);
    inst.GKB_Enlarge = nulToets(ini.lees("STEALTH", "KeyboardEnlarge"));
    inst.GKB_Bold = nulToets(ini.lees("STEALTH", "KeyboardBold"));
    inst.GKB_LastVisible = nulToets(ini.lees("STEALTH", "KeyboardLastVisible"));
    constexpr std::array ToetsTijden{500, 750, 1000, 1250, 1500, 1750, 2000};
    inst.GKB_Time = alsInt(ini.lees("STEALTH", "KeyboardTime"), 1000);
    // A KeyboardTime not in ToetsTijden, such as 800, becomes 1000.
    if (std::find(ToetsTijden.begin(), ToetsTijden.end(), inst.GKB_Time) == ToetsTijden.end()) inst.GKB_Time = 1000;
    // Key[1] to Key[6] of each section; an absent key keeps the entry inst already holds.
    for (int i = 0; i < 6; ++i) {
        if (auto url = ini.lees("URLKEYS", sleutelNaam(i).c_str())) inst.VURLKeys[size_t(i)] = std::move(*url);
        if (auto user = ini.lees("USERKEYS", sleutelNaam(i).c_str())) inst.VUserKeys[size_t(i)] = std::move(*user);
    }
    inst.GBFP = alsBoolean(ini.lees(BFP, "Bfp"), false);
    if (const auto aantal = ini.lees(BFP, "BfpAantal")) {
        const auto n = alsGeheelGetal(*aantal);
        // Not a number gives 0, and a number outside 1 to 9 gives 9: "abc" is 0, while "0" and
        // "12" are 9. attemptStamp treats 0 as off.
        inst.GBFPA = !n ? 0 : (*n < 1 || *n > 9) ? 9 : static_cast<int>(*n);
    } else {
        inst.GBFPA = 0;
    }
    // Mail counts only when Bfp is on as well.
    inst.GMail = alsBoolean(ini.lees(BFP, "Mail"), false) && inst.GBFP;
    inst.GSMTPHost = ini.lees(BFP, "SMTPHost").value_or("");
    inst.GSMTPPort = ini.lees(BFP, "SMTPPort").value_or("25");
    inst.GSMTPUser = ini.lees(BFP, "SMTPUser").value_or("");
    inst.LaatsteBestand = ini.lees("FILE", "Name").value_or("");
    inst.GCheckPwned = alsBoolean(ini.lees("PWNED", "CheckPwned"), false);
    inst.GBackup = alsBoolean(ini.lees("BACKUP", "Auto_Backup"), false);
}

std::string sleutelbestandBij(const std::string &pad) {
    // LeesIni and SchrijfIni both derive the key file from the settings path, so a written value
    // is read back with the same key file.
    return MapDeel(pad) + std::string(SMTPSleutelbestand);
}

} // namespace

TInstellingen StandaardInstellingen(const QDate &vandaag) {
    TInstellingen inst;
    inst.VLastDate = vandaag;
    inst.VUpdateDate = vandaag.addDays(1);
    return inst;
}

LeesIniUitkomst LeesIni(const std::string &pad, TInstellingen &inst, SecretStore &store, const QDate &vandaag) {
    LeesIniUitkomst uitkomst;
    IniBestand ini;
    auto tekst = ReadWholeFile(pad);
    // A missing file is no error: BestandGevonden stays false and the empty IniBestand leaves each
    // field as leesInstellingen sets it for absent keys. Any other read error is returned in Fout,
    // yet those values are still filled in.
    if (tekst) {
        uitkomst.BestandGevonden = true;
        ini.laad(tekst.value());
        wipe(tekst.value()); // an SMTP password of the old form is as good as clear text
    } else if (tekst.error().code != ErrorCode::FileMissing) {
        uitkomst.Fout = tekst.error();
    }
    leesInstellingen(ini, inst, vandaag);

    // Cleared first so that a file without SMTPPwd leaves no password, kept value or notice from
    // an earlier load.
    inst.GSMTPPwd.clear();
    inst.GSMTPPwdOnleesbaar.clear();
    inst.smtpPasswordLost.reset();
    if (const auto waarde = ini.lees(BFP, "SMTPPwd")) {
        auto Pwd = SMTPPwdUitIni(*waarde, store, sleutelbestandBij(pad));
        if (Pwd) {
            inst.GSMTPPwd = std::move(Pwd.value());
        } else {
            // The unreadable text is kept as it stands so SchrijfIni can write it back, and the
            // reason waits for smtpPasswordNotice.
            uitkomst.SMTPPwdVerloren = true;
            inst.GSMTPPwdOnleesbaar = *waarde;
            inst.smtpPasswordLost = Pwd.error().detail;
        }
    }
    return uitkomst;
}

Status SchrijfIni(const std::string &pad, const TInstellingen &inst, SecretStore &store) {
    IniBestand ini;
    {
        auto bestaand = ReadWholeFile(pad);
        if (bestaand) {
            ini.laad(bestaand.value());
            wipe(bestaand.value());
        } else if (bestaand.error().code != ErrorCode::FileMissing) {
            return bestaand.error();
        }
    }

    // New sections and keys are added in this order; those of an existing file stay where they are.
    ini.zet("FILE", "Name", inst.LaatsteBestand);
    ini.zet("LANGUAGE", "Taal", inst.VTaal == C_NL ? "NL" : "UK");
    ini.zet("TIME", "Sleep", std::to_string(inst.VStandaardPauze));
    ini.zet("GROUPS", "Sorted", boolTekst(inst.GGroupSorted));
    ini.zet("ITEMS", "Sorted", boolTekst(inst.GItemSorted));
    ini.zet("DATE", "Message", boolTekst(inst.GDatumMelding));
    ini.zet("UPDATE", "Auto", boolTekst(inst.VAutoUpdate));
    ini.zet("UPDATE", "Interval", std::to_string(inst.VUpdateInterval));
    ini.zet("UPDATE", "LastDate", datumTekst(inst.VLastDate));
    ini.zet("UPDATE", "NextDate", datumTekst(inst.VUpdateDate));
    ini.zet("WORKFOLDER", "Folder", inst.VWorkFolder);
    ini.zet("MODUS", "SMode", std::to_string(inst.VSMode));
    ini.zet("PROTECTION", "PinProtect", boolTekst(inst.GPinProtect));
    ini.zet("PROTECTION", "ProtectTime", std::to_string(inst.GProtectTime));
    ini.zet("PROTECTION", "ProtectOnMinimize", boolTekst(inst.GPinMinimize));
    ini.zet("STEALTH", "KeyboardSize", std::to_string(inst.GKeyboardSize));
    ini.zet("STEALTH", "StealthMode", std::to_string(inst.GStealthMode));
    ini.zet("STEALTH", "KeyboardEnlarge", boolTekst(inst.GKB_Enlarge));
    ini.zet("STEALTH", "KeyboardBold", boolTekst(inst.GKB_Bold));
    ini.zet("STEALTH", "KeyboardLastVisible", boolTekst(inst.GKB_LastVisible));
    ini.zet("STEALTH", "KeyboardTime", std::to_string(inst.GKB_Time));
    for (int i = 0; i < 6; ++i) {
        ini.zet("URLKEYS", sleutelNaam(i).c_str(), inst.VURLKeys[size_t(i)]);
        ini.zet("USERKEYS", sleutelNaam(i).c_str(), inst.VUserKeys[size_t(i)]);
    }
    ini.zet(BFP, "Bfp", boolTekst(inst.GBFP));
    ini.zet(BFP, "BfpAantal", std::to_string(inst.GBFPA));
    ini.zet(BFP, "Mail", boolTekst(inst.GMail));
    ini.zet(BFP, "SMTPHost", inst.GSMTPHost);
    ini.zet(BFP, "SMTPPort", inst.GSMTPPort);
    ini.zet(BFP, "SMTPUser", inst.GSMTPUser);
    // With no new password and an unreadable one kept, the stored value goes back verbatim, so a
    // session that cannot read it does not erase it.
    if (inst.GSMTPPwd.empty() && !inst.GSMTPPwdOnleesbaar.empty()) {
        ini.zet(BFP, "SMTPPwd", inst.GSMTPPwdOnleesbaar);
    } else {
        auto Pwd = SMTPPwdNaarIni(inst.GSMTPPwd, store, sleutelbestandBij(pad));
        // A failed protection returns before WriteFileAtomically is called, so the file is left as
        // it was.
        if (!Pwd) return Pwd.error();
        ini.zet(BFP, "SMTPPwd", Pwd.value());
    }
    ini.wis(BFP, "SMTPPwd41"); // a key of earlier versions
    ini.zet("PWNED", "CheckPwned", boolTekst(inst.GCheckPwned));
    ini.zet("BACKUP", "Auto_Backup", boolTekst(inst.GBackup));

    return WriteFileAtomically(pad, ini.tekst());
}

std::optional<std::string> smtpPasswordNotice(TInstellingen &inst) {
    // One notice per loss: the reason is moved out and reset, so the next call gives nothing.
    if (!inst.smtpPasswordLost) return std::nullopt;
    std::string waarom = std::move(*inst.smtpPasswordLost);
    inst.smtpPasswordLost.reset();
    // No notice when a new password was entered or the kept value was dropped since LeesIni.
    if (!inst.GSMTPPwd.empty() || inst.GSMTPPwdOnleesbaar.empty()) return std::nullopt; // replaced meanwhile
    if (inst.VTaal == C_UK)
        return "The stored SMTP password cannot be read in this session (" + waarom +
               "). It is kept as it was; enter it again in the settings to use it now.";
    return "Het bewaarde SMTP-wachtwoord kan in deze sessie niet worden gelezen (" + waarom +
           "). Het blijft bewaard zoals het was; vul het opnieuw in bij de instellingen om het nu te gebruiken.";
}

std::string NaamVoorIni(const std::string &titel, const std::string &Bestand) {
    // Takes the text between the first '[' and the next ']', drops one final '*' and lowercases
    // it; only "new file" gives an empty name. Example: "X [New File*]" gives "", while "X
    // [a.vlt]" and a title without brackets give Bestand; the bracketed text itself is never
    // returned.
    const auto open = titel.find('[');
    if (open == std::string::npos) return Bestand;
    const auto dicht = titel.find(']', open + 1);
    if (dicht == std::string::npos) return Bestand;
    std::string naam = titel.substr(open + 1, dicht - open - 1);
    if (!naam.empty() && naam.back() == '*') naam.pop_back();
    std::transform(naam.begin(), naam.end(), naam.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return naam == "new file" ? std::string() : Bestand;
}

} // namespace rv
