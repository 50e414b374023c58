// rv_bench: throughput of the engine's hot paths, on data shaped like a real vault.
//
//   build*/bin/rv_bench                                  everything
//   build*/bin/rv_bench --benchmark_filter=Codeer        one family
//
// Buffers are random bytes from a fixed-seed generator, so every run sees the same data. Byte rates count the
// plain bytes (for the cipher: the clear text, whose enciphered form is twice as long).

#include "base/FileIO.h"
#include "base/Version.h"
#include "vault/Cipher.h"
#include "vault/RecordText.h"
#include "vault/Scrambler.h"
#include "vault/Vault.h"
#include "vault/VaultEditing.h"
#include "vault/VaultFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

constexpr size_t GroteBuffer = 8u << 20; // 8 MB
constexpr size_t KleineBuffer = 1024;    // a small vault file
constexpr int AantalGroepen = 100;
constexpr int ItemsPerGroep = 100;
constexpr std::string_view Wachtwoord = "bench-password";

// The scrambler seed is the product of the first four password bytes plus the length: all 0xFF gives the largest.
constexpr std::string_view GrootsteSeedWachtwoord = "\xFF\xFF\xFF\xFF-bench";

std::string willekeurigeBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto &c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

// Random characters from an alphabet; UTF-8 pieces in the alphabet count as one character.
std::string tekst(std::mt19937 &rng, size_t lengte, std::string_view alfabet) {
    std::string s;
    s.reserve(lengte);
    std::uniform_int_distribution<size_t> kies(0, alfabet.size() - 1);
    while (s.size() < lengte)
        s += alfabet[kies(rng)];
    return s;
}

constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view Printbaar =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&()*+,-./:;<=>?@[]^_{|}~";

// A note line of about 60 bytes: words with spaces between them, now and then a non-ASCII word.
std::string notitieRegel(std::mt19937 &rng) {
    static constexpr std::string_view Woorden[] = {"pincode",  "vraag",   "antwoord", "klantnummer", "café",
                                                   "rekening", "Zürich",  "contract", "verloopt",    "naïef",
                                                   "backup",   "sleutel", "telefoon", "adres"};
    std::uniform_int_distribution<size_t> kies(0, std::size(Woorden) - 1);
    std::string s;
    while (s.size() < 56) {
        if (!s.empty()) s += ' ';
        s += Woorden[kies(rng)];
    }
    return s;
}

// 100 groups of 100 items with fields of typical length, in the order a user might have created them.
rv::TKluis maakKluis() {
    std::mt19937 rng(20240517);
    rv::TKluis kluis;
    kluis.Bestand = "/home/gebruiker/Documenten/bench.zvk";
    kluis.GBestandsVersie = rv::GHuidigeVersie();
    kluis.GPincode = "4711";
    kluis.Items.reserve(AantalGroepen * ItemsPerGroep);
    for (int g = 0; g < AantalGroepen; ++g) {
        const std::string groep = "Groep " + tekst(rng, 8, Letters);
        kluis.Groepen.push_back({groep});
        for (int n = 0; n < ItemsPerGroep; ++n) {
            rv::TItem i;
            i.GroepsNaam = groep;
            i.ItemNaam = tekst(rng, 12, Letters);
            i.URL = "https://www." + tekst(rng, 14, Letters) + ".com";
            i.Gebruikersnaam = tekst(rng, 8, Letters) + "@example.org";
            i.Wachtwoord = tekst(rng, 16, Printbaar);
            if (n % 10 == 0) i.VerloopDatum = 45000 + n; // a date in 2023
            i.Notitie.emplace();
            i.Notitie->push_back(notitieRegel(rng));
            i.Notitie->push_back(notitieRegel(rng));
            kluis.Items.push_back(std::move(i));
        }
    }
    return kluis;
}

// --- Cipher -----------------------------------------------------------------------------------------------------

