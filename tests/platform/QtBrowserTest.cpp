#include "platform/qt/QtBrowser.h"

#include "support/TempDir.h"

#include <QTest>

#include <gtest/gtest.h>

namespace rv {
namespace {

using test::fileExists;
using test::readFile;

// The browser command of the settings, started for real: a shell that writes its arguments to a file.
TEST(QtBrowser, StartsTheCommandWithTheAddressAsItsOwnLastArgument) {
    test::TempDir dir;
    const std::string out = dir.file("args");
    const std::string script = dir.file("my browser.sh"); // quoted in the command
    test::writeFile(script, "printf '[%s]\\n' \"$@\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
    const std::string command = "/bin/sh \"" + script + "\" " + out;
    QtBrowser browser([&] { return command; });
    // Spaces, quotes and shell syntax in the address reach the browser as they are, and nothing runs them.
    const std::string address = "http://bank.example/?a=1&b=' $(touch " + dir.file("ran") + ")\" x";
    ASSERT_TRUE(browser.open(address).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileExists(out); }, 10000));
    EXPECT_EQ(readFile(out), "[" + out + "]\n[" + address + "]\n");
    EXPECT_FALSE(fileExists(dir.file("ran")));
}

TEST(QtBrowser, RefusesWhatIsNoWebAddressOrNoProgram) {
    QtBrowser missing([] { return std::string("/nonexistent/browser --new-window"); });
    const Status s = missing.open("http://bank.example");
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, ErrorCode::FileMissing);
    EXPECT_EQ(s.error().detail, "/nonexistent/browser");

    // Without a command the desktop opens web addresses only.
    QtBrowser desktop;
    for (const char *address : {"", "--incognito", "file:///etc/passwd", "javascript:alert(1)", "smb://server/share"})
        EXPECT_EQ(desktop.open(address).error().code, ErrorCode::BadInput) << address;
    QtBrowser command([] { return std::string("/bin/true"); });
    EXPECT_EQ(command.open("-x").error().code, ErrorCode::BadInput);
}

} // namespace
} // namespace rv
