#pragma once

#include "fakes/Journal.h"
#include "platform/ClipboardPort.h"

#include <string>

namespace rv::test {

// A clipboard in memory. Another program copying something is played by calling setText with secret false.
class FakeClipboard : public ClipboardPort {
public:
    std::string content;
    bool secret = false;        // whether the last setText marked its text secret
    int setCalls = 0;           // number of setText calls
    Journal *journal = nullptr; // records "clip 'TEXT' secret" or "clip 'TEXT' plain"

    void setText(const std::string &text, bool isSecret) override {
        content = text;
        secret = isSecret;
        ++setCalls;
        note(journal, "clip '" + text + "' " + (isSecret ? "secret" : "plain"));
    }
    std::string text() override { return content; }
};

} // namespace rv::test
