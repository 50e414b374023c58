#pragma once

#include <string>
#include <string_view>

namespace rv {

// The main window's title is the one record of unsaved changes: "Rudavadu [name]" with "*" before the "]".
inline constexpr std::string_view NieuwBestandTitel = "Rudavadu [new file]";

// "Rudavadu [" + the file name part of pad + "]".
std::string TitelVoor(const std::string &pad);

// Sets (true) or clears (false) the modified marker in titel. Twice the same value changes nothing the second time.
void Veranderd(std::string &titel, bool Waarde);

// Whether the title carries the modified marker: the character before the last one is "*".
bool IsVeranderd(std::string_view titel);

} // namespace rv
