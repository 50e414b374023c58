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
    const std::string pad(reinterpret_cast<const char *>(data), size);

    const std::string map = MapDeel(pad), naam = BestandsnaamDeel(pad);
    if (map + naam != pad || naam.find('/') != std::string::npos) std::abort();
    if (!map.empty() && map.back() != '/') std::abort();

    // A backup of a vault is a vault name too (it counts attempts), and its name keeps the folder of the vault.
    const bool kluis = IsKluisBestandsnaam(pad);
    const std::string backup = BackupNaam(pad, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)), "5.0");
    if (backup.rfind(pad, 0) != 0 || !backup.ends_with(".bak20240229_235958#5.0")) std::abort();
    if (kluis && !naam.empty() && !IsKluisBestandsnaam(backup)) std::abort();
    if (MapDeel(backup) != map) std::abort();
    return 0;
}
