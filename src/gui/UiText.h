#pragma once

#include "app/TextTable.h"

#include <QString>

namespace rv {

// The text id in the language with base language, as a QString for the windows.
inline QString uiText(int language, Text id) {
    const std::string_view utf8 = text(language, id);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace rv
