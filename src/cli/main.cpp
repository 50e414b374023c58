// rudavadu-cli: the vault engine without the desktop, for scripts and benchmarks.

#include "app/Messages.h"
#include "app/TextTable.h"
#include "base/Encoding.h"
#include "base/FileIO.h"
#include "base/Version.h"
#include "cli/Terminal.h"
#include "platform/ProcessHardening.h"
#include "protection/Pin.h"
#include "vault/OpenVault.h"
#include "vault/RecordText.h"
#include "vault/VaultFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using namespace rv;

namespace {

enum Exit { ExitOk = 0, ExitUsage = 1, ExitVault = 2, ExitFile = 3 };

const char *const Usage = R"(usage:
  rudavadu-cli export VAULT [-o FILE]          print the vault as plain record text (all groups)
  rudavadu-cli import TEXTFILE VAULT [--attempts N] [--force]
                                               write VAULT from a plain record text
  rudavadu-cli ls VAULT                        list the items: group TAB item
  rudavadu-cli show VAULT GROUP ITEM [--reveal]
                                               show an item's fields (the password only with --reveal)
  rudavadu-cli --version

The master password is read from the terminal without echo, or as the first line of standard input.
Exit codes: 0 ok, 1 usage, 2 wrong password or not a vault, 3 file error.
)";

int usage(const std::string &why = {}) {
    if (!why.empty()) std::cerr << "rudavadu-cli: " << why << "\n";
    std::cerr << Usage;
    return ExitUsage;
}

std::string english(Text id) {
    return std::string(text(C_UK, id));
}

int fileErrorExit(const Error &e) {
    std::cerr << "rudavadu-cli: " << e.detail << "\n";
    return ExitFile;
}

std::string absolutePath(const std::string &path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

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
    case OpenOutcome::Failed:
        break;
    }
    std::cerr << english(Text::NotAVault) << "\n";
    if (out.countdown == AttemptCount::Destroyed) std::cerr << english(Text::FileDestroyed) << "\n";
    return ExitVault;
}

int cmdExport(const std::vector<std::string> &args) {
    std::string vaultPath, output;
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
    if (!output.empty() && std::filesystem::equivalent(vaultPath, output, ec))
        return usage("export: FILE is the vault itself; the export would replace it with plain text");
    Vault vault;
    if (int rc = open(vault, vaultPath)) return rc;
    auto written = writeRecordText(vault, currentVersion());
    if (!written) return fileErrorExit(written.error());
    Secret text(std::move(written.value()));
    if (output.empty()) {
        std::fwrite(text.reveal().data(), 1, text.reveal().size(), stdout);
        if (std::fflush(stdout) != 0)
            return fileErrorExit(fail(ErrorCode::FileUnwritable, "standard output: " + std::string(strerror(errno))));
        return ExitOk;
    }
    if (auto st = writeFileAtomically(output, text.reveal()); !st) return fileErrorExit(st.error());
    return ExitOk;
}

int cmdImport(const std::vector<std::string> &args) {
    std::vector<std::string> paths;
    int attempts = 0;
    bool force = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--force") {
            force = true;
        } else if (args[i] == "--attempts" && i + 1 < args.size()) {
            const std::string &n = args[++i];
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
    const std::string vaultPath = absolutePath(paths[1]);
    std::error_code ec;
    if (!force && std::filesystem::exists(vaultPath, ec)) {
        std::cerr << "rudavadu-cli: " << vaultPath << " exists; use --force to overwrite it\n";
        return ExitUsage;
    }
    auto bytes = readWholeFile(textPath);
    if (!bytes) return fileErrorExit(bytes.error());
    Secret text(std::move(bytes.value()));
    makeUtf8(text.revealMutable());

    Vault vault;
    vault.pin = std::string(DefaultPin);
    const auto notices = readRecordText(text.reveal(), vault);
    if (vault.groups.empty() && vault.items.empty() && !hasHeaderLine(text.reveal())) {
        std::cerr << "rudavadu-cli: " << textPath << " is no record text (no header, group or item in it); "
                  << vaultPath << " is left as it was\n";
        return ExitFile;
    }
    report(notices);
    text.clear();

    auto password = cli::readSecret(english(Text::EnterPassword) + ": ");
    if (!password || password->empty()) {
        std::cerr << "rudavadu-cli: " << english(Text::PasswordWrong) << "\n";
        return ExitUsage;
    }
    if (cli::inputIsTerminal()) {
        auto again = cli::readSecret(english(Text::EnterPasswordAgain) + ": ");
        if (!again || !(*again == *password)) {
            std::cerr << "rudavadu-cli: " << english(Text::PasswordsDiffer) << "\n";
            return ExitUsage;
        }
    }
    if (characterCount(password->reveal()) < 4) {
        std::cerr << "rudavadu-cli: " << english(Text::PasswordTooShort) << "\n";
        return ExitUsage;
    }
    vault.filePath = vaultPath;
    vault.masterPassword = *password;
    vault.fileVersion = currentVersion();
    const auto p = static_cast<uint8_t>(attempts);
    if (auto st = writeVaultFile(vault, deriveKeys(vault.masterPassword.reveal()), p, p); !st)
        return fileErrorExit(st.error());
    return ExitOk;
}

int cmdLs(const std::vector<std::string> &args) {
    if (args.size() != 1) return usage("ls: needs VAULT");
    Vault vault;
    if (int rc = open(vault, args[0])) return rc;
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
        field("Password", reveal ? i.password : std::string(Secret::Mask));
        field("Tekens", i.excludedCharacters);
        field("Extra", i.Extra);
        field("LoginSequence", i.loginSequence);
        field("ExpireDate", i.expiryDate == 0 ? std::string() : dateText(i.expiryDate));
        if (i.notes)
            for (const auto &l : *i.notes)
                field("Note", l);
        std::fwrite(out.data(), 1, out.size(), stdout);
        wipe(out);
        return ExitOk;
    }
    std::cerr << "rudavadu-cli: no item \"" << rest[2] << "\" in group \"" << rest[1] << "\"\n";
    return ExitUsage;
}

} // namespace

namespace {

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
    return usage("unknown command " + cmd);
}

} // namespace

int main(int argc, char **argv) {
    hardenProcess();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    try {
        return run(std::move(args));
    } catch (const std::exception &e) {
        // Out of memory and the like: a clear line instead of an abort.
        std::cerr << "rudavadu-cli: " << e.what() << "\n";
        return ExitFile;
    }
}
