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
class TInvoerVelden : public QObject {
    Q_OBJECT
public:
    explicit TInvoerVelden(QObject *parent);

    void setHulp(TInvoerHulp hulp) { m_hulp = std::move(hulp); }

    // Watches veld. caption gives the keyboard's caption, masker whether the field's text is secret. When legen is
    // set, entering the field in strict stealth mode empties it before the keyboard opens.
    void volg(QLineEdit *veld, std::function<QString()> caption, std::function<bool()> masker, bool legen);

    // Puts the eye button at the right end of a watched field. Pressed, it shows the field in clear; released, it
    // masks the field again and gives it the focus. Visible exactly while the field is not empty and masker() holds.
    QToolButton *voegOogToe(QLineEdit *veld);

    // Each opening of the dialog gives veld the focus, which counts as entering it even when the field had the focus
    // at the last closing.
    void geopend(QLineEdit *veld);

    // Shows or hides the eye buttons after masker() changed.
    void werkOogBij();

    // Set by the eye button and cleared by the next mouse release in its field, so that the focus the eye gives
    // back does not open the keyboard.
    bool EyePressed() const { return m_EyePressed; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    struct Veld {
        QLineEdit *edit;
        std::function<QString()> caption;
        std::function<bool()> masker;
        bool legen;
        QToolButton *oog = nullptr;
        bool SimMouseUp = false; // select all again at the next mouse release in the field
    };

    Veld *zoek(QObject *object);
    bool strikt() const;
    void betreed(Veld &veld);
    void binnenkomst(QLineEdit *edit);
    void dubbelklik(Veld &veld);
    static void werkOogBij(Veld &veld);

    TInvoerHulp m_hulp;
    std::deque<Veld> m_velden; // stable addresses
    QLineEdit *m_actief = nullptr;
    bool m_EyePressed = false;
};

} // namespace rv
