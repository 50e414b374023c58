#pragma once

#include <QDateTime>

#include <string>

namespace rv {

// Name of the dated backup copy of a vault file: Bestand + ".bak" + yyyymmdd_hhnnss + "#" + version.
std::string BackupNaam(const std::string &Bestand, const QDateTime &moment, const std::string &versie);

// Copies the file Bestand to its dated backup name when backups are on and the file exists. Returns false when no
// copy was made; a failed copy is otherwise passed over.
bool BackupBestand(const std::string &Bestand, bool GBackup, const QDateTime &moment, const std::string &versie);

// Whether a file may take part in attempt counting: a vault ("*.zvk") or a backup copy of one ("*.zvk.bak*").
bool IsKluisBestandsnaam(const std::string &path);

} // namespace rv
