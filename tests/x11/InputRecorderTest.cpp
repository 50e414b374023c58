#include "platform/x11/XRecordInputRecorder.h"
#include "x11/X11TestSupport.h"

#include <memory>

using namespace rvtest;

namespace {

using Lines = std::vector<std::string>;

std::unique_ptr<rv::XRecordInputRecorder> openRecorder() {
    auto recorder = rv::XRecordInputRecorder::open();
    EXPECT_TRUE(recorder.ok()) << (recorder.ok() ? "" : recorder.error().detail);
    return recorder.ok() ? std::move(recorder).value() : nullptr;
}

// Runs xdotool with `arguments`; the events it makes are recorded once their lines have arrived.
bool xdotool(const QStringList &arguments) {
    return run(QStringLiteral("xdotool"), arguments);
}

QStringList words(const char *text) {
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

std::string join(const Lines &lines) {
    std::string s;
    for (const std::string &l : lines)
        s += "\n  " + l;
    return s;
}

class Recorder : public ::testing::Test {
protected:
    void SetUp() override {
        window.setWindowTitle(QStringLiteral("target"));
        window.resize(400, 300);
        ASSERT_TRUE(showActive(window));
        window.move(100, 80);
        recorder = openRecorder();
        ASSERT_TRUE(recorder);
    }
    void TearDown() override { setLayout("us"); }

    rv::Status record(rv::WindowId relativeTo) {
        return recorder->start(relativeTo, [this](const std::string &line) { lines.push_back(line); });
    }

    // A screen point of the window, once Qt knows where the window manager put it.
    QPoint at(int x, int y) {
        waitFor([&] { return window.mapToGlobal(QPoint(0, 0)) != QPoint(0, 0); });
        return window.mapToGlobal(QPoint(x, y));
    }

    bool waitForLines(std::size_t n) {
        return waitFor([&] { return lines.size() >= n; });
    }

    KeyLog window;
    std::unique_ptr<rv::XRecordInputRecorder> recorder;
    Lines lines;
};

} // namespace

// Keys give their virtual key and what they type with the modifiers held at that moment; Tab and Enter type nothing.
TEST_F(Recorder, KeysGiveVirtualKeysAndTheirCharacters) {
    ASSERT_TRUE(record(static_cast<rv::WindowId>(window.winId())));
    EXPECT_TRUE(recorder->recording());
    ASSERT_TRUE(xdotool(words("key a keydown shift key b key 1 keyup shift key Tab keydown ctrl key a keyup ctrl "
                              "key Return key BackSpace key Delete key Home key End key Escape key Left key Down")));
    const Lines expected = {
        "Keydown: Keycode=65; a", "Keyup: Keycode=65; a",   "Keydown: Keycode=160; ", "Keydown: Keycode=66; B",
        "Keyup: Keycode=66; B",   "Keydown: Keycode=49; !", "Keyup: Keycode=49; !",   "Keyup: Keycode=160; ",
        "Keydown: Keycode=9; ",   "Keyup: Keycode=9; ",     "Keydown: Keycode=162; ", "Keydown: Keycode=65; a",
        "Keyup: Keycode=65; a",   "Keyup: Keycode=162; ",   "Keydown: Keycode=13; ",  "Keyup: Keycode=13; ",
        "Keydown: Keycode=8; ",   "Keyup: Keycode=8; ",     "Keydown: Keycode=46; ",  "Keyup: Keycode=46; ",
        "Keydown: Keycode=36; ",  "Keyup: Keycode=36; ",    "Keydown: Keycode=35; ",  "Keyup: Keycode=35; ",
        "Keydown: Keycode=27; ",  "Keyup: Keycode=27; ",    "Keydown: Keycode=37; ",  "Keyup: Keycode=37; ",
        "Keydown: Keycode=40; ",  "Keyup: Keycode=40; ",
    };
    waitForLines(expected.size());
    EXPECT_EQ(lines, expected) << join(lines);
}

// On a German layout AltGr+Q types "@" and the key that types "z" is Z; an accented letter is its own character.
TEST_F(Recorder, KeysFollowTheActiveLayout) {
    ASSERT_TRUE(setLayout("de"));
    ASSERT_TRUE(record(0));
    ASSERT_TRUE(xdotool(words("keydown ISO_Level3_Shift key q keyup ISO_Level3_Shift key z keydown shift key "
                              "udiaeresis keyup shift keydown ctrl key minus keyup ctrl")));
    const Lines expected = {
        "Keydown: Keycode=165; ", "Keydown: Keycode=81; @", "Keyup: Keycode=81; @",   "Keyup: Keycode=165; ",
        "Keydown: Keycode=90; z", "Keyup: Keycode=90; z",   "Keydown: Keycode=160; ", "Keydown: Keycode=219; Ü",
        "Keyup: Keycode=219; Ü",  "Keyup: Keycode=160; ",   "Keydown: Keycode=162; ", "Keydown: Keycode=189; -",
        "Keyup: Keycode=189; -",  "Keyup: Keycode=162; ",
    };
    waitForLines(expected.size());
    EXPECT_EQ(lines, expected) << join(lines);
}

// Buttons relative to the window's client area: left, a double click, right, middle, and the wheel.
TEST_F(Recorder, MouseRelativeToTheWindow) {
    ASSERT_TRUE(record(static_cast<rv::WindowId>(window.winId())));
    const QPoint p = at(12, 34), q = at(200, 150);
    const auto point = [](QPoint pt) { return QStringList{QString::number(pt.x()), QString::number(pt.y())}; };
    ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + point(p) +
                        words("click 1 click 4 click 5 click --repeat 2 --delay 100 1") +
                        QStringList{"mousemove", "--sync"} + point(q) + words("click 3 click 2")));
    const Lines expected = {
        "mouse left down rel (12, 34)",
        "mouse left up rel (12, 34)",
        "mouse scroll-wheel up",
        "mouse scroll-wheel down",
        "mouse left down rel (12, 34)",
        "mouse left up rel (12, 34)",
        "mouse left doubleclick rel (12, 34)",
        "mouse left up rel (12, 34)",
        "mouse right down rel (200, 150)",
        "mouse right up rel (200, 150)",
        "mouse middle down rel (200, 150)",
        "mouse middle up rel (200, 150)",
    };
    waitForLines(expected.size());
    EXPECT_EQ(lines, expected) << join(lines);
}

