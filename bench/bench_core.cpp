// rv_bench: throughput of the engine's hot paths, on data shaped like a real vault.
//
//   build*/bin/rv_bench                                  everything
//   build*/bin/rv_bench --benchmark_filter=Codeer        one family
//
// Buffers are random bytes from a fixed-seed generator, so every run sees the same data. Byte rates count the
// plain bytes (for the cipher: the clear text, whose enciphered form is twice as long).

#include "base/FileIO.h"
#include "base/SecureBuffer.h"
#include "base/Version.h"
#include "vault/Cipher.h"
#include "vault/OpenVault.h"
#include "vault/RecordText.h"
#include "vault/Scrambler.h"
#include "vault/SealedFile.h"
#include "vault/Vault.h"
#include "vault/VaultEditing.h"
#include "vault/VaultFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

constexpr size_t LargeBuffer = 8u << 20; // 8 MB
constexpr size_t SmallBuffer = 1024;     // a small vault file
constexpr int GroupCount = 100;
constexpr int itemsPerGroup = 100;
constexpr std::string_view password = "bench-password";

// The scrambler seed is the product of the first four password bytes plus the length: all 0xFF gives the largest.
constexpr std::string_view LargestSeedPassword = "\xFF\xFF\xFF\xFF-bench";

std::string randomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto &c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

// Random characters from an alphabet; UTF-8 pieces in the alphabet count as one character.
std::string text(std::mt19937 &rng, size_t length, std::string_view letters) {
    std::string s;
    s.reserve(length);
    std::uniform_int_distribution<size_t> pick(0, letters.size() - 1);
    while (s.size() < length)
        s += letters[pick(rng)];
    return s;
}

constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view Printable =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&()*+,-./:;<=>?@[]^_{|}~";

// A note line of about 60 bytes: words with spaces between them, now and then a non-ASCII word.
std::string noteLine(std::mt19937 &rng) {
    static constexpr std::string_view Words[] = {"pincode",  "vraag",   "antwoord", "klantnummer", "café",
                                                 "rekening", "Zürich",  "contract", "verloopt",    "naïef",
                                                 "backup",   "sleutel", "telefoon", "adres"};
    std::uniform_int_distribution<size_t> pick(0, std::size(Words) - 1);
    std::string s;
    while (s.size() < 56) {
        if (!s.empty()) s += ' ';
        s += Words[pick(rng)];
    }
    return s;
}

// 100 groups of 100 items with fields of typical length, in the order a user might have created them.
rv::Vault makeVault() {
    std::mt19937 rng(20240517);
    rv::Vault vault;
    vault.filePath = "/home/gebruiker/Documenten/bench.zvk";
    vault.fileVersion = rv::currentVersion();
    vault.pin = "4711";
    vault.items.reserve(GroupCount * itemsPerGroup);
    for (int g = 0; g < GroupCount; ++g) {
        const std::string group = "Groep " + text(rng, 8, Letters);
        vault.groups.push_back({group});
        for (int n = 0; n < itemsPerGroup; ++n) {
            rv::Item i;
            i.groupName = group;
            i.itemName = text(rng, 12, Letters);
            i.URL = "https://www." + text(rng, 14, Letters) + ".com";
            i.userName = text(rng, 8, Letters) + "@example.org";
            i.password = text(rng, 16, Printable);
            if (n % 10 == 0) i.expiryDate = 45000 + n; // a date in 2023
            i.notes.emplace();
            i.notes->push_back(noteLine(rng));
            i.notes->push_back(noteLine(rng));
            vault.items.push_back(std::move(i));
        }
    }
    return vault;
}

// --- Cipher -----------------------------------------------------------------------------------------------------

