#include "support/LegacyWriter.h"

#include "base/Encoding.h"
#include "vault/Cipher.h"
#include "vault/RecordText.h"
#include "vault/Scrambler.h"
#include "vault/VaultFile.h"

namespace rv::test {

namespace {

std::string header(const std::string &versie) {
    return "Rudavadu\rVersion " + versie + ".0.0\rCopyright (C) Devozod";
}

} // namespace

std::string Stroom(const std::string &h, const std::string &body) {
    std::string s;
    SchrijfLengteString(s, h);
    SchrijfLengteString(s, body);
    return s;
}

std::string MaakLegacyBestand(const TKluis &kluis, const std::string &wachtwoord, const std::string &versie, int BBFPA,
                              int Pogingen) {
    const TSleutels k = MaakSleutels(wachtwoord).laag16();
    const uint64_t start = k.C1 + GetVersionNumber(1, versie);
    const auto blok = [&](const std::string &tekst) { return EncryptRaw(tekst, start, k.C2, k.C3); };

    std::string stroom;
    SchrijfLengteString(stroom, header(versie));
    std::string groepen = "[10]";
    for (const auto &g : kluis.Groepen)
        groepen += "[20]" + g.GroepsNaam + "[21]";
    SchrijfLengteString(stroom, blok(groepen + "[11]"));
    for (size_t n = 0; n < kluis.Items.size(); ++n) {
        const TItem &i = kluis.Items[n];
        std::string t = "[30]";
        for (const std::string *v :
             {&i.GroepsNaam, &i.ItemNaam, &i.URL, &i.Gebruikersnaam, &i.Wachtwoord, &i.Extra, &i.EditLoginSequence})
            t += "[40]" + *v + "[41]";
        t += "[40]" + DatumTekst(i.VerloopDatum) + "[41]";
        if (i.Notitie)
            for (const auto &l : *i.Notitie)
                t += "[50]" + l + "[51]";
        else
            t += std::to_string(n) + ".[50][51]";
        SchrijfLengteString(stroom, blok(t + "[31]"));
    }
    SchrijfLengteString(stroom, blok("[60]" + kluis.GPincode + "[61] "));
    CodeerSchrijf(stroom, passwordBytes(wachtwoord).reveal(), static_cast<uint8_t>(BBFPA),
                  static_cast<uint8_t>(Pogingen));
    return stroom;
}

std::string MaakBestandVanVersie(TKluis kluis, const std::string &wachtwoord, const std::string &versie) {
    const TSleutels k = MaakSleutels(wachtwoord);
    const std::string tekst = SchrijfRecordTekst(kluis, versie).value();
    std::string stroom = Stroom(header(versie), EncryptRaw(tekst, k.C1 + GetVersionNumber(1, versie), k.C2, k.C3));
    CodeerSchrijf(stroom, passwordBytes(wachtwoord).reveal(), 0, 0);
    return stroom;
}

} // namespace rv::test
