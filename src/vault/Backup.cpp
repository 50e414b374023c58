#include "vault/Backup.h"

#include "base/FileIO.h"

#include <string_view>

namespace rv {

std::string BackupNaam(const std::string &Bestand, const QDateTime &moment, const std::string &versie) {
    return Bestand + ".bak" + moment.toString(QStringLiteral("yyyyMMdd_HHmmss")).toStdString() + "#" + versie;
}

bool BackupBestand(const std::string &Bestand, bool GBackup, const QDateTime &moment, const std::string &versie) {
    if (!GBackup || Bestand.empty()) return false;
    auto data = ReadWholeFile(Bestand);
    if (!data) return false;
    return WriteFileAtomically(BackupNaam(Bestand, moment, versie), *data).ok();
}

bool IsKluisBestandsnaam(const std::string &path) {
    std::string naam = BestandsnaamDeel(path);
    for (auto &c : naam)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string_view n(naam);
    return (n.size() > 4 && n.ends_with(".zvk")) || n.find(".zvk.bak", 1) != std::string_view::npos;
}

} // namespace rv
