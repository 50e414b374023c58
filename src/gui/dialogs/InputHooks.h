#pragma once

#include <QString>

#include <functional>

namespace rv {

// What the input dialogs use of two features that live elsewhere. An empty function means the feature is absent.
struct InputHooks {
    // The stealth mode; in strict mode (2) entering a field opens the on-screen keyboard.
    std::function<int()> stealthMode;
    // The on-screen keyboard: shows caption and text (hidden when isMasked) and returns true when the user confirmed,
    // with the typed text in text.
    std::function<bool(const QString &caption, QString &text, bool isMasked)> Keyboard;
    // An entry of the debug file (origin, message); never a secret.
    std::function<void(const char *origin, const char *message)> debugEntry;
};

} // namespace rv
