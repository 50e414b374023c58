/*
 * Tests isReachable and reachabilityRequest through a real CurlHttpClient against a local plain
 * HTTP server that is started once for the whole suite. The suite setup sets no_proxy so loopback
 * requests go straight to the server, starts the server with "--plain" and keeps its port. Each
 * test first asserts that port, so a server that failed to start shows as a clear failure and not
 * as a wrong verdict. The cases cover an address with no scheme, an upper-case scheme, redirect
 * chains, and final answers that are not 200 or 302.
 */
#include "login/LoginRun.h"
#include "platform/curl/CurlHttpClient.h"

#include "support/LocalServers.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace rv {
namespace {

using test::closedPort;

// The address check through the real HTTP client against a plain HTTP server started here.
class CheckUrlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("no_proxy", "127.0.0.1,localhost", 1); // the proxy of the environment is not ours to test
        // The server program is the one built for the tests, run without certificates. A port of 0
        // or less is what SetUp reports as a failed start.
        s_server = std::make_unique<test::LocalServer>(QStringLiteral(RV_HTTPS_SERVER), QStringList{"--plain"});
        s_port = s_server->port();
    }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override { ASSERT_GT(s_port, 0) << "the test server did not start"; }

    static std::string at(const std::string &path) { return "127.0.0.1:" + std::to_string(s_port) + path; }

    CurlHttpClient http;
    static inline std::unique_ptr<test::LocalServer> s_server;
    static inline int s_port = 0;
};

// Only the answer at the end of any redirects decides the verdict. A chain of 302 then 301 that
// ends in 200 passes, a 301 that ends in 404 fails, and a bare 301 with nowhere to go fails.
TEST_F(CheckUrlTest, ReachableOnTheFinalStatus200Or302) {
    const struct {
        std::string address;
        bool reachable;
    } cases[] = {
        {"http://" + at("/status/200"), true},
        {at("/status/200"), true}, // no scheme: checked as http
        {"HTTP://" + at("/status/302"), true},
        {"http://" + at("/redirect/301/status/200"), true},
        {"http://" + at("/redirect/302/redirect/301/status/200"), true},
        {"http://" + at("/status/404"), false},
        {"http://" + at("/redirect/301/status/404"), false},
        {"http://" + at("/status/500"), false},
        {"http://" + at("/status/301"), false}, // a redirect to nowhere
    };
    for (const auto &c : cases)
        EXPECT_EQ(isReachable(&http, c.address), c.reachable) << c.address;
}

// A refused connection must turn into "unreachable" well inside 10 seconds, so the check cannot be
// waiting out a time-out.
TEST_F(CheckUrlTest, AClosedPortIsUnreachableAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(isReachable(&http, "http://127.0.0.1:" + std::to_string(closedPort()) + "/"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The request from reachabilityRequest is sent as it is, and /echo returns the received headers as
// a JSON object under "headers".
TEST_F(CheckUrlTest, NamesItselfAndAsksForAFreshCopy) {
    const auto r = http.get(reachabilityRequest(at("/echo")));
    ASSERT_TRUE(r.ok()) << r.error().detail;
    const QJsonObject headers =
        QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object().value("headers").toObject();
    EXPECT_EQ(headers.value("User-Agent").toString(), "InetURL:/1.0");
    EXPECT_TRUE(headers.value("Cache-Control").toString().contains("no-cache"))
        << QJsonDocument(headers).toJson().toStdString();
}

} // namespace
} // namespace rv
