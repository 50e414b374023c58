/*
 * Tests CurlHttpClient over HTTPS against a local server whose certificate comes from a CA made in
 * a temporary folder, and then tests checkBreach on top of that client. The suite setup makes the
 * folder and the certificates, then starts the server with the certificate, its key and a breach
 * JSON file that it serves for a found account. If making the certificates fails, no server is
 * started, the port stays 0, and every test stops in SetUp. trusting() builds a client that knows
 * the test CA. The tests cover status and body, headers, redirect rules, header injection,
 * certificate trust, connection and time-out failures, the body size limit and the breach
 * verdicts.
 */
#include "platform/curl/CurlHttpClient.h"
#include "passwords/BreachCheck.h"
#include "passwords/PwnedReport.h"

#include "support/LocalServers.h"
#include "support/TempDir.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace rv {
namespace {

using namespace std::chrono_literals;
using test::closedPort;

// One HTTPS server for the whole suite, with a certificate for localhost and 127.0.0.1 from a CA made here.
class CurlHttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::make_unique<test::TempDir>();
        const QString dir = QString::fromStdString(s_dir->path());
        // Returning here leaves s_port at 0, which SetUp turns into a failure for each test.
        if (!test::makeTestCertificates(dir)) return;
        s_server = std::make_unique<test::LocalServer>(
            QStringLiteral(RV_HTTPS_SERVER), QStringList{dir + "/server.pem", dir + "/server.key",
                                                         QStringLiteral(RV_TEST_DATA "/pwned/multi-breach.json")});
        s_port = s_server->port();
    }

    static void TearDownTestSuite() {
        // The server is stopped before the folder holding its certificate and key is removed.
        s_server.reset();
        s_dir.reset();
    }

    void SetUp() override { ASSERT_GT(s_port, 0) << "the test server did not start"; }

    // The host defaults to localhost because the certificate names localhost as well as 127.0.0.1.
    static std::string url(const std::string &path, const std::string &host = "localhost") {
        return "https://" + host + ":" + std::to_string(s_port) + path;
    }
    // checkBreach takes a host and port without a scheme.
    static std::string host() { return "localhost:" + std::to_string(s_port); }

    // Only the CA made in SetUpTestSuite is given, so these clients trust the test server and
    // nothing else is being proven.
    static CurlHttpClient trusting() { return CurlHttpClient({.caBundle = s_dir->file("ca.pem")}); }

    static inline std::unique_ptr<test::TempDir> s_dir;
    static inline std::unique_ptr<test::LocalServer> s_server;
    static inline int s_port = 0;
};

// An HTTP error status still counts as a successful result holding that status: only transport
// failures give an error. The server answers "/status/N" with the body "status N".
TEST_F(CurlHttpClientTest, StatusAndBodyOfEachAnswer) {
    CurlHttpClient client = trusting();
    for (int status : {200, 404, 401, 429, 503}) {
        const auto r = client.get({.url = url("/status/" + std::to_string(status))});
        ASSERT_TRUE(r.ok()) << status << ": " << r.error().detail;
        EXPECT_EQ(r->status, status);
        EXPECT_EQ(r->body, "status " + std::to_string(status));
    }
    // By address as well as by name.
    const auto byAddress = client.get({.url = url("/status/200", "127.0.0.1")});
    ASSERT_TRUE(byAddress.ok()) << byAddress.error().detail;
}

TEST_F(CurlHttpClientTest, HeadersArrive) {
    CurlHttpClient client = trusting();
    HttpRequest request{.url = url("/echo")};
    // Header values are passed as Secret, and the echo server reflects them so the test can
    // compare the plain text that arrived.
    request.headers.push_back({"hibp-api-key", Secret("abc123")});
    request.headers.push_back({"User-Agent", Secret("Rudavadu/5.0")});
    const auto r = client.get(request);
    ASSERT_TRUE(r.ok()) << r.error().detail;
    const QJsonObject headers =
        QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object()["headers"].toObject();
    EXPECT_EQ(headers["hibp-api-key"].toString().toStdString(), "abc123") << r->body;
    EXPECT_EQ(headers["User-Agent"].toString().toStdString(), "Rudavadu/5.0") << r->body;
}

// Without followRedirects the first 301 is returned as the answer. With it, the userAgent and
// noCache fields still reach the last hop, /echo, through both redirects.
TEST_F(CurlHttpClientTest, RedirectsAreFollowedOnlyOnRequestAndWithoutHeaders) {
    CurlHttpClient client = trusting();
    const auto stays = client.get({.url = url("/redirect/301/status/200")});
    ASSERT_TRUE(stays.ok()) << stays.error().detail;
    EXPECT_EQ(stays->status, 301);

    HttpRequest follow{.url = url("/redirect/301/redirect/302/echo"),
                       .followRedirects = true,
                       .userAgent = "InetURL:/1.0",
                       .noCache = true};
    const auto followed = client.get(follow);
    ASSERT_TRUE(followed.ok()) << followed.error().detail;
    EXPECT_EQ(followed->status, 200);
    const QJsonObject headers =
        QJsonDocument::fromJson(QByteArray::fromStdString(followed->body)).object()["headers"].toObject();
    EXPECT_EQ(headers["User-Agent"].toString().toStdString(), "InetURL:/1.0") << followed->body;
    EXPECT_EQ(headers["Cache-Control"].toString().toStdString(), "no-cache") << followed->body;

    // Adding a custom header to a request that follows redirects is refused as BadInput, so that
    // header is never carried to another location.
    follow.headers.push_back({"hibp-api-key", Secret(std::string("abc123"))});
    const auto refused = client.get(follow);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::BadInput);
}

