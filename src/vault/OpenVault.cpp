#include "vault/OpenVault.h"

#include "base/Encoding.h"
#include "base/FileIO.h"
#include "base/Version.h"
#include "vault/Cipher.h"
#include "vault/VaultFile.h"

#include <filesystem>

namespace rv {

TOpenUitkomst OpenKluis(TKluis &kluis, const std::string &pad, const Secret &wachtwoord) {
    TOpenUitkomst uit;
    const std::string &typed = wachtwoord.reveal();
    const Secret windows = passwordBytes(typed);
    std::vector<std::string_view> forms{windows.reveal()};
    if (windows.reveal() != typed) forms.push_back(typed);

    TCodeerInfo info;
    std::string versie;
    Result<TGelezen> gelezen = fail(ErrorCode::NotAVault);
    for (size_t f = 0; f < forms.size() && !gelezen; ++f) {
        auto header = readHeaderWithBytes(pad, forms[f], kluis.GOudeVersie);
        if (!header) {
            uit.soort = TOpenUitkomst::BestandsFout;
            uit.fout = header.error();
            return uit;
        }
        if (f == 0) info = header->info;
        if (!header->klopt) continue;
        const TSleutels k = keysFromBytes(forms[f]);
        gelezen = header->info.GMajor >= 4 ? Importeer(*header, k, kluis.GPincode)
                                           : VanBestand(*header, k.laag16(), kluis.GPincode);
        wipe(header->data);
        if (!gelezen && gelezen.error().code != ErrorCode::NotAVault) {
            uit.soort = TOpenUitkomst::BestandsFout;
            uit.fout = Error{gelezen.error().code, pad + ": " + gelezen.error().detail};
            return uit;
        }
        if (gelezen) {
            info = header->info;
            versie = header->GBestandsVersie;
        }
    }

    if (!gelezen) {
        uit.soort = TOpenUitkomst::Mislukt;
        // Nothing real opens in the old-version mode, so a failure there says nothing about the password.
        if (kluis.GOudeVersie || !countsAttempts(pad, info.BBFPA, info.Pogingen)) return uit;
        for (const auto form : forms) {
            if (const auto length = findOriginalLength(pad, form, keysFromBytes(form))) {
                std::error_code ec;
                const auto size = std::filesystem::file_size(pad, ec);
                uit.soort = TOpenUitkomst::Damaged;
                uit.lengthDifference = static_cast<int64_t>(ec ? 0 : size) - static_cast<int64_t>(*length);
                return uit;
            }
        }
        uit.aftelling = TelMisluktePoging(pad, info.BBFPA, info.Pogingen);
        return uit;
    }

    auto &g = gelezen.value();
    kluis.Groepen = std::move(g.Groepen);
    kluis.Items = std::move(g.Items);
    kluis.GPincode = std::move(g.GPincode);
    kluis.Bestand = pad;
    kluis.GWachtwoord = wachtwoord;
    kluis.GBestandsVersie = versie;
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
