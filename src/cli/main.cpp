// rudavadu-cli: the vault engine without the desktop, for scripts and benchmarks.

#include "app/Messages.h"
#include "app/TextTable.h"
#include "base/Encoding.h"
#include "base/FileIO.h"
#include "base/Version.h"
#include "cli/Terminal.h"
#include "platform/ProcessHardening.h"
#include "protection/Pin.h"
#include "vault/Attempts.h"
#include "vault/OpenVault.h"
#include "vault/RecordText.h"
#include "vault/SealedFile.h"
#include "vault/VaultFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using namespace rv;

namespace {

// ExitOk is zero, so `if (int rc = open(...)) return rc;` in the commands returns only on failure.
enum Exit { ExitOk = 0, ExitUsage = 1, ExitVault = 2, ExitFile = 3 };

const char *const Usage = R"(usage:
  rudavadu-cli export VAULT [-o FILE]          print the vault as plain record text (all groups)
  rudavadu-cli import TEXTFILE VAULT [--attempts N] [--force] [--format sealed|zvk]
                                               write VAULT from a plain record text: sealed (strong
                                               encryption) for a new file, an existing file's format with
                                               --force, unless --format says otherwise
  rudavadu-cli info VAULT                      the file's format, key cost and attempt counts (no password)
  rudavadu-cli ls VAULT                        list the items: group TAB item
  rudavadu-cli show VAULT GROUP ITEM [--reveal]
                                               show an item's fields (the password only with --reveal)
  rudavadu-cli --version

The master password is read from the terminal without echo, or as the first line of standard input.
Both formats are read. Exit codes: 0 ok, 1 usage, 2 wrong password or not a vault, 3 file error.
)";

// Prints the optional reason and then the usage text to standard error, and gives ExitUsage, so
// argument errors can simply return usage(...).
int usage(const std::string &why = {}) {
    if (!why.empty()) std::cerr << "rudavadu-cli: " << why << "\n";
    std::cerr << Usage;
    return ExitUsage;
}

// The command line always uses the C_UK texts of the message table.
std::string english(Text id) {
    return std::string(text(C_UK, id));
}

// The key cost of a sealed import: the default, or RUDAVADU_SEALED_COST="PASSES,KIB" (scripts and tests may lower it
// to libsodium's least, the program itself never does).
SealedCost sealedCostFromEnvironment() {
    // An unset, malformed or disallowed value falls back to the default without a word. For
    // example, "3,65536" gives 3 passes and 65536 KiB, which is a memLimit of 67108864 bytes after
    // the shift by 10.
    const char *given = std::getenv("RUDAVADU_SEALED_COST");
    if (!given) return defaultSealedCost();
    unsigned long long ops = 0, kib = 0;
    if (std::sscanf(given, "%llu,%llu", &ops, &kib) != 2) return defaultSealedCost();
    const SealedCost cost{ops, kib << 10};
    return sealedCostAllowed(cost) ? cost : defaultSealedCost();
}

int fileErrorExit(const Error &e) {
    std::cerr << "rudavadu-cli: " << e.detail << "\n";
    return ExitFile;
}

