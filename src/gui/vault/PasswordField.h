#pragma once

#include <QLineEdit>

namespace rv {

// The password field of the detail panel. On X11 a line edit publishes every mouse or keyboard selection of text
// shown in the clear as the primary selection, where any program can read it with a middle click. This field takes
// such a selection back at once: a password leaves the field only through the program's copy command.
class PasswordField : public QLineEdit {
    Q_OBJECT
public:
    explicit PasswordField(QWidget *parent = nullptr);

private:
    void takeSelectionBack();
};

} // namespace rv
