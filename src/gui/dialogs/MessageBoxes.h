#pragma once

#include <QString>

class QWidget;

namespace rv {

// A plain modal message with an OK button, captioned with the program's name.
void showMessage(QWidget *parent, const QString &text);

// A modal Yes/No question with the question icon, buttons in language language. "No" is the default button, and
// Escape or the window's close box count as "No". True only for "Yes".
bool askConfirmation(QWidget *parent, int language, const QString &caption, const QString &question);

} // namespace rv