// Keeps the path as given when it cannot be made absolute; otherwise dot parts are dropped, so
// messages and the stored filePath show one normalized full path.
std::string absolutePath(const std::string &path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// Each reading notice becomes a warning on standard error; none of them stops the command.
void report(const std::vector<ReadNotice> &notices) {
    for (const auto &m : notices) {
        switch (m.kind) {
        case ReadNotice::InvalidDate:
            std::cerr << "warning: item \"" << m.item << "\" in group \"" << m.group
                      << "\": expiry date not readable, the item keeps no date\n";
            break;
        case ReadNotice::ItemWithoutGroup:
            std::cerr << "warning: line " << m.line << ": item \"" << m.item << "\" stands before any group\n";
            break;
        case ReadNotice::NotesWithoutItem:
            std::cerr << "warning: line " << m.line << ": notes before any item are passed over\n";
            break;
        case ReadNotice::DuplicateGroupsMerged:
            std::cerr << "warning: groups with the same name were merged into one group (each item is in it once): "
                      << m.group << "\n";
            break;
        }
    }
}

// Opens VAULT with the master password; on failure prints why and gives the exit code.
int open(Vault &vault, const std::string &path) {
    auto password = cli::readSecret(english(Text::PasswordFor) + fileNamePart(path) + ": ");
    // End of input and an empty password both count as a wrong password (exit 2), and openVault is
    // not called.
    if (!password || password->empty()) {
        std::cerr << "rudavadu-cli: " << english(Text::PasswordWrong) << "\n";
        return ExitVault;
    }
    const auto out = openVault(vault, absolutePath(path), *password);
    switch (out.kind) {
    case OpenOutcome::Opened:
        report(out.notices);
        return ExitOk;
    case OpenOutcome::FileError:
        return fileErrorExit(out.error);
    case OpenOutcome::Damaged:
        std::cerr << "rudavadu-cli: " << damagedLengthText(C_UK, absolutePath(path), out.lengthDifference) << "\n";
        return ExitFile;
    // Failed falls through to the shared message after the switch.
    case OpenOutcome::Failed:
        break;
    }
    std::cerr << english(Text::NotAVault) << "\n";
    // When the attempt count ran out, the file is also reported as destroyed.
    if (out.countdown == AttemptCount::Destroyed) std::cerr << english(Text::FileDestroyed) << "\n";
    return ExitVault;
}

int cmdExport(const std::vector<std::string> &args) {
    std::string vaultPath, output;
    // -o takes the next argument and the first non-option is the vault. Any other argument, such
    // as a second vault or a trailing -o, is a usage error.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            output = args[++i];
        else if (vaultPath.empty() && !args[i].starts_with("-"))
            vaultPath = args[i];
        else
            return usage("export: unexpected argument " + args[i]);
    }
    if (vaultPath.empty()) return usage("export: no VAULT");
    std::error_code ec;
    // When FILE does not exist yet, equivalent gives false, so a new output file passes this
    // check.
    if (!output.empty() && std::filesystem::equivalent(vaultPath, output, ec))
        return usage("export: FILE is the vault itself; the export would replace it with plain text");
    Vault vault;
    if (int rc = open(vault, vaultPath)) return rc;
    auto written = writeRecordText(vault, currentVersion());
    if (!written) return fileErrorExit(written.error());
    // The record text is the vault's content in plain form, so it is kept in a Secret and wiped
    // when the command returns.
    Secret text(std::move(written.value()));
    if (output.empty()) {
        // A write error shows up as a failed flush and is reported with errno's text as a file
        // error (exit 3).
        std::fwrite(text.reveal().data(), 1, text.reveal().size(), stdout);
        if (std::fflush(stdout) != 0)
            return fileErrorExit(fail(ErrorCode::FileUnwritable, "standard output: " + std::string(strerror(errno))));
        return ExitOk;
    }
    // The output goes through writeFileAtomically, so a new export file gets mode 0600.
    if (auto st = writeFileAtomically(output, text.reveal()); !st) return fileErrorExit(st.error());
    return ExitOk;
}

