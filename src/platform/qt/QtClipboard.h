#pragma once

#include "platform/ClipboardPort.h"

namespace rv {

// The desktop's clipboard through Qt. A secret is marked with "x-kde-passwordManagerHint" = "secret", which
// clipboard managers (Klipper, GPaste, CopyQ and others) take as "do not keep in the history".
class QtClipboard : public ClipboardPort {
public:
    void setText(const std::string &text, bool secret) override;
    std::string text() override;
};

} // namespace rv