// A CR LF inside a header value would start a second header line, so the client refuses the
// request as BadInput instead of sending it.
TEST_F(CurlHttpClientTest, HeaderWithLineBreakIsNotSent) {
    CurlHttpClient client = trusting();
    HttpRequest request{.url = url("/echo")};
    request.headers.push_back({"hibp-api-key", Secret("abc\r\nX-Injected: 1")});
    const auto r = client.get(request);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, ErrorCode::BadInput);
}

// A server whose certificate the client's CAs do not vouch for is refused: the system's CAs do not know ours.
TEST_F(CurlHttpClientTest, UntrustedCertificateIsRefused) {
    // A client built with no options relies on the system CAs, which do not include the CA made
    // for this suite.
    CurlHttpClient systemCas;
    const auto r = systemCas.get({.url = url("/status/200")});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, ErrorCode::Untrusted) << r.error().detail;

    // A CA bundle that holds another CA only.
    const std::string other = s_dir->file("other");
    std::filesystem::create_directories(other);
    // Makes a self-signed CA in its own folder (runTool's last argument is the working folder), so
    // the bundle is valid but has not signed the server.
    ASSERT_TRUE(test::runTool("openssl",
                              {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                               "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Another CA"},
                              QString::fromStdString(other)));
    CurlHttpClient otherCa({.caBundle = other + "/ca.pem"});
    const auto r2 = otherCa.get({.url = url("/status/200")});
    ASSERT_FALSE(r2.ok());
    EXPECT_EQ(r2.error().code, ErrorCode::Untrusted) << r2.error().detail;

    // A request's own bundle goes before the client's: the one chosen in the settings while the program runs.
    for (CurlHttpClient *client : {&systemCas, &otherCa}) {
        const auto r3 = client->get({.url = url("/status/200"), .caBundle = s_dir->file("ca.pem")});
        ASSERT_TRUE(r3.ok()) << r3.error().detail;
        EXPECT_EQ(r3.value().status, 200);
    }
}

// Nothing listens on closedPort(), so this case gives NoConnection and not TimedOut.
TEST_F(CurlHttpClientTest, ClosedPortAndSlowServerFail) {
    CurlHttpClient client = trusting();
    const auto closed = client.get({.url = "https://127.0.0.1:" + std::to_string(closedPort()) + "/"});
    ASSERT_FALSE(closed.ok());
    EXPECT_EQ(closed.error().code, ErrorCode::NoConnection) << closed.error().detail;

    const auto started = std::chrono::steady_clock::now();
    // totalTimeout of 300 ms caps the whole request. The 4 s bound shows that the client's own
    // default limits do not apply here.
    const auto slow = client.get({.url = url("/slow"), .totalTimeout = 300ms});
    ASSERT_FALSE(slow.ok());
    EXPECT_EQ(slow.error().code, ErrorCode::TimedOut) << slow.error().detail;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
}

TEST_F(CurlHttpClientTest, LongAnswerIsRefused) {
    // maxBodySize is 100 bytes, and the test expects the breach answer to go past it, so the
    // client gives BadInput instead of a cut-off body.
    CurlHttpClient client({.caBundle = s_dir->file("ca.pem"), .maxBodySize = 100});
    const auto r = client.get({.url = url("/api/v3/breachedaccount/found@voorbeeld.nl?truncateResponse=false"),
                               .headers = {{"hibp-api-key", Secret("test-key")}}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, ErrorCode::BadInput);
}

// The breach check through the real client: found, not found, refused key, rate limit, no server.
TEST_F(CurlHttpClientTest, BreachCheckOverHttps) {
    CurlHttpClient client = trusting();
    const Secret key("test-key");

    // The found verdict keeps the raw response. Turning it into a tag and back must give the same
    // JSON, which parses into 3 breaches.
    const BreachVerdict found = checkBreach(client, "found@voorbeeld.nl", host(), key);
    EXPECT_EQ(found.state, BreachState::Found);
    EXPECT_EQ(found.response, test::readFile(RV_TEST_DATA "/pwned/multi-breach.json"));
    EXPECT_EQ(parsePwned(breachResponseOfTag(breachTag(found))).breaches.size(), 3u);

    EXPECT_EQ(checkBreach(client, "unknown@voorbeeld.nl", host(), key).state, BreachState::NotFound);

    // A wrong key leaves the account NotTested with Unauthorized as the reason, not NotFound.
    const BreachVerdict refused = checkBreach(client, "found@voorbeeld.nl", host(), Secret("wrong-key"));
    EXPECT_EQ(refused.state, BreachState::NotTested);
    EXPECT_EQ(refused.failure, BreachFailure::Unauthorized);

    const BreachVerdict busy = checkBreach(client, "busy@voorbeeld.nl", host(), key);
    EXPECT_EQ(busy.failure, BreachFailure::RateLimited);

    // The closed-port host stands for a server that cannot be reached, which gives NotTested with
    // NoConnection.
    const BreachVerdict closed =
        checkBreach(client, "found@voorbeeld.nl", "127.0.0.1:" + std::to_string(closedPort()), key);
    EXPECT_EQ(closed.state, BreachState::NotTested);
    EXPECT_EQ(closed.failure, BreachFailure::NoConnection);

    CurlHttpClient systemCas;
    // A certificate failure surfaces as its own breach failure, Untrusted.
    EXPECT_EQ(checkBreach(systemCas, "found@voorbeeld.nl", host(), key).failure, BreachFailure::Untrusted);
}

} // namespace
} // namespace rv
