#pragma once

#include <QLabel>

#include <string>

class QTimer;

namespace rv {

class Application;

// The clipboard notice of the status bar and the timers behind it: text copied from a field goes to the clipboard
// as it is; a copied password leaves it again after its time, with the seconds left counting down in the notice
// and a short "cleared" notice after the removal. A notice never takes the focus from what the user is typing.
class ClipboardNotice : public QLabel {
    Q_OBJECT
public:
    explicit ClipboardNotice(Application &app, QWidget *parent = nullptr);

    void copyText(const std::string &text);
    void copyPassword(const std::string &text);
    // The clipboard timer fired: remove a copied password from the clipboard when it is still there.
    void timerFired();
    // The seconds left while a copied password waits (every second).
    void showState();
    // The program ends: no clipboard timer runs on.
    void stopTimers();

private:
    Application &m_app;
    QTimer *m_clipboardTimer;
    QTimer *m_countdownTimer; // the countdown, every second
};

} // namespace rv
