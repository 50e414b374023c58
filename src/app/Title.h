#pragma once

#include <string>
#include <string_view>

namespace rv {

// The main window's title is the one record of unsaved changes: "Rudavadu [name]" with "*" before the "]".
inline constexpr std::string_view NewFileTitle = "Rudavadu [new file]";

// "Rudavadu [" + the file name part of path + "]".
std::string titleFor(const std::string &path);

// Sets (true) or clears (false) the modified marker in title. Twice the same value changes nothing the second time.
void markModified(std::string &title, bool value);

// Whether the title carries the modified marker: the character before the last one is "*".
bool isModified(std::string_view title);

} // namespace rv