int cmdImport(const std::vector<std::string> &args) {
    std::vector<std::string> paths;
    int attempts = 0;
    bool force = false;
    std::optional<VaultFormat> format;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--force") {
            force = true;
        } else if (args[i] == "--format" && i + 1 < args.size()) {
            const std::string &f = args[++i];
            if (f != "sealed" && f != "zvk") return usage("import: --format takes sealed or zvk");
            format = f == "sealed" ? VaultFormat::Sealed : VaultFormat::Zvk;
        } else if (args[i] == "--attempts" && i + 1 < args.size()) {
            const std::string &n = args[++i];
            // Only a single digit from 1 to 9 is accepted: "0" or "10" is a usage error. Without
            // --attempts, the count stays 0.
            if (n.size() != 1 || n[0] < '1' || n[0] > '9')
                return usage("import: --attempts takes a number from 1 to 9");
            attempts = n[0] - '0';
        } else if (!args[i].starts_with("-")) {
            paths.push_back(args[i]);
        } else {
            return usage("import: unexpected argument " + args[i]);
        }
    }
    if (paths.size() != 2) return usage("import: needs TEXTFILE and VAULT");
    const std::string &textPath = paths[0];
    // The vault path is made absolute before the exists and format checks, and is later stored as
    // vault.filePath.
    const std::string vaultPath = absolutePath(paths[1]);
    std::error_code ec;
    // A failed check, with ec set, counts as not existing.
    const bool exists = std::filesystem::exists(vaultPath, ec);
    if (!force && exists) {
        std::cerr << "rudavadu-cli: " << vaultPath << " exists; use --force to overwrite it\n";
        return ExitUsage;
    }
    // --format wins. Otherwise an existing file, reached only with --force, keeps its format, and
    // a new file is sealed.
    if (!format) format = exists ? fileFormat(vaultPath) : VaultFormat::Sealed;
    auto bytes = readWholeFile(textPath);
    if (!bytes) return fileErrorExit(bytes.error());
    // The plain record text is held in a Secret and cleared as soon as it has been parsed.
    Secret text(std::move(bytes.value()));
    makeUtf8(text.revealMutable());

    Vault vault;
    vault.pin = std::string(DefaultPin);
    const auto notices = readRecordText(text.reveal(), vault);
    // A text that yields no group or item and has no header line is refused before any password is
    // asked, and the vault file is not touched. A text with only a header is accepted and writes
    // an empty vault.
    if (vault.groups.empty() && vault.items.empty() && !hasHeaderLine(text.reveal())) {
        std::cerr << "rudavadu-cli: " << textPath << " is no record text (no header, group or item in it); "
                  << vaultPath << " is left as it was\n";
        return ExitFile;
    }
    report(notices);
    // The parsed vault now holds the content, so the raw text is wiped before the program waits at
    // the password prompt.
    text.clear();

    auto password = cli::readSecret(english(Text::EnterPassword) + ": ");
    if (!password || password->empty()) {
        std::cerr << "rudavadu-cli: " << english(Text::PasswordWrong) << "\n";
        return ExitUsage;
    }
    // Confirmation is asked only at a terminal; from a pipe, the single next line is the password.
    if (cli::inputIsTerminal()) {
        auto again = cli::readSecret(english(Text::EnterPasswordAgain) + ": ");
        if (!again || !(*again == *password)) {
            std::cerr << "rudavadu-cli: " << english(Text::PasswordsDiffer) << "\n";
            return ExitUsage;
        }
    }
    // A password of fewer than 4, as counted by characterCount, is refused with exit 1.
    if (characterCount(password->reveal()) < 4) {
        std::cerr << "rudavadu-cli: " << english(Text::PasswordTooShort) << "\n";
        return ExitUsage;
    }
    vault.filePath = vaultPath;
    vault.masterPassword = *password;
    vault.fileVersion = currentVersion();
    // The same value is passed as attempts allowed and attempts left, so a new file starts at N of
    // N. The default 0 is shown by info as not counted.
    const auto p = static_cast<uint8_t>(attempts);
    // A sealed file takes its key cost from the environment; a zvk file uses the keys from
    // deriveKeys on the password.
    const Status st = *format == VaultFormat::Sealed
                          ? writeSealedVaultFile(vault, sealedCostFromEnvironment(), p, p)
                          : writeVaultFile(vault, deriveKeys(vault.masterPassword.reveal()), p, p);
    if (!st) return fileErrorExit(st.error());
    return ExitOk;
}

int cmdInfo(const std::vector<std::string> &args) {
    if (args.size() != 1) return usage("info: needs VAULT");
    const std::string path = absolutePath(args[0]);
    uint64_t size = 0;
    // Only the first SealedHeaderSize bytes are read, enough to recognize a sealed header without
    // the password. size receives the full length for the damage check.
    auto prefix = readFilePrefix(path, SealedHeaderSize, size);
    if (!prefix) return fileErrorExit(prefix.error());
    std::string out = "File: " + path + "\n";
    uint8_t allowed = 0, left = 0;
    if (isSealedFile(*prefix)) {
        const auto h = parseSealedHeader(*prefix);
        if (!h) return fileErrorExit(fail(h.error().code, path + ": " + h.error().detail));
        allowed = static_cast<uint8_t>(h->attemptsAllowed);
        left = static_cast<uint8_t>(h->attemptsLeft);
        out += "Format: sealed (Argon2id, XChaCha20-Poly1305), version " + std::to_string(h->formatVersion) + "\n";
        out += "KeyCost: " + std::to_string(h->cost.opsLimit) + " passes, " + std::to_string(h->cost.memLimit >> 10) +
               " KiB\n";
        // For example, a file of 1000 bytes whose header gives 1040 has more = -40 and is reported
        // as 40 bytes missing.
        if (const int64_t more = static_cast<int64_t>(size) - static_cast<int64_t>(h->fileSize()); more > 0)
            out += "Damaged: " + std::to_string(more) + " bytes more than its header gives\n";
        else if (more < 0)
            out += "Damaged: " + std::to_string(-more) + " bytes missing at the end\n";
    } else {
        // Any file that is not sealed is treated as zvk, and its attempt bytes are read at fixed
        // offsets.
        if (auto st = readFileAttempts(path, allowed, left); !st) return fileErrorExit(st.error());
        out += "Format: zvk (compatible, readable without the password by anyone who knows how)\n";
    }
    // An allowed count outside 1..9 means no counting. A left count outside 1..9 shows as 0, so
    // allowed 3 and left 0 prints "0 of 3 left".
    if (allowed >= 1 && allowed <= 9)
        out += "Attempts: " + std::to_string(left >= 1 && left <= 9 ? left : 0) + " of " + std::to_string(allowed) +
               " left\n";
    else
        out += "Attempts: not counted\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return ExitOk;
}

