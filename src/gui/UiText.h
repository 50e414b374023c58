#pragma once

#include "app/TextTable.h"

#include <QString>

namespace rv {

// UI text N in the language with base language, as a QString for the windows.
inline QString uiText(int language, int N) {
    const std::string_view text = uiTextUtf8(language, N);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace rv
