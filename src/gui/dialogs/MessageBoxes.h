#pragma once

#include <QString>

class QWidget;

namespace rv {

// A plain modal message with an OK button, captioned with the program's name.
void ToonBericht(QWidget *parent, const QString &tekst);

// A modal Yes/No question with the question icon, buttons in language VTaal. "No" is the default button, and
// Escape or the window's close box count as "No". True only for "Yes".
bool VraagBevestiging(QWidget *parent, int VTaal, const QString &caption, const QString &vraag);

} // namespace rv
