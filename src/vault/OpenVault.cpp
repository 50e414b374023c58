#include "vault/OpenVault.h"

#include "app/Version.h"
#include "vault/Cipher.h"
#include "vault/FileIO.h"
#include "vault/VaultFile.h"

namespace rv {

TOpenUitkomst OpenKluis(TKluis &kluis, const std::string &pad, const Secret &wachtwoord) {
    TOpenUitkomst uit;
    const std::string &pwd = wachtwoord.reveal();
    auto header = ReadHeader(pad, pwd, kluis.GOudeVersie);
    if (!header) {
        uit.soort = TOpenUitkomst::BestandsFout;
        uit.fout = header.error();
        return uit;
    }

    const TCodeerInfo info = header->info;
    Result<TGelezen> gelezen = fail(ErrorCode::NotAVault);
    if (header->klopt) {
        const TSleutels k = MaakSleutels(pwd);
        gelezen =
            info.GMajor >= 4 ? Importeer(*header, k, kluis.GPincode) : VanBestand(*header, k.laag16(), kluis.GPincode);
        wipe(header->data);
    }

    if (!gelezen) {
        if (gelezen.error().code != ErrorCode::NotAVault) {
            uit.soort = TOpenUitkomst::BestandsFout;
            uit.fout = Error{gelezen.error().code, pad + ": " + gelezen.error().detail};
            return uit;
        }
        uit.soort = TOpenUitkomst::Mislukt;
        uit.aftelling = TelMisluktePoging(pad, info.BBFPA, info.Pogingen);
        return uit;
    }

    auto &g = gelezen.value();
    kluis.Groepen = std::move(g.Groepen);
    kluis.Items = std::move(g.Items);
    kluis.GPincode = std::move(g.GPincode);
    kluis.Bestand = pad;
    kluis.GWachtwoord = wachtwoord;
    kluis.GBestandsVersie = header->GBestandsVersie;
    kluis.GMajor = info.GMajor;
    kluis.GMinor = info.GMinor;
    kluis.BBFPA = info.BBFPA;
    kluis.Pogingen = info.Pogingen;
    // A successful open restores every attempt.
    if (kluis.Pogingen != kluis.BBFPA) {
        kluis.Pogingen = kluis.BBFPA;
        (void)SchrijfBits(pad, static_cast<uint8_t>(kluis.BBFPA), static_cast<uint8_t>(kluis.Pogingen));
    }
    uit.soort = TOpenUitkomst::Geopend;
    uit.meldingen = std::move(g.meldingen);
    uit.ouderVersie = kluis.GBestandsVersie != GHuidigeVersie();
    return uit;
}

} // namespace rv
