// libFuzzer target: the names of vault files and their dated backup copies, as the attempt counting and the backup
// copies see them.

#include "base/FileIO.h"
#include "vault/Backup.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace rv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path(reinterpret_cast<const char *>(data), size);

    const std::string folder = folderPart(path), name = fileNamePart(path);
    if (folder + name != path || name.find('/') != std::string::npos) std::abort();
    if (!folder.empty() && folder.back() != '/') std::abort();

    // A backup of a vault is a vault name too (it counts attempts), and its name keeps the folder of the vault.
    const bool vault = isVaultFileName(path);
    const std::string backup = backupName(path, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)), "5.0");
    if (backup.rfind(path, 0) != 0 || !backup.ends_with(".bak20240229_235958#5.0")) std::abort();
    if (vault && !name.empty() && !isVaultFileName(backup)) std::abort();
    if (folderPart(backup) != folder) std::abort();
    return 0;
}
