#pragma once

#include "fakes/Journal.h"
#include "platform/InputInjector.h"

#include <string>

namespace rv::test {

// Records every key, character and click: "key C+S+9", "type é", "click 110,70 A 25ms". The call numbered failAt
// (from 1) fails.
class FakeInputInjector : public InputInjector {
public:
    Journal *journal = nullptr;
    int calls = 0;
    int failAt = 0;

    static std::string modifiers(Modifiers m) {
        return std::string(m.control ? "C+" : "") + (m.alt ? "A+" : "") + (m.shift ? "S+" : "");
    }

    Status pressKey(VirtualKey key, Modifiers wanted) override {
        return record("key " + modifiers(wanted) + std::to_string(key));
    }
    Status typeCharacter(char32_t c) override {
        std::string s;
        // Encodes the code point as UTF-8 so the journal shows the character itself; for example é
        // (U+00E9) falls in the second case and becomes 0xC3 0xA9.
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (c >> 18));
            s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
        return record("type " + s);
    }
    Status leftClick(ScreenPoint at, Modifiers wanted, std::chrono::milliseconds hold) override {
        std::string m = modifiers(wanted);
        // Drops the trailing plus and puts a space in front, so control and alt give " C+A" and no
        // modifiers give nothing.
        if (!m.empty()) m = " " + m.substr(0, m.size() - 1);
        return record("click " + std::to_string(at.x) + "," + std::to_string(at.y) + m + " " +
                      std::to_string(hold.count()) + "ms");
    }

private:
    Status record(std::string line) {
        // The failing call is counted too, so later calls go on succeeding; with failAt 0 nothing
        // fails, since the count starts at 1.
        if (++calls == failAt) return fail(ErrorCode::BadInput, "no keyboard");
        note(journal, std::move(line));
        return success();
    }
};

} // namespace rv::test
