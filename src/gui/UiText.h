#pragma once

#include "app/TextTable.h"

#include <QString>

namespace rv {

// UI text N in the language with base VTaal, as a QString for the windows.
inline QString UiTekst(int VTaal, int N) {
    const std::string_view tekst = UiText(VTaal, N);
    return QString::fromUtf8(tekst.data(), static_cast<qsizetype>(tekst.size()));
}

} // namespace rv
