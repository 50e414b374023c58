// Logs into a local web site in a real browser (Debian's chromium, under Xvfb with openbox) with the X11 input
// adapters: user name, Tab, password, Enter. The site records what arrived.
//
// RV_E2E_LOGINS=N repeats the login N times per layout and prints how many arrived exactly.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XTestInputInjector.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Milliseconds. The start limit covers the site starting, the page loading and the window
// appearing; the step limit covers each login step and the whole of arm's retries.
constexpr int kStartTimeout = 60000;
constexpr int kStepTimeout = 20000;

// The site's event lines ("served", "ready", "posted {...}"), as they come.
class LoginSite {
public:
    // Each complete output line is kept, trimmed. The first line is the port. Lines only arrive
    // while an event loop runs, which the qWaitFor calls below provide.
    LoginSite() {
        m_process.setProgram(QStringLiteral(RV_E2E_DIR "/login-site.py"));
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine())
                m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        });
        m_process.start();
    }
    // Kills the site and waits for it, so the process does not outlive the test.
    ~LoginSite() {
        m_process.kill();
        m_process.waitForFinished();
    }
    int port() {
        // Gives 0 when no line arrives in time or the first line is not a number, since toInt
        // returns 0 then.
        static_cast<void>(QTest::qWaitFor([this] { return !m_lines.isEmpty(); }, kStartTimeout));
        return m_lines.isEmpty() ? 0 : m_lines.first().toInt();
    }
    // Counts matching lines over the whole run, never reset, so callers of waitFor pass a running
    // total rather than a count per login.
    int count(const QString &prefix) const {
        int n = 0;
        for (const QString &l : m_lines)
            n += l.startsWith(prefix);
        return n;
    }
    bool waitFor(const QString &prefix, int n, int ms) {
        return QTest::qWaitFor([&] { return count(prefix) >= n; }, ms);
    }
    QJsonObject lastLogin() const {
        for (auto it = m_lines.crbegin(); it != m_lines.crend(); ++it)
            if (it->startsWith(QStringLiteral("posted "))) return QJsonDocument::fromJson(it->mid(7).toUtf8()).object();
        return {};
    }

private:
    QProcess m_process;
    QStringList m_lines;
};

bool run(const QString &program, const QStringList &arguments, QString *output = nullptr) {
    QProcess p;
    p.start(program, arguments);
    // True only if the program finished within 20 s, exited normally and returned 0. The output is
    // read even when it failed.
    const bool ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output) *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return ok;
}

// The browser's window showing the page, once it has one.
rv::WindowId browserWindow() {
    rv::WindowId id = 0;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            QString out;
            // Takes the first window whose name begins with "Login". A failed or empty search
            // leaves id at 0, so polling goes on until kStartTimeout, and then 0 is returned.
            if (run(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Login")}, &out))
                id = out.split(QLatin1Char('\n')).first().toULongLong();
            return id != 0;
        },
        kStartTimeout));
    return id;
}

// Presses Shift (which types nothing) until the page says a key press reached its user name field.
bool arm(LoginSite &site, rv::InputInjector &injector, int n) {
    // Gives 200 tries of up to 100 ms each, which adds up to kStepTimeout. n is the running total
    // of "armed" lines expected so far.
    for (int i = 0; i < kStepTimeout / 100; ++i) {
        if (!injector.pressKey(160, {.shift = true})) return false;
        if (site.waitFor(QStringLiteral("armed"), n, 100)) return true;
    }
    return false;
}

bool type(rv::InputInjector &injector, const QString &text) {
    // Converts to UCS-4 so a character outside the 16-bit range is sent as one code point. Stops
    // at the first character the injector refuses.
    for (char32_t c : text.toUcs4())
        if (!injector.typeCharacter(c)) return false;
    return true;
}

} // namespace

TEST(BrowserLogin, TypedLoginArrivesExactlyOnUsAndGermanLayouts) {
    const QString user = QStringLiteral("jan.de.vries@example.nl");
    // Holds characters whose keys differ between US and German layouts, including dead keys on the
    // German one.
    const QString password = QStringLiteral("Pa|~@\"{}<>é ß€^`x");
    // A value that is not a number reads as 0, which runs no logins at all.
    const int repeat = qEnvironmentVariableIsSet("RV_E2E_LOGINS") ? qEnvironmentVariableIntValue("RV_E2E_LOGINS") : 1;

    LoginSite site;
    const int port = site.port();
    ASSERT_GT(port, 0);
    QProcess browser;
    browser.start(QStringLiteral(RV_E2E_DIR "/browser.sh"), {QStringLiteral("http://127.0.0.1:%1/").arg(port)});
    ASSERT_TRUE(site.waitFor(QStringLiteral("served"), 1, kStartTimeout)) << "the browser did not load the page";
    auto windows = rv::X11WindowSystem::open();
    ASSERT_TRUE(windows.ok());
    const rv::WindowId window = browserWindow();
    ASSERT_NE(window, 0u);
    auto opened = rv::XTestInputInjector::open();
    ASSERT_TRUE(opened.ok());
    rv::InputInjector &injector = *opened.value();

    // attempts doubles as the running total passed to waitFor and arm, because the site's event
    // counts cover every login so far.
    int attempts = 0, exact = 0;
    for (const char *layout : {"us", "de"}) {
        ASSERT_TRUE(run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QString::fromLatin1(layout)}));
        for (int i = 0; i < repeat; ++i) {
            ++attempts;
            // Activates the window again before each login; the page reports "ready" once it has
            // the focus.
            ASSERT_TRUE((*windows)->activate(window));
            ASSERT_TRUE(site.waitFor(QStringLiteral("ready"), attempts, kStepTimeout))
                << "the page did not get the focus (" << layout << ", login " << i + 1 << ")";
            ASSERT_TRUE(arm(site, injector, attempts)) << "keys did not reach the page (" << layout << ")";
            ASSERT_TRUE(type(injector, user));
            ASSERT_TRUE(injector.pressKey(9, {}));
            ASSERT_TRUE(type(injector, password));
            ASSERT_TRUE(injector.pressKey(13, {}));
            ASSERT_TRUE(site.waitFor(QStringLiteral("posted"), attempts, kStepTimeout))
                << "nothing was posted (" << layout << ", login " << i + 1 << ")";
            const QJsonObject login = site.lastLogin();
            // Counts only exact matches. The EXPECTs report a mismatch without stopping the loop,
            // so every repeat is tried and tallied.
            const bool same = login.value(QStringLiteral("user")).toString() == user &&
                              login.value(QStringLiteral("password")).toString() == password;
            exact += same;
            EXPECT_EQ(login.value(QStringLiteral("user")).toString().toStdString(), user.toStdString()) << layout;
            EXPECT_EQ(login.value(QStringLiteral("password")).toString().toStdString(), password.toStdString())
                << layout;
        }
    }
    std::printf("%d of %d logins arrived exactly\n", exact, attempts);
    // Puts the layout back to US for whatever runs next under the same display.
    run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us")});
    browser.terminate();
    browser.waitForFinished(10000);
}
