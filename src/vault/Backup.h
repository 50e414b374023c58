#pragma once

#include <QDateTime>

#include <string>

namespace rv {

// Name of the dated backup copy of a vault file: filePath + ".bak" + yyyymmdd_hhnnss + "#" + version.
std::string backupName(const std::string &filePath, const QDateTime &moment, const std::string &version);

// Copies the file filePath to its dated backup name when backups are on and the file exists. Returns false when no
// copy was made; a failed copy is otherwise passed over.
bool backupFile(const std::string &filePath, bool makeBackups, const QDateTime &moment, const std::string &version);

// Whether a file may take part in attempt counting: a vault ("*.zvk") or a backup copy of one ("*.zvk.bak*").
bool isVaultFileName(const std::string &path);

} // namespace rv
