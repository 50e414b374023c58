#include "platform/keychain/KeychainSecretStore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace rv {
namespace {

// Every keyring call must come back within moments when there is no keyring, and nothing may be written anywhere
// else instead. The store's own timeouts are long here, so a quick answer is a real "no", not a timeout.
class KeychainSecretStoreTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[18] = "rv_keychain_tests";
    char *argv[2] = {name, nullptr};

    static void expectQuickNo(KeychainSecretStore &store) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(store.available());
        EXPECT_FALSE(store.available());
        EXPECT_FALSE(store.write("SMTPPwd", Secret("geheim")));
        EXPECT_FALSE(store.read("SMTPPwd"));
        EXPECT_FALSE(store.remove("SMTPPwd"));
        EXPECT_LT(clock.elapsed(), 5000);
    }
};

// A stale bus socket that takes connections and never answers: QtDBus alone would wait for ever.
TEST_F(KeychainSecretStoreTest, SilentSessionBusCountsAsNoStore) {
    test::TempDir d;
    const std::string path = d.file("bus");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);

    QCoreApplication app(argc, argv);
    KeychainSecretStore store("Rudavadu-test", 1000, 30000);
    expectQuickNo(store);
    ::close(listener);
}

// A machine without a D-Bus session (CI, a plain ssh login).
TEST_F(KeychainSecretStoreTest, NoSessionBusMeansNoStore) {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("DISPLAY"); // no bus started on the fly through X11 either
    test::TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

    KeychainSecretStore withoutApp;
    EXPECT_FALSE(withoutApp.available()); // no application, no event loop to wait in

    QCoreApplication app(argc, argv);
    KeychainSecretStore store("Rudavadu-test", 30000, 30000);
    expectQuickNo(store);
}

} // namespace
} // namespace rv
