#include "app/Title.h"

#include "base/FileIO.h"

namespace rv {

std::string TitelVoor(const std::string &pad) {
    return "Rudavadu [" + BestandsnaamDeel(pad) + "]";
}

bool IsVeranderd(std::string_view titel) {
    return titel.size() >= 2 && titel[titel.size() - 2] == '*';
}

void Veranderd(std::string &titel, bool Waarde) {
    if (titel.empty()) return;
    if (Waarde && !IsVeranderd(titel)) {
        titel.pop_back();
        titel += "*]";
    } else if (!Waarde && IsVeranderd(titel)) {
        titel.resize(titel.size() - 2);
        titel += "]";
    }
}

} // namespace rv
