/*
 * Makes dated backup copies of a vault file, and tells from a file name whether it is a vault or a
 * backup of one.
 */
#include "vault/Backup.h"

#include "base/FileIO.h"

#include <string_view>

namespace rv {

std::string backupName(const std::string &filePath, const QDateTime &moment, const std::string &version) {
    return filePath + ".bak" + moment.toString(QStringLiteral("yyyyMMdd_HHmmss")).toStdString() + "#" + version;
}

bool backupFile(const std::string &filePath, bool makeBackups, const QDateTime &moment, const std::string &version) {
    if (!makeBackups || filePath.empty()) return false;
    auto data = readWholeFile(filePath);
    if (!data) return false;
    return writeFileAtomically(backupName(filePath, moment, version), *data).ok();
}

bool isVaultFileName(const std::string &path) {
    std::string name = fileNamePart(path);
    for (auto &c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string_view n(name);
    // Case is folded first, so .ZVK matches as well; the size check and the search from position 1
    // keep a bare .zvk and a name that begins with .zvk.bak out.
    return (n.size() > 4 && n.ends_with(".zvk")) || n.find(".zvk.bak", 1) != std::string_view::npos;
}

} // namespace rv
