#pragma once

#include <string>
#include <string_view>

namespace rv {

// The program's version text: product name, "Version a.b.c.d" and the copyright line, separated by a single
// carriage return (CRLF true) or by single spaces (CRLF false).
std::string versionText(bool CRLF);

// The copyright line of the version text.
std::string_view LegalCopyright();

// Major and minor version of the running program, e.g. "5.0", taken from the version text.
const std::string &currentVersion();

} // namespace rv
