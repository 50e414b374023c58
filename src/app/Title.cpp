/*
 * Formats the main window title for a file path, and sets, clears or tests the "*" marker that
 * sits just before its closing "]".
 */
#include "app/Title.h"

#include "base/FileIO.h"

namespace rv {

std::string titleFor(const std::string &path) {
    return "Rudavadu [" + fileNamePart(path) + "]";
}

bool isModified(std::string_view title) {
    return title.size() >= 2 && title[title.size() - 2] == '*';
}

void markModified(std::string &title, bool value) {
    if (title.empty()) return;
    if (value && !isModified(title)) {
        // Example: "Rudavadu [a]" becomes "Rudavadu [a*]".
        title.pop_back();
        title += "*]";
    } else if (!value && isModified(title)) {
        title.resize(title.size() - 2);
        title += "]";
    }
}

} // namespace rv
