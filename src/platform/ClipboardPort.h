#pragma once

#include <string>

namespace rv {

// The system's text clipboard.
class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;
    // secret: mark the content so that clipboard managers and history tools do not keep it.
    virtual void setText(const std::string &text, bool secret) = 0;
    virtual std::string text() = 0;
};

} // namespace rv