TEST_F(Recorder, MouseInScreenCoordinates) {
    ASSERT_TRUE(record(0));
    const QPoint p = at(12, 34);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y()), "click", "1"}));
    const std::string x = std::to_string(p.x()), y = std::to_string(p.y());
    const Lines expected = {"mouse left down abs (" + x + ", " + y + ")", "mouse left up abs (" + x + ", " + y + ")"};
    waitForLines(expected.size());
    EXPECT_EQ(lines, expected) << join(lines);
}

// No line after stop(), also with events still on their way; a second recorder running on proves they came.
TEST_F(Recorder, NothingAfterStop) {
    ASSERT_TRUE(record(0));
    ASSERT_TRUE(xdotool(words("key a")));
    ASSERT_TRUE(waitForLines(2));
    auto witness = openRecorder();
    ASSERT_TRUE(witness);
    Lines seen;
    ASSERT_TRUE(witness->start(0, [&](const std::string &line) { seen.push_back(line); }));
    ASSERT_TRUE(xdotool(words("key b")));
    recorder->stop();
    EXPECT_FALSE(recorder->recording());
    ASSERT_TRUE(xdotool(words("key c click 1")));
    EXPECT_TRUE(waitFor([&] { return seen.size() >= 6; }));
    QTest::qWait(0);
    for (const std::string &l : lines)
        EXPECT_EQ(l.find("Keycode=67"), std::string::npos) << join(lines);
    EXPECT_LE(lines.size(), 4u) << join(lines);
    recorder->stop(); // again: harmless
}

// The line callback may stop the recording (the Escape rule); the recorder starts again afterwards, and a
// recorder destroyed while recording lets go of the server's recording.
TEST_F(Recorder, StopsFromItsOwnCallbackAndStartsAgain) {
    ASSERT_TRUE(recorder->start(0, [this](const std::string &line) {
        lines.push_back(line);
        if (line.rfind("Keydown: Keycode=27;", 0) == 0) recorder->stop();
    }));
    ASSERT_TRUE(xdotool(words("key a key Escape key b")));
    ASSERT_TRUE(waitFor([&] { return !recorder->recording(); }));
    QTest::qWait(0);
    EXPECT_EQ(lines, (Lines{"Keydown: Keycode=65; a", "Keyup: Keycode=65; a", "Keydown: Keycode=27; "})) << join(lines);

    lines.clear();
    ASSERT_TRUE(record(0));
    ASSERT_TRUE(xdotool(words("key c")));
    EXPECT_TRUE(waitForLines(2));
    EXPECT_EQ(lines, (Lines{"Keydown: Keycode=67; c", "Keyup: Keycode=67; c"})) << join(lines);
    recorder.reset(); // destroyed while recording
    auto next = openRecorder();
    ASSERT_TRUE(next);
    Lines seen;
    ASSERT_TRUE(next->start(0, [&](const std::string &line) { seen.push_back(line); }));
    ASSERT_TRUE(xdotool(words("key d")));
    EXPECT_TRUE(waitFor([&] { return seen.size() >= 2; }));
}
