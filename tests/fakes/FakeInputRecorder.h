#pragma once

#include "platform/InputRecorder.h"

#include <functional>
#include <string>

// An InputRecorder that the test feeds with lines. It keeps the window it records relative to and counts starts and
// stops; a refused start can be asked for.
class FakeInputRecorder : public rv::InputRecorder {
public:
    rv::Status start(rv::WindowId relativeTo, std::function<void(const std::string &)> onLine) override {
        ++starts;
        if (refuse) return rv::fail(rv::ErrorCode::NoConnection, "RECORD");
        m_relativeTo = relativeTo;
        m_onLine = std::move(onLine);
        m_recording = true;
        return rv::success();
    }
    void stop() override {
        ++stops;
        m_recording = false;
        m_onLine = nullptr;
    }
    bool recording() const override { return m_recording; }

    // A recorded line, delivered only while recording (as the real one does).
    void feed(const std::string &line) {
        if (m_recording && m_onLine) m_onLine(line);
    }
    rv::WindowId relativeTo() const { return m_relativeTo; }

    int starts = 0;
    int stops = 0;
    bool refuse = false;

private:
    bool m_recording = false;
    rv::WindowId m_relativeTo = 0;
    std::function<void(const std::string &)> m_onLine;
};
