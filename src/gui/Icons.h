#pragma once

#include <QIcon>
#include <QStringList>

namespace rv {

// The icons of the commands, by their freedesktop names ("document-new", "edit-delete", ...): the desktop's icon
// theme when it has every one of them, so that the tool bar stays one set, else the drawings that come with the
// program. Both are scalable and give a greyed Disabled mode.
QIcon commandIcon(const QString &name);

// The names commandIcon knows.
const QStringList &commandIconNames();

// The flag of a language command: Dutch or English, in full colour for the language in use, faded for the other.
QIcon flagIcon(bool dutch, bool active);

// The program's own icon: the desktop's "rudavadu" when installed, else the one that comes with the program.
QIcon programIcon();

} // namespace rv
