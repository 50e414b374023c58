#pragma once

#include "fakes/Journal.h"
#include "platform/Browser.h"

namespace rv::test {

// Records "open ADDRESS"; fails while broken is set.
class FakeBrowser : public Browser {
public:
    Journal *journal = nullptr;
    bool broken = false;

    Status open(const std::string &address) override {
        if (broken) return fail(ErrorCode::FileMissing, "no-such-browser");
        note(journal, "open " + address);
        return success();
    }
};

} // namespace rv::test
