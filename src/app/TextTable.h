#pragma once

#include <string_view>

namespace rv {

// Language bases of the text table: UI text N is the text numbered base + N.
inline constexpr int C_NL = 1000;
inline constexpr int C_UK = 2000;

// The text numbered Id (Dutch 1000 + N, English 2000 + N) as UTF-8; empty when the number is not in the table.
std::string_view resourceString(int Id);

// UI text N in the language with base language.
inline std::string_view uiTextUtf8(int language, int N) {
    return resourceString(language + N);
}

// Number of distinct UI texts in the table (each present in both languages).
int TextTableSize();

} // namespace rv