void BM_Encrypt(benchmark::State &state) {
    const std::string klaar = willekeurigeBytes(GroteBuffer, 1);
    const rv::TSleutels k = rv::MaakSleutels(Wachtwoord);
    for (auto _ : state) {
        std::string geheim = rv::Encrypt(klaar, k.C1, k.C2, k.C3);
        benchmark::DoNotOptimize(geheim.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(klaar.size()));
}
BENCHMARK(BM_Encrypt)->Unit(benchmark::kMillisecond);

void BM_Decrypt(benchmark::State &state) {
    const std::string klaar = willekeurigeBytes(GroteBuffer, 2);
    const rv::TSleutels k = rv::MaakSleutels(Wachtwoord);
    const std::string geheim = rv::Encrypt(klaar, k.C1, k.C2, k.C3);
    if (rv::Decrypt(geheim, k.C1, k.C2, k.C3, rv::GHuidigeVersie()) != klaar) {
        state.SkipWithError("Decrypt does not give back what Encrypt was given");
        return;
    }
    for (auto _ : state) {
        std::string terug = rv::Decrypt(geheim, k.C1, k.C2, k.C3, rv::GHuidigeVersie());
        benchmark::DoNotOptimize(terug.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(klaar.size()));
}
BENCHMARK(BM_Decrypt)->Unit(benchmark::kMillisecond);

// --- Scrambler ----------------------------------------------------------------------------------------------------

// Both directions work in place with the same keystream, so one buffer serves every iteration.
void BM_CodeerSchrijf(benchmark::State &state) {
    std::string data = willekeurigeBytes(GroteBuffer, 3);
    for (auto _ : state) {
        rv::CodeerSchrijf(data, Wachtwoord, 0, 0);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_CodeerSchrijf)->Unit(benchmark::kMillisecond);

void BM_CodeerLees(benchmark::State &state) {
    std::string data = willekeurigeBytes(GroteBuffer, 4);
    for (auto _ : state) {
        auto info = rv::CodeerLees(data, Wachtwoord);
        benchmark::DoNotOptimize(info);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_CodeerLees)->Unit(benchmark::kMillisecond);

// A 1 kB file scrambled with the largest seed there is: the first draw reduces an argument near 2^32.
void BM_CodeerGrootsteSeed(benchmark::State &state) {
    std::string data = willekeurigeBytes(KleineBuffer, 5);
    state.SetLabel("seed " + std::to_string(rv::CodeerSeed(GrootsteSeedWachtwoord, data.size())));
    for (auto _ : state) {
        rv::CodeerSchrijf(data, GrootsteSeedWachtwoord, 0, 0);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_CodeerGrootsteSeed)->Unit(benchmark::kMicrosecond);

// The generator alone: seeding and 1024 draws, for a small and the largest seed. The first draw takes the cosine of
// 1/(1/seed), about the seed itself, so the difference between the two shows what reducing that argument costs.
void BM_ZvkRandomXor(benchmark::State &state) {
    const auto seed = static_cast<uint32_t>(state.range(0));
    unsigned char data[KleineBuffer] = {};
    for (auto _ : state) {
        rv::TZvkRandom g;
        g.ZvkRandomize(seed);
        g.xorKeystream(data, sizeof data);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ZvkRandomXor)->Arg(1000)->Arg(0xFFFFFFFF)->Unit(benchmark::kMicrosecond);

// The same 1024 draws one at a time through ZvkRandom(256).
void BM_ZvkRandomLos(benchmark::State &state) {
    const auto seed = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        rv::TZvkRandom g;
        g.ZvkRandomize(seed);
        int32_t som = 0;
        for (size_t n = 0; n < KleineBuffer; ++n)
            som += g.ZvkRandom(256);
        benchmark::DoNotOptimize(som);
    }
}
BENCHMARK(BM_ZvkRandomLos)->Arg(1000)->Arg(0xFFFFFFFF)->Unit(benchmark::kMicrosecond);

// A protected vault that does not open with the right password is first searched for at every length from 4 KiB
// below its own to 16 MiB above it (findOriginalLength). The worst case: a wrong password, so the whole range is
// tried and every length whose first state fits "Rudavadu" is checked in full. The vault is the 10,000-item one,
// cut short by 1 MiB; the label gives the number of lengths tried.
void BM_LengthSearch16MiB(benchmark::State &state) {
    rv::TKluis kluis = maakKluis();
    const auto pad = std::filesystem::temp_directory_path() / ("rv_bench_length_" + std::to_string(getpid()) + ".zvk");
    kluis.Bestand = pad.string();
    kluis.GWachtwoord = rv::Secret(std::string(Wachtwoord));
    std::string stroom = rv::MaakKluisStroom(kluis, rv::MaakSleutels(Wachtwoord)).value();
    rv::CodeerSchrijf(stroom, Wachtwoord, 3, 3);
    stroom.resize(stroom.size() - (1u << 20));
    if (!rv::WriteFileAtomically(kluis.Bestand, stroom)) {
        state.SkipWithError("cannot write the vault file");
        return;
    }
    const rv::TSleutels k = rv::MaakSleutels(Wachtwoord);
    if (rv::findOriginalLength(kluis.Bestand, Wachtwoord, k) != stroom.size() + (1u << 20)) {
        state.SkipWithError("the search does not find the length the file had");
        return;
    }
    const std::string fout = "bench-passwort"; // same first four bytes, so the same seeds, but other keys
    for (auto _ : state) {
        auto gevonden = rv::findOriginalLength(kluis.Bestand, fout, rv::MaakSleutels(fout));
        benchmark::DoNotOptimize(gevonden);
    }
    std::filesystem::remove(pad);
    state.SetLabel(std::to_string(rv::LengthSearchBelow + rv::LengthSearchAbove + 1) + " lengths");
}
BENCHMARK(BM_LengthSearch16MiB)->Unit(benchmark::kMillisecond);

// The transition table the scrambler builds once per process: one cut cosine for each of the 10,001 states. Not
// part of the steady-state figures above, but every run of the command-line tool pays it once.
void BM_ZvkCosTabel(benchmark::State &state) {
    for (auto _ : state) {
        double som = 0;
        som += rv::Zvk_Cos(1 / rv::TZvkRandom::NulConstante);
        for (int s = 1; s <= 10000; ++s)
            som += rv::Zvk_Cos(1 / (s / 10000.0));
        benchmark::DoNotOptimize(som);
    }
}
BENCHMARK(BM_ZvkCosTabel)->Unit(benchmark::kMicrosecond);

// --- Record text and sorting ----------------------------------------------------------------------------------------

// Writing sorts the vault in place; after the first iteration it is sorted already, as after any load from a file.
void BM_SchrijfRecordTekst(benchmark::State &state) {
    rv::TKluis kluis = maakKluis();
    size_t grootte = 0;
    for (auto _ : state) {
        std::string t = rv::SchrijfRecordTekst(kluis, rv::GHuidigeVersie()).value();
        grootte = t.size();
        benchmark::DoNotOptimize(t.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kluis.Items.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(grootte));
}
BENCHMARK(BM_SchrijfRecordTekst)->Unit(benchmark::kMillisecond);

void BM_LeesRecordTekst(benchmark::State &state) {
    rv::TKluis bron = maakKluis();
    const std::string t = rv::SchrijfRecordTekst(bron, rv::GHuidigeVersie()).value();
    rv::TKluis kluis;
    kluis.Bestand = bron.Bestand;
    kluis.GBestandsVersie = bron.GBestandsVersie;
    const bool gelezen = rv::LeesRecordTekst(t, kluis).empty() && kluis.Items.size() == bron.Items.size();
    if (!gelezen || rv::SchrijfRecordTekst(kluis, rv::GHuidigeVersie()).value() != t) {
        state.SkipWithError("the record text does not read back to the vault it was written from");
        return;
    }
    for (auto _ : state) {
        auto meldingen = rv::LeesRecordTekst(t, kluis);
        benchmark::DoNotOptimize(meldingen.data());
        benchmark::DoNotOptimize(kluis.Items.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kluis.Items.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_LeesRecordTekst)->Unit(benchmark::kMillisecond);

// Sorting 10,000 items in random order; each iteration sorts a freshly shuffled copy, prepared outside the timing.
void BM_Sorteer(benchmark::State &state) {
    const rv::TKluis bron = maakKluis();
    std::mt19937 rng(7);
    rv::TKluis kluis;
    for (auto _ : state) {
        state.PauseTiming();
        kluis = bron;
        std::shuffle(kluis.Groepen.begin(), kluis.Groepen.end(), rng);
        std::shuffle(kluis.Items.begin(), kluis.Items.end(), rng);
        state.ResumeTiming();
        rv::Sorteer(kluis);
        benchmark::DoNotOptimize(kluis.Items.data());
    }
    if (!std::is_sorted(kluis.Items.begin(), kluis.Items.end(),
                        [](const rv::TItem &a, const rv::TItem &b) { return rv::sortsBefore(a.ItemNaam, b.ItemNaam); }))
        state.SkipWithError("Sorteer left the items out of order");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bron.Items.size()));
}
BENCHMARK(BM_Sorteer)->Unit(benchmark::kMillisecond);

// --- Search -----------------------------------------------------------------------------------------------------

// The search box runs ZoekItems on every key stroke over all 10,000 items. One item name in ten is not ASCII, so
// both the byte search and the QString search take part. Texts: found nowhere, found in every item (each user
// name), and a non-ASCII text.
void BM_ZoekItems(benchmark::State &state) {
    static constexpr std::string_view Teksten[] = {"qqq", "EXAMPLE", "zür"};
    const std::string zoek(Teksten[state.range(0)]);
    rv::TKluis kluis = maakKluis();
    for (size_t k = 0; k < kluis.Items.size(); k += 10)
        kluis.Items[k].ItemNaam += " Zürich";
    rv::Sorteer(kluis); // as after loading a file: the items of the groups interleave
    state.SetLabel(zoek);
    size_t gevonden = 0;
    for (auto _ : state) {
        auto treffers = rv::ZoekItems(kluis, zoek);
        gevonden = treffers.size();
        benchmark::DoNotOptimize(treffers.data());
    }
    state.counters["treffers"] = static_cast<double>(gevonden);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kluis.Items.size()));
}
BENCHMARK(BM_ZoekItems)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