int cmdLs(const std::vector<std::string> &args) {
    if (args.size() != 1) return usage("ls: needs VAULT");
    Vault vault;
    if (int rc = open(vault, args[0])) return rc;
    // Items are listed group by group in the order sortVault leaves. perGroup[g] belongs to
    // vault.groups[g].
    sortVault(vault);
    std::string out;
    const auto perGroup = itemsPerGroup(vault);
    for (size_t g = 0; g < vault.groups.size(); ++g)
        for (const Item *i : perGroup[g])
            out += vault.groups[g].groupName + "\t" + i->itemName + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return ExitOk;
}

int cmdShow(const std::vector<std::string> &args) {
    std::vector<std::string> rest;
    bool reveal = false;
    // Only arguments that start with "--" are options here, so a group or item named "-x" is taken
    // as a name.
    for (const auto &a : args) {
        if (a == "--reveal")
            reveal = true;
        else if (!a.starts_with("--"))
            rest.push_back(a);
        else
            return usage("show: unexpected argument " + a);
    }
    if (rest.size() != 3) return usage("show: needs VAULT GROUP ITEM");
    Vault vault;
    if (int rc = open(vault, rest[0])) return rc;
    for (const auto &i : vault.items) {
        // An item matches only when both names are equal under namesEqual and its group exists in
        // the vault; the first such item is shown.
        if (!namesEqual(i.groupName, rest[1]) || !namesEqual(i.itemName, rest[2]) || !groupExists(vault, rest[1]))
            continue;
        std::string out;
        const auto field = [&](const char *name, const std::string &value) {
            out += std::string(name) + ": " + value + "\n";
        };
        field("Group", i.groupName);
        field("Name", i.itemName);
        field("URL", i.URL);
        field("UserName", i.userName);
        // The password is masked unless --reveal was given.
        field("Password", reveal ? i.password : std::string(Secret::Mask));
        field("Tekens", i.excludedCharacters);
        field("Extra", i.Extra);
        field("LoginSequence", i.loginSequence);
        // An expiry date of 0 means no date and is printed empty.
        field("ExpireDate", i.expiryDate == 0 ? std::string() : dateText(i.expiryDate));
        if (i.notes)
            for (const auto &l : *i.notes)
                field("Note", l);
        std::fwrite(out.data(), 1, out.size(), stdout);
        // The output may hold the revealed password and other field values, so it is wiped once it
        // has been written.
        wipe(out);
        return ExitOk;
    }
    // No matching item gives exit 1.
    std::cerr << "rudavadu-cli: no item \"" << rest[2] << "\" in group \"" << rest[1] << "\"\n";
    return ExitUsage;
}

} // namespace

namespace {

// main ensures args is not empty. The first word picks the command, and the remaining words are
// passed to it.
int run(std::vector<std::string> args) {
    const std::string cmd = args.front();
    args.erase(args.begin());
    if (cmd == "--version") {
        std::cout << versionText(false) << "\n";
        return ExitOk;
    }
    if (cmd == "-h" || cmd == "--help") {
        std::cout << Usage;
        return ExitOk;
    }
    if (cmd == "export") return cmdExport(args);
    if (cmd == "import") return cmdImport(args);
    if (cmd == "ls") return cmdLs(args);
    if (cmd == "show") return cmdShow(args);
    if (cmd == "info") return cmdInfo(args);
    return usage("unknown command " + cmd);
}

} // namespace

int main(int argc, char **argv) {
    // The process is hardened before any argument is handled or any secret is read.
    hardenProcess();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    // Exceptions such as out of memory end in one error line and exit 3 instead of an abort.
    try {
        return run(std::move(args));
    } catch (const std::exception &e) {
        // Out of memory and the like: a clear line instead of an abort.
        std::cerr << "rudavadu-cli: " << e.what() << "\n";
        return ExitFile;
    }
}
