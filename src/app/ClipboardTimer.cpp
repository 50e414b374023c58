#include "app/ClipboardTimer.h"

#include <algorithm>

namespace rv {

void TKlembordWisser::KopieerVeld(const std::string &tekst) {
    if (m_PwdOnClpbrd) {
        // The password is overwritten right here; the pending timer then finds nothing to do.
        m_PwdOnClpbrd = false;
        m_PwdOnClpbrdContent.clear();
    }
    m_klembord.setText(tekst, false);
}

int TKlembordWisser::KopieerWachtwoord(const std::string &tekst) {
    m_PwdOnClpbrd = true;
    m_deadline = m_klok.now().addMSecs(Wachttijd);
    m_PwdOnClpbrdContent = tekst;
    m_klembord.setText(tekst, true);
    return Wachttijd;
}

int TKlembordWisser::remaining() const {
    if (!m_PwdOnClpbrd) return 0;
    return static_cast<int>(std::clamp<qint64>(m_klok.now().msecsTo(m_deadline), 0, Wachttijd));
}

bool TKlembordWisser::clearNow() {
    m_deadline = m_klok.now();
    bool verwijderd = false;
    (void)Timer3Timer(verwijderd);
    return verwijderd;
}

int TKlembordWisser::Timer3Timer(bool &verwijderd) {
    verwijderd = false;
    if (!m_PwdOnClpbrd) return 0;
    const qint64 resterend = m_klok.now().msecsTo(m_deadline);
    if (resterend > 0) return static_cast<int>(resterend);
    m_PwdOnClpbrd = false;
    // Whatever the user copied since, in this program or another, is left alone.
    if (m_klembord.text() == m_PwdOnClpbrdContent) {
        m_klembord.setText("", true);
        m_PwdOnClpbrdContent.clear();
        verwijderd = true;
    }
    return 0;
}

} // namespace rv
