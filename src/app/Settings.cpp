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

constexpr const char *DatumFormaat = "dd-MM-yyyy";
constexpr const char *BFP = "BRUTE FORCE PROTECTION";

// The settings file: sections of Key=Value lines. Section and key names are compared without regard to case and
// blanks around names and values do not count; absent keys and empty values are alike. Of a key given twice the
// last one counts. A rewrite changes only the value lines it sets: every other line (comments, lines without
// "=", the earlier of duplicate keys, bytes after a NUL, a byte-order mark) stays exactly as it was.
class IniBestand {
public:
    void laad(std::string_view text) {
        m_lines.clear();
        m_noFinalBreak = !text.empty() && text.back() != '\n';
        size_t begin = 0;
        while (begin < text.size()) {
            const size_t end = std::min(text.find('\n', begin), text.size());
            m_lines.push_back({std::string(text.substr(begin, end - begin))});
            begin = end + 1;
        }
        if (!m_lines.empty() && m_lines[0].text.starts_with("\xEF\xBB\xBF")) m_bom = true;
        indexSections();
    }

    std::optional<std::string> lees(std::string_view section, std::string_view key) const {
        const auto at = find(section, key);
        if (!at) return std::nullopt;
        const std::string_view v = parse(*at).value;
        if (v.empty()) return std::nullopt;
        return std::string(v);
    }

    // A line break in a value would end the line: it is left out.
    void zet(std::string_view section, std::string_view key, std::string value) {
        std::erase_if(value, [](char c) { return c == '\n' || c == '\r'; });
        if (const auto at = find(section, key)) {
            Line &r = m_lines[*at];
            // What follows a CR (the CR of a CR LF line end, or text the program does not read) stays as it was.
            const size_t cr = r.text.find('\r');
            r.text = std::string(parse(*at).key) + "=" + value + (cr == std::string::npos ? "" : r.text.substr(cr));
        } else {
            append(section, std::string(key) + "=" + value);
            indexSections();
        }
    }

    void wis(std::string_view section, std::string_view key) {
        while (const auto at = find(section, key)) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*at));
            indexSections();
        }
    }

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

    static std::string_view trim(std::string_view s) {
        constexpr std::string_view Blanks = " \t\r\v\f";
        const size_t a = s.find_first_not_of(Blanks);
        if (a == std::string_view::npos) return {};
        return s.substr(a, s.find_last_not_of(Blanks) - a + 1);
    }

    static bool equalNoCase(std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    }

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
        m_sectionOf.assign(m_lines.size(), NPos);
        size_t current = NPos;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (parse(i).kind == Parsed::Section) current = i;
            m_sectionOf[i] = current;
        }
    }

    bool inSection(size_t i, std::string_view section) const {
        return m_sectionOf[i] != NPos && equalNoCase(parse(m_sectionOf[i]).section, section);
    }

    // The line of the key that counts: the last one.
    std::optional<size_t> find(std::string_view section, std::string_view key) const {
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
            if (*after + 2 == m_lines.size()) m_noFinalBreak = false;
            return;
        }
        if (!m_lines.empty() && !trim(m_lines.back().text).empty()) m_lines.push_back({});
        m_lines.push_back({"[" + std::string(section) + "]"});
        m_lines.push_back({std::move(line)});
        m_noFinalBreak = false;
    }

    static constexpr size_t NPos = static_cast<size_t>(-1);
    std::vector<Line> m_lines;
    std::vector<size_t> m_sectionOf;
    bool m_noFinalBreak = false; // the last line had no line break
    bool m_bom = false;
};

std::optional<long long> alsGeheelGetal(const std::string &t) {
    const char *begin = t.data(), *end = t.data() + t.size();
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
    return !(t && *t == "0");
}

