#pragma once

#include "platform/ClipboardPort.h"
#include "platform/Clock.h"

#include <string>

namespace rv {

// The copy buttons of the detail panel and the removal of a copied password from the clipboard 30 seconds after
// the last password copy, unless the clipboard meanwhile holds something else. The window runs a one-shot timer
// (Timer3) for the interval that Kopieer... returns and calls Timer3Timer when it fires.
class TKlembordWisser {
public:
    static constexpr int Wachttijd = 30000; // ms

    TKlembordWisser(ClipboardPort &klembord, Clock &klok) : m_klembord(klembord), m_klok(klok) {}

    // URL, user name or extra: a pending removal is cancelled, the clipboard gets other content.
    void KopieerVeld(const std::string &tekst);
    // The password: (re)starts the 30 seconds; returns the interval for Timer3.
    int KopieerWachtwoord(const std::string &tekst);

    // Timer3 fired. Returns the milliseconds still to wait when the deadline lies ahead (a later copy moved it),
    // otherwise 0 after the removal: the clipboard is emptied only when it still holds the copied password.
    // verwijderd tells whether it was emptied (the caller shows the message at message level 2).
    int Timer3Timer(bool &verwijderd);

    bool PwdOnClpbrd() const { return m_PwdOnClpbrd; }

    // Milliseconds until the removal while a password waits, else 0.
    int remaining() const;

    // The program ends: a password still waiting is removed now, when the clipboard still holds it; true then.
    bool clearNow();

private:
    ClipboardPort &m_klembord;
    Clock &m_klok;
    bool m_PwdOnClpbrd = false;
    std::string m_PwdOnClpbrdContent;
    QDateTime m_deadline;
};

} // namespace rv
