#pragma once

#include "gui/dialogs/InputHooks.h"

#include <QObject>

#include <deque>

class QLineEdit;
class QToolButton;

namespace rv {

// The behaviour the input dialogs share for their text fields: the eye button that shows a masked field while it
// is held down, and the on-screen keyboard on a double-click or, in strict stealth mode, on entering a field.
// A field counts as entered when it takes the focus from another control of the dialog or on each opening, not
// when its window merely becomes active again (for instance after the keyboard itself closes).
class InputFields : public QObject {
    Q_OBJECT
public:
    explicit InputFields(QObject *parent);

    void setHooks(InputHooks hooks) { m_hooks = std::move(hooks); }

    // Watches field. caption gives the keyboard's caption, isMasked whether the field's text is secret. When
    // clearOnEnter is set, entering the field in strict stealth mode empties it before the keyboard opens.
    void watch(QLineEdit *field, std::function<QString()> caption, std::function<bool()> isMasked, bool clearOnEnter);

    // Puts the eye button at the right end of a watched field. Pressed, it shows the field in clear; released, it
    // masks the field again and gives it the focus. Visible exactly while the field is not empty and isMasked() holds.
    QToolButton *addEyeButton(QLineEdit *field);

    // Each opening of the dialog gives field the focus, which counts as entering it even when the field had the focus
    // at the last closing.
    void opened(QLineEdit *field);

    // Shows or hides the eye buttons after isMasked() changed.
    void updateEyeButtons();

    // Set by the eye button and cleared by the next mouse release in its field, so that the focus the eye gives
    // back does not open the keyboard.
    bool eyePressed() const { return m_eyePressed; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    struct Field {
        QLineEdit *edit;
        std::function<QString()> caption;
        std::function<bool()> isMasked;
        bool clearOnEnter;
        QToolButton *eyeButton = nullptr;
        bool selectAllOnRelease = false; // select all again at the next mouse release in the field
    };

    Field *fieldFor(QObject *object);
    bool strict() const;
    void enter(Field &field);
    void focusEntered(QLineEdit *edit);
    void doubleClicked(Field &field);
    static void updateEyeButtons(Field &field);

    InputHooks m_hooks;
    std::deque<Field> m_fields; // stable addresses
    QLineEdit *m_active = nullptr;
    bool m_eyePressed = false;
};

} // namespace rv
