#pragma once

#include "platform/ClipboardPort.h"

#include <string>

namespace rv::test {

// A clipboard in memory. Another program copying something is played by calling setText with secret false.
class FakeClipboard : public ClipboardPort {
public:
    std::string inhoud;
    bool geheim = false; // whether the last setText marked its text secret
    int gezet = 0;       // number of setText calls

    void setText(const std::string &tekst, bool secret) override {
        inhoud = tekst;
        geheim = secret;
        ++gezet;
    }
    std::string text() override { return inhoud; }
};

} // namespace rv::test
