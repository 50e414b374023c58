#pragma once

#include <string>
#include <string_view>

namespace rv {

bool IsGeldigeUtf8(std::string_view s);

// Windows-1252 bytes as UTF-8 (bytes the code page leaves undefined become the control character of that number).
std::string Cp1252NaarUtf8(std::string_view s);

// Texts of this program are UTF-8; files of the Windows program hold Windows-1252. Converts s in place when it is
// not valid UTF-8.
void MaakUtf8(std::string &s);

} // namespace rv