void BM_Encrypt(benchmark::State &state) {
    const std::string done = randomBytes(LargeBuffer, 1);
    const rv::CipherKeys k = rv::deriveKeys(password);
    for (auto _ : state) {
        std::string secret = rv::encrypt(done, k.C1, k.C2, k.C3);
        benchmark::DoNotOptimize(secret.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(done.size()));
}
BENCHMARK(BM_Encrypt)->Unit(benchmark::kMillisecond);

void BM_Decrypt(benchmark::State &state) {
    const std::string done = randomBytes(LargeBuffer, 2);
    const rv::CipherKeys k = rv::deriveKeys(password);
    const std::string secret = rv::encrypt(done, k.C1, k.C2, k.C3);
    if (rv::decrypt(secret, k.C1, k.C2, k.C3, rv::currentVersion()) != done) {
        state.SkipWithError("Decrypt does not give back what Encrypt was given");
        return;
    }
    for (auto _ : state) {
        std::string back = rv::decrypt(secret, k.C1, k.C2, k.C3, rv::currentVersion());
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(done.size()));
}
BENCHMARK(BM_Decrypt)->Unit(benchmark::kMillisecond);

// --- Scrambler ----------------------------------------------------------------------------------------------------

// Both directions work in place with the same keystream, so one buffer serves every iteration.
void BM_Scramble(benchmark::State &state) {
    std::string data = randomBytes(LargeBuffer, 3);
    for (auto _ : state) {
        rv::scramble(data, password, 0, 0);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Scramble)->Unit(benchmark::kMillisecond);

void BM_Unscramble(benchmark::State &state) {
    std::string data = randomBytes(LargeBuffer, 4);
    for (auto _ : state) {
        auto info = rv::unscramble(data, password);
        benchmark::DoNotOptimize(info);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Unscramble)->Unit(benchmark::kMillisecond);

// A 1 kB file scrambled with the largest seed there is: the first draw reduces an argument near 2^32.
void BM_ScrambleLargestSeed(benchmark::State &state) {
    std::string data = randomBytes(SmallBuffer, 5);
    state.SetLabel("seed " + std::to_string(rv::scrambleSeed(LargestSeedPassword, data.size())));
    for (auto _ : state) {
        rv::scramble(data, LargestSeedPassword, 0, 0);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_ScrambleLargestSeed)->Unit(benchmark::kMicrosecond);

// The generator alone: seeding and 1024 draws, for a small and the largest seed. The first draw takes the cosine of
// 1/(1/seed), about the seed itself, so the difference between the two shows what reducing that argument costs.
void BM_ScramblerRandomXor(benchmark::State &state) {
    const auto seed = static_cast<uint32_t>(state.range(0));
    unsigned char data[SmallBuffer] = {};
    for (auto _ : state) {
        rv::Scrambler g;
        g.randomize(seed);
        g.xorKeystream(data, sizeof data);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScramblerRandomXor)->Arg(1000)->Arg(0xFFFFFFFF)->Unit(benchmark::kMicrosecond);

// The same 1024 draws one at a time through random(256).
void BM_ScramblerRandomSingle(benchmark::State &state) {
    const auto seed = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        rv::Scrambler g;
        g.randomize(seed);
        int32_t sum = 0;
        for (size_t n = 0; n < SmallBuffer; ++n)
            sum += g.random(256);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ScramblerRandomSingle)->Arg(1000)->Arg(0xFFFFFFFF)->Unit(benchmark::kMicrosecond);

// A protected vault that does not open with the right password is first searched for at every length from 4 KiB
// below its own to 16 MiB above it (findOriginalLength). The worst case: a wrong password, so the whole range is
// tried and every length whose first state fits "Rudavadu" is checked in full. The vault is the 10,000-item one,
// cut short by 1 MiB; the label gives the number of lengths tried.
void BM_LengthSearch16MiB(benchmark::State &state) {
    rv::Vault vault = makeVault();
    const auto path = std::filesystem::temp_directory_path() / ("rv_bench_length_" + std::to_string(getpid()) + ".zvk");
    vault.filePath = path.string();
    vault.masterPassword = rv::Secret(std::string(password));
    std::string stream = rv::vaultStream(vault, rv::deriveKeys(password)).value();
    rv::scramble(stream, password, 3, 3);
    stream.resize(stream.size() - (1u << 20));
    if (!rv::writeFileAtomically(vault.filePath, stream)) {
        state.SkipWithError("cannot write the vault file");
        return;
    }
    const rv::CipherKeys k = rv::deriveKeys(password);
    if (rv::findOriginalLength(vault.filePath, password, k) != stream.size() + (1u << 20)) {
        state.SkipWithError("the search does not find the length the file had");
        return;
    }
    const std::string error = "bench-passwort"; // same first four bytes, so the same seeds, but other keys
    for (auto _ : state) {
        auto found = rv::findOriginalLength(vault.filePath, error, rv::deriveKeys(error));
        benchmark::DoNotOptimize(found);
    }
    std::filesystem::remove(path);
    state.SetLabel(std::to_string(rv::LengthSearchBelow + rv::LengthSearchAbove + 1) + " lengths");
}
BENCHMARK(BM_LengthSearch16MiB)->Unit(benchmark::kMillisecond);

// The transition table the scrambler builds once per process: one cut cosine for each of the 10,001 states. Not
// part of the steady-state figures above, but every run of the command-line tool pays it once.
void BM_ScramblerCosTable(benchmark::State &state) {
    for (auto _ : state) {
        double sum = 0;
        sum += rv::scramblerCos(1 / rv::Scrambler::ZeroConstant);
        for (int s = 1; s <= 10000; ++s)
            sum += rv::scramblerCos(1 / (s / 10000.0));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ScramblerCosTable)->Unit(benchmark::kMicrosecond);

// --- Record text and sorting ----------------------------------------------------------------------------------------

// Writing sorts the vault in place; after the first iteration it is sorted already, as after any load from a file.
void BM_WriteRecordText(benchmark::State &state) {
    rv::Vault vault = makeVault();
    size_t size = 0;
    for (auto _ : state) {
        std::string t = rv::writeRecordText(vault, rv::currentVersion()).value();
        size = t.size();
        benchmark::DoNotOptimize(t.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(vault.items.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_WriteRecordText)->Unit(benchmark::kMillisecond);

void BM_ReadRecordText(benchmark::State &state) {
    rv::Vault source = makeVault();
    const std::string t = rv::writeRecordText(source, rv::currentVersion()).value();
    rv::Vault vault;
    vault.filePath = source.filePath;
    vault.fileVersion = source.fileVersion;
    const bool loaded = rv::readRecordText(t, vault).empty() && vault.items.size() == source.items.size();
    if (!loaded || rv::writeRecordText(vault, rv::currentVersion()).value() != t) {
        state.SkipWithError("the record text does not read back to the vault it was written from");
        return;
    }
    for (auto _ : state) {
        auto notices = rv::readRecordText(t, vault);
        benchmark::DoNotOptimize(notices.data());
        benchmark::DoNotOptimize(vault.items.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(vault.items.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_ReadRecordText)->Unit(benchmark::kMillisecond);

// Sorting 10,000 items in random order; each iteration sorts a freshly shuffled copy, prepared outside the timing.
void BM_Sort(benchmark::State &state) {
    const rv::Vault source = makeVault();
    std::mt19937 rng(7);
    rv::Vault vault;
    for (auto _ : state) {
        state.PauseTiming();
        vault = source;
        std::shuffle(vault.groups.begin(), vault.groups.end(), rng);
        std::shuffle(vault.items.begin(), vault.items.end(), rng);
        state.ResumeTiming();
        rv::sortVault(vault);
        benchmark::DoNotOptimize(vault.items.data());
    }
    if (!std::is_sorted(vault.items.begin(), vault.items.end(),
                        [](const rv::Item &a, const rv::Item &b) { return rv::sortsBefore(a.itemName, b.itemName); }))
        state.SkipWithError("Sorteer left the items out of order");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.items.size()));
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);

// --- Vault files: the two formats ---------------------------------------------------------------------------------

// The key derivation of the sealed format at the default cost: the figure the default was chosen by (about 0.5 s).
void BM_SealedKeyDerivation(benchmark::State &state) {
    const rv::SealedCost cost = rv::defaultSealedCost();
    const std::array<unsigned char, rv::SealedSaltSize> salt{};
    for (auto _ : state) {
        rv::SecureBuffer key = rv::deriveSealedKey(rv::Secret(std::string(password)), salt, cost);
        if (!key.valid()) state.SkipWithError("no memory for the key derivation");
        benchmark::DoNotOptimize(key.data());
    }
    state.counters["passes"] = static_cast<double>(cost.opsLimit);
    state.counters["MiB"] = static_cast<double>(cost.memLimit >> 20);
}
BENCHMARK(BM_SealedKeyDerivation)->Unit(benchmark::kMillisecond)->Iterations(5);

// Save and open of the 10,000-item vault as a file (atomic write with fsync, read-back check) in each format:
// 0 the compatible .zvk, 1 sealed at libsodium's least key cost (the key derivation apart), 2 sealed at the
// default cost (the key derivation included).
constexpr const char *FormatLabels[] = {"zvk", "sealed, key apart", "sealed, key included"};

std::string benchFile(const char *name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()) + ".zvk"))
        .string();
}

rv::Status saveIn(int format, rv::Vault &vault) {
    if (format == 0) return rv::writeVaultFile(vault, rv::deriveKeys(vault.masterPassword.reveal()), 0, 0);
    return rv::writeSealedVaultFile(vault, format == 1 ? rv::minimumSealedCost() : rv::defaultSealedCost(), 0, 0);
}

void BM_SaveVaultFile(benchmark::State &state) {
    const int format = static_cast<int>(state.range(0));
    rv::Vault vault = makeVault();
    vault.filePath = benchFile("rv-bench-save-");
    vault.masterPassword = rv::Secret(std::string(password));
    for (auto _ : state)
        if (!saveIn(format, vault)) state.SkipWithError("the save failed");
    state.SetLabel(FormatLabels[format]);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(vault.items.size()));
    std::filesystem::remove(vault.filePath);
}
BENCHMARK(BM_SaveVaultFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_OpenVaultFile(benchmark::State &state) {
    const int format = static_cast<int>(state.range(0));
    rv::Vault source = makeVault();
    source.filePath = benchFile("rv-bench-open-");
    source.masterPassword = rv::Secret(std::string(password));
    if (!saveIn(format, source)) {
        state.SkipWithError("the save failed");
        return;
    }
    for (auto _ : state) {
        rv::Vault vault;
        const auto out = rv::openVault(vault, source.filePath, source.masterPassword);
        if (out.kind != rv::OpenOutcome::Opened || vault.items.size() != source.items.size())
            state.SkipWithError("the vault does not open");
        benchmark::DoNotOptimize(vault.items.data());
    }
    state.SetLabel(FormatLabels[format]);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.items.size()));
    std::filesystem::remove(source.filePath);
}
BENCHMARK(BM_OpenVaultFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// --- Search -----------------------------------------------------------------------------------------------------

// The search box runs searchItems on every key stroke over all 10,000 items. One item name in ten is not ASCII, so
// both the byte search and the QString search take part. Texts: found nowhere, found in every item (each user
// name), and a non-ASCII text.
void BM_SearchItems(benchmark::State &state) {
    static constexpr std::string_view Texts[] = {"qqq", "EXAMPLE", "zür"};
    const std::string search(Texts[state.range(0)]);
    rv::Vault vault = makeVault();
    for (size_t k = 0; k < vault.items.size(); k += 10)
        vault.items[k].itemName += " Zürich";
    rv::sortVault(vault); // as after loading a file: the items of the groups interleave
    state.SetLabel(search);
    size_t found = 0;
    for (auto _ : state) {
        auto hits = rv::searchItems(vault, search);
        found = hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["treffers"] = static_cast<double>(found);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(vault.items.size()));
}
BENCHMARK(BM_SearchItems)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