QDate alsDatum(const std::optional<std::string> &t, const QDate &afwezig) {
    if (!t) return afwezig;
    const QDate d = QDate::fromString(QString::fromStdString(*t), QString::fromLatin1(DatumFormaat));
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
    if (const auto taal = ini.lees("LANGUAGE", "Taal")) inst.VTaal = *taal == "UK" ? C_UK : C_NL;
    if (const auto pauze = ini.lees("TIME", "Sleep")) {
        bool ok = false;
        const double ms = QByteArray::fromStdString(*pauze).toDouble(&ok);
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
    if (std::find(ToetsTijden.begin(), ToetsTijden.end(), inst.GKB_Time) == ToetsTijden.end()) inst.GKB_Time = 1000;
    for (int i = 0; i < 6; ++i) {
        if (auto url = ini.lees("URLKEYS", sleutelNaam(i).c_str())) inst.VURLKeys[size_t(i)] = std::move(*url);
        if (auto user = ini.lees("USERKEYS", sleutelNaam(i).c_str())) inst.VUserKeys[size_t(i)] = std::move(*user);
    }
    inst.GBFP = alsBoolean(ini.lees(BFP, "Bfp"), false);
    if (const auto aantal = ini.lees(BFP, "BfpAantal")) {
        const auto n = alsGeheelGetal(*aantal);
        inst.GBFPA = !n ? 0 : (*n < 1 || *n > 9) ? 9 : static_cast<int>(*n);
    } else {
        inst.GBFPA = 0;
    }
    inst.GMail = alsBoolean(ini.lees(BFP, "Mail"), false) && inst.GBFP;
    inst.GSMTPHost = ini.lees(BFP, "SMTPHost").value_or("");
    inst.GSMTPPort = ini.lees(BFP, "SMTPPort").value_or("25");
    inst.GSMTPUser = ini.lees(BFP, "SMTPUser").value_or("");
    inst.LaatsteBestand = ini.lees("FILE", "Name").value_or("");
    inst.GCheckPwned = alsBoolean(ini.lees("PWNED", "CheckPwned"), false);
    inst.GBackup = alsBoolean(ini.lees("BACKUP", "Auto_Backup"), false);
}

std::string sleutelbestandBij(const std::string &pad) {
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
    if (tekst) {
        uitkomst.BestandGevonden = true;
        ini.laad(tekst.value());
        wipe(tekst.value()); // an SMTP password of the old form is as good as clear text
    } else if (tekst.error().code != ErrorCode::FileMissing) {
        uitkomst.Fout = tekst.error();
    }
    leesInstellingen(ini, inst, vandaag);

    inst.GSMTPPwd.clear();
    inst.GSMTPPwdOnleesbaar.clear();
    inst.smtpPasswordLost.reset();
    if (const auto waarde = ini.lees(BFP, "SMTPPwd")) {
        auto Pwd = SMTPPwdUitIni(*waarde, store, sleutelbestandBij(pad));
        if (Pwd) {
            inst.GSMTPPwd = std::move(Pwd.value());
        } else {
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
    // 0 is what an absent key reads as; written as "0" it would read back as 9.
    ini.zet(BFP, "BfpAantal", inst.GBFPA == 0 ? std::string() : std::to_string(inst.GBFPA));
    ini.zet(BFP, "Mail", boolTekst(inst.GMail));
    ini.zet(BFP, "SMTPHost", inst.GSMTPHost);
    ini.zet(BFP, "SMTPPort", inst.GSMTPPort);
    ini.zet(BFP, "SMTPUser", inst.GSMTPUser);
    if (inst.GSMTPPwd.empty() && !inst.GSMTPPwdOnleesbaar.empty()) {
        ini.zet(BFP, "SMTPPwd", inst.GSMTPPwdOnleesbaar);
    } else {
        auto Pwd = SMTPPwdNaarIni(inst.GSMTPPwd, store, sleutelbestandBij(pad));
        if (!Pwd) return Pwd.error();
        ini.zet(BFP, "SMTPPwd", Pwd.value());
    }
    ini.wis(BFP, "SMTPPwd41"); // a key of earlier versions
    ini.zet("PWNED", "CheckPwned", boolTekst(inst.GCheckPwned));
    ini.zet("BACKUP", "Auto_Backup", boolTekst(inst.GBackup));

    return WriteFileAtomically(pad, ini.text());
}

std::optional<std::string> smtpPasswordNotice(TInstellingen &inst) {
    if (!inst.smtpPasswordLost) return std::nullopt;
    std::string reason = std::move(*inst.smtpPasswordLost);
    inst.smtpPasswordLost.reset();
    if (!inst.GSMTPPwd.empty() || inst.GSMTPPwdOnleesbaar.empty()) return std::nullopt; // replaced meanwhile
    if (inst.VTaal == C_UK)
        return "The stored SMTP password cannot be read in this session (" + reason +
               "). It is kept as it was; enter it again in the settings to use it now.";
    return "Het bewaarde SMTP-wachtwoord kan in deze sessie niet worden gelezen (" + reason +
           "). Het blijft bewaard zoals het was; vul het opnieuw in bij de instellingen om het nu te gebruiken.";
}

std::string NaamVoorIni(const std::string &titel, const std::string &Bestand) {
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
