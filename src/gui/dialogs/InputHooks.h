#pragma once

#include <QString>

#include <functional>

namespace rv {

// What the input dialogs use of two features that live elsewhere. An empty function means the feature is absent.
struct TInvoerHulp {
    // The stealth mode; in strict mode (2) entering a field opens the on-screen keyboard.
    std::function<int()> GStealthMode;
    // The on-screen keyboard: shows caption and tekst (hidden when masker) and returns true when the user confirmed,
    // with the typed text in tekst.
    std::function<bool(const QString &caption, QString &tekst, bool masker)> Keyboard;
    // An entry of the debug file (origin, message); never a secret.
    std::function<void(const char *Pr, const char *Msg)> DebugGen;
};

} // namespace rv
