#include <QScreen>
#include <QWindow>

#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XRecordInputRecorder.h"
#include "platform/x11/XTestInputInjector.h"
#include "x11/X11TestSupport.h"

#include <memory>

using namespace rvtest;

namespace {

std::unique_ptr<rv::X11WindowSystem> openWindows() {
    auto windows = rv::X11WindowSystem::open();
    EXPECT_TRUE(windows.ok());
    return windows.ok() ? std::move(windows).value() : nullptr;
}

rv::WindowId idOf(QWidget &w) {
    return static_cast<rv::WindowId>(w.winId());
}

// What every desktop must give, with or without a window manager.
void activatesAndMaximises(rv::X11WindowSystem &windows) {
    QWidget a, b;
    a.setWindowTitle(QStringLiteral("A"));
    b.setWindowTitle(QStringLiteral("B"));
    a.resize(300, 200);
    b.resize(300, 200);
    ASSERT_TRUE(showActive(a));
    ASSERT_TRUE(showActive(b));
    EXPECT_TRUE(waitFor([&] { return windows.activeWindow() == idOf(b); }));

    ASSERT_TRUE(windows.activate(idOf(a)));
    EXPECT_EQ(windows.activeWindow(), idOf(a)); // activate() waits for it
    EXPECT_TRUE(waitFor([&] { return a.isActiveWindow(); }));
    ASSERT_TRUE(windows.activate(idOf(b)));
    EXPECT_EQ(windows.activeWindow(), idOf(b));

    ASSERT_TRUE(windows.showMaximised(idOf(a)));
    const QSize screen = a.screen()->size();
    EXPECT_TRUE(waitFor([&] { return a.width() > screen.width() * 9 / 10 && a.height() > screen.height() * 8 / 10; }))
        << a.width() << "x" << a.height();
}

// Client points of a window map to the screen and back, also after the window moved; a window that is gone gives
// nothing and an error, no crash.
void translatesPointsAndRefusesGoneWindows(rv::X11WindowSystem &windows) {
    QWidget w;
    w.resize(300, 200);
    ASSERT_TRUE(showActive(w));
    w.move(140, 90);
    for (const QPoint client : {QPoint(0, 0), QPoint(10, 20), QPoint(299, 199)}) {
        const QPoint expected = w.mapToGlobal(client);
        EXPECT_TRUE(waitFor([&] {
            const auto p = windows.clientToScreen(idOf(w), {client.x(), client.y()});
            return p && p->x == w.mapToGlobal(client).x() && p->y == w.mapToGlobal(client).y();
        })) << expected.x()
            << "," << expected.y();
        const QPoint screen = w.mapToGlobal(client);
        const auto back = windows.screenToClient(idOf(w), {screen.x(), screen.y()});
        ASSERT_TRUE(back);
        EXPECT_EQ(back->x, client.x());
        EXPECT_EQ(back->y, client.y());
    }

    rv::WindowId gone = 0;
    {
        QWidget temporary;
        temporary.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&temporary));
        gone = idOf(temporary);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(windows.clientToScreen(gone, {1, 1}));
    EXPECT_FALSE(windows.screenToClient(gone, {1, 1}));
    EXPECT_FALSE(windows.activate(gone));
    EXPECT_FALSE(windows.showMaximised(gone));
    EXPECT_FALSE(windows.activate(0));
    EXPECT_FALSE(windows.clientToScreen(0, {1, 1}));
}

} // namespace

TEST(WindowSystemWithWindowManager, ActivatesAndMaximises) {
    auto windows = openWindows();
    ASSERT_TRUE(windows);
    activatesAndMaximises(*windows);
}

TEST(WindowSystemWithWindowManager, TranslatesPointsAndRefusesGoneWindows) {
    auto windows = openWindows();
    ASSERT_TRUE(windows);
    translatesPointsAndRefusesGoneWindows(*windows);
}

// The window manager keeps a minimised window's state: activating it brings it back.
TEST(WindowSystemWithWindowManager, ActivatesAMinimisedWindow) {
    auto windows = openWindows();
    ASSERT_TRUE(windows);
    QWidget w;
    w.resize(300, 200);
    ASSERT_TRUE(showActive(w));
    w.showMinimized();
    // Qt calls the window minimised at once; the window manager has done it when the window is no longer exposed.
    // Activating it before would race with the minimising, which might then come last.
    ASSERT_TRUE(waitFor(
        [&] { return w.isMinimized() && !w.windowHandle()->isExposed() && windows->activeWindow() != idOf(w); }));
    ASSERT_TRUE(windows->activate(idOf(w)));
    EXPECT_TRUE(waitFor([&] { return !w.isMinimized() && w.isActiveWindow(); }));
}

TEST(WindowSystemWithoutWindowManager, ActivatesAndMaximises) {
    auto windows = openWindows();
    ASSERT_TRUE(windows);
    activatesAndMaximises(*windows);
}

TEST(WindowSystemWithoutWindowManager, TranslatesPointsAndRefusesGoneWindows) {
    auto windows = openWindows();
    ASSERT_TRUE(windows);
    translatesPointsAndRefusesGoneWindows(*windows);
}

// Without an X display (a Wayland session without XWayland) every adapter says so plainly.
TEST(X11Adapters, NoDisplayIsAClearError) {
    for (const char *name : {":999", static_cast<const char *>(nullptr)}) {
        const QByteArray display = qgetenv("DISPLAY");
        if (!name) qunsetenv("DISPLAY");
        const auto injector = rv::XTestInputInjector::open(name);
        const auto windows = rv::X11WindowSystem::open(name);
        const auto recorder = rv::XRecordInputRecorder::open(name);
        qputenv("DISPLAY", display);
        for (const rv::Error *e :
             {injector.ok() ? nullptr : &injector.error(), windows.ok() ? nullptr : &windows.error(),
              recorder.ok() ? nullptr : &recorder.error()}) {
            ASSERT_TRUE(e) << (name ? name : "no DISPLAY");
            EXPECT_EQ(e->code, rv::ErrorCode::NoConnection);
            EXPECT_NE(e->detail.find(name ? ":999" : "X11 or XWayland"), std::string::npos) << e->detail;
        }
    }
}
