#pragma once

#include "base/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace rv {

// Vaults and record texts are kilobytes to megabytes; a larger file was chosen by mistake.
inline constexpr uint64_t LargestFile = uint64_t(1) << 30;

// The whole content of a file; a file larger than LargestFile is refused as unreadable.
Result<std::string> readWholeFile(const std::string &path);

// Reads at most maxBytes from the start of a file; size receives the file's whole length.
Result<std::string> readFilePrefix(const std::string &path, size_t maxBytes, uint64_t &size);

// Replaces path with bytes atomically: a temporary file in the same folder is written, flushed to disk and renamed
// over path. On any failure the old file stays whole and the temporary file is removed. A new file gets mode 0600;
// an existing file keeps its mode.
Status writeFileAtomically(const std::string &path, const std::string &bytes);

// The raw attempt bytes at offsets allowedAt and leftAt (25 and 27 in the compatible vault format). A byte beyond
// the end of the file is left as the caller set it.
Status readAttemptBytes(const std::string &name, uint8_t &attemptsAllowedByte, uint8_t &attemptsLeftByte,
                        size_t allowedAt = 25, size_t leftAt = 27);

// Rewrites the attempt bytes in place (those inside the file); every other byte stays as it is.
Status writeAttemptBytes(const std::string &name, uint8_t attemptsAllowedByte, uint8_t attemptsLeftByte,
                         size_t allowedAt = 25, size_t leftAt = 27);

// Destroys a vault file: overwrites it with as many zero bytes as it holds and renames it to fileName + ".killed",
// replacing an older file of that name. A failed delete or rename is passed over.
Status destroyFile(const std::string &fileName);

// File name part and folder part (with trailing separator) of a path.
std::string fileNamePart(const std::string &path);
std::string folderPart(const std::string &path);

} // namespace rv
