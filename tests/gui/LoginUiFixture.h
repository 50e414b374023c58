#pragma once

#include "fakes/FakeInputRecorder.h"
#include "gui/MainWindowFixture.h"
#include "gui/ModalAnswer.h"
#include "gui/login/LoginSequenceDialog.h"
#include "gui/login/SequenceRecorderDialog.h"
#include "platform/Browser.h"
#include "platform/Sleeper.h"
#include "platform/WindowSystem.h"

#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <vector>

namespace rv::test {

// The desktop around the recorder: a browser that notes what it opened, a wait that returns at once (after running
// what the test asks for during it), and one browser window.
class FakeDesktop : public Browser, public WindowSystem, public Sleeper {
public:
    static constexpr WindowId BrowserWindow = 42;

    Status open(const std::string &address) override {
        opened.push_back(address);
        return success();
    }
    void sleep(std::chrono::milliseconds duration) override {
        waits.push_back(duration);
        if (duringWait) duringWait();
    }
    WindowId activeWindow() override {
        if (activeWindows.empty()) return BrowserWindow;
        const WindowId w = activeWindows.front();
        if (activeWindows.size() > 1) activeWindows.erase(activeWindows.begin());
        return w;
    }
    Status showMaximised(WindowId window) override {
        maximised.push_back(window);
        return success();
    }
    Status activate(WindowId) override { return success(); }
    std::optional<ScreenPoint> clientToScreen(WindowId, ScreenPoint p) override { return p; }
    std::optional<ScreenPoint> screenToClient(WindowId, ScreenPoint p) override { return p; }

    std::vector<std::string> opened;
    std::vector<std::chrono::milliseconds> waits;
    std::vector<WindowId> maximised;
    std::function<void()> duringWait;
    std::vector<WindowId> activeWindows; // the active window at each look, the last one staying; else the browser
};

// The main window in English with a vault of one item chosen, and the recorder's ports as fakes.
class LoginUiFixture : public MainWindowFixture {
protected:
    FakeInputRecorder recorder;
    FakeDesktop desktop;

    void SetUp() override {
        writeFile(cfg(), "[LANGUAGE]\nTaal=UK\n");
        start();
        prompter.open(makeVault("login.zvk")).secret(password);
        child<QAction>("openAction")->trigger();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        selectRow(groupList(), 0);
        selectRow(itemList(), 0);
        ASSERT_TRUE(editor()->isEnabled());
        prompter.questions.clear();
        prompter.messages.clear();
        window->setRecorderPorts(ports());
    }

    RecorderPorts ports() { return {&recorder, &desktop, &desktop, &desktop}; }

    Item &item() { return window->app().vault.items.at(0); }
    bool modified() const { return window->windowTitle().endsWith("*]"); }

    template <typename T> static T *in(QWidget *w, const char *name) {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << "no control " << name;
        return c;
    }
    static QPushButton *button(QWidget *w, const char *name) { return in<QPushButton>(w, name); }
    static QStringList lines(QListWidget *list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    static void selectLine(QListWidget *list, int row) {
        list->setCurrentRow(row);
        ASSERT_TRUE(list->item(row)->isSelected());
    }
};

// Raw lines of a key typed (down and up) and of a left click.
inline std::vector<std::string> typed(int code, const std::string &chars) {
    return {"Keydown: Keycode=" + std::to_string(code) + "; " + chars,
            "Keyup: Keycode=" + std::to_string(code) + "; " + chars};
}
inline std::vector<std::string> typedText(const std::string &text) {
    std::vector<std::string> out;
    for (char c : text) {
        const int code = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        for (auto &l : typed(code, std::string(1, c)))
            out.push_back(l);
    }
    return out;
}
inline std::vector<std::string> leftClick(int x, int y) {
    const std::string at = " rel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return {"mouse left down" + at, "mouse left up" + at};
}

} // namespace rv::test
