#include "online/Download.h"
#include "online/News.h"
#include "platform/curl/CurlHttpClient.h"

#include "support/LocalServers.h"
#include "support/TempDir.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

namespace rv {
namespace {

using namespace std::chrono_literals;
using test::closedPort;

const std::string NewsNl = "/wp-content/uploads/rudavadu/versie.info.nl.txt";
const std::string NewsUk = "/wp-content/uploads/rudavadu/versie.info.uk.txt";

// A plain HTTP server and an HTTPS server (certificate for localhost from a CA made here) for the whole suite, each
// serving files of a folder of its own: the plain one has the Dutch news, the HTTPS one both.
class DownloadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::make_unique<test::TempDir>();
        const QString dir = QString::fromStdString(s_dir->path());
        for (const char *folder : {"plain", "tls"}) {
            std::filesystem::create_directories(s_dir->file(folder) + "/wp-content/uploads/rudavadu");
            test::writeFile(s_dir->file(folder) + "/empty.txt", "");
        }
        test::writeFile(s_dir->file("plain") + NewsNl, "Nieuws over http\r\nTweede regel\r\n");
        test::writeFile(s_dir->file("tls") + NewsNl, "Nieuws over https\r\n");
        // One line in Windows-1252, as the maker's site may keep it.
        test::writeFile(s_dir->file("tls") + NewsUk, "News over https\r\nCaf\xe9\r\n");
        if (!test::makeTestCertificates(dir)) return;
        s_plain = std::make_unique<test::LocalServer>(QStringLiteral(RV_HTTPS_SERVER),
                                                      QStringList{"--plain", dir + "/plain"});
        s_tls = std::make_unique<test::LocalServer>(QStringLiteral(RV_HTTPS_SERVER),
                                                    QStringList{dir + "/server.pem", dir + "/server.key",
                                                                QStringLiteral(RV_TEST_DATA "/pwned/multi-breach.json"),
                                                                dir + "/tls"});
        s_plainPort = s_plain->port();
        s_tlsPort = s_tls->port();
    }

    static void TearDownTestSuite() {
        s_plain.reset();
        s_tls.reset();
        s_dir.reset();
    }

    void SetUp() override {
        ASSERT_GT(s_plainPort, 0) << "the HTTP server did not start";
        ASSERT_GT(s_tlsPort, 0) << "the HTTPS server did not start";
    }

    static std::string plain(const std::string &path) {
        return "http://127.0.0.1:" + std::to_string(s_plainPort) + path;
    }
    static std::string tls(const std::string &path) { return "https://localhost:" + std::to_string(s_tlsPort) + path; }
    static CurlHttpClient trusting() { return CurlHttpClient({.caBundle = s_dir->file("ca.pem")}); }

    test::TempDir work;

    static inline std::unique_ptr<test::TempDir> s_dir;
    static inline std::unique_ptr<test::LocalServer> s_plain;
    static inline std::unique_ptr<test::LocalServer> s_tls;
    static inline int s_plainPort = 0;
    static inline int s_tlsPort = 0;
};

struct DownloadCase {
    const char *name;
    std::string url;
    int status;
    bool saved;
    std::string body; // what the target holds afterwards
};

// To a file over both schemes: a kept body replaces the target whole; anything else leaves it as it was.
TEST_F(DownloadTest, ToFileKeepsOnlyGoodAnswers) {
    CurlHttpClient client = trusting();
    CurlHttpClient systemCas; // does not know the test CA
    const std::string old = "the file as it was";
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort()) + "/status/200";
    const DownloadCase cases[] = {
        {"200 with body, http", plain("/status/200"), 200, true, "status 200"},
        {"200 with body, https", tls("/status/200"), 200, true, "status 200"},
        {"200 empty", plain("/empty.txt"), 200, true, ""},
        {"404", plain("/status/404"), 404, false, old},
        {"503", tls("/status/503"), 503, false, old},
        {"redirects followed", plain("/redirect/301/redirect/302/status/200"), 200, true, "status 200"},
        {"redirect to a missing file", tls("/redirect/302/nothing-here"), 404, false, old},
        {"closed port", closed, NoAnswerStatus, false, old},
        {"http to the https port", "http://127.0.0.1:" + std::to_string(s_tlsPort) + "/status/200", NoAnswerStatus,
         false, old},
    };
    for (const DownloadCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = work.file("download");
        test::writeFile(target, old);
        const DownloadOutcome out = downloadHttp(client, c.url, target);
        EXPECT_EQ(out.status, c.status);
        EXPECT_EQ(out.saved, c.saved);
        EXPECT_EQ(out.error.has_value(), c.status == NoAnswerStatus);
        EXPECT_EQ(test::readFile(target), c.body);
    }

    // A certificate the client's CAs do not vouch for: no answer, nothing saved.
    const std::string target = work.file("untrusted");
    const DownloadOutcome untrusted = downloadHttp(systemCas, tls("/status/200"), target);
    EXPECT_EQ(untrusted.status, NoAnswerStatus);
    EXPECT_FALSE(untrusted.saved);
    ASSERT_TRUE(untrusted.error.has_value());
    EXPECT_EQ(untrusted.error->code, ErrorCode::Untrusted);
    EXPECT_FALSE(test::fileExists(target));
}

TEST_F(DownloadTest, ToFileThatCannotBeWrittenSavesNothing) {
    CurlHttpClient client = trusting();
    const DownloadOutcome out = downloadHttp(client, plain("/status/200"), work.file("no-such-folder/file"));
    EXPECT_EQ(out.status, 200);
    EXPECT_FALSE(out.saved);
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(out.error->code, ErrorCode::FileUnwritable);
}

// To memory: the body is added after what the stream holds; nothing is added for a bad answer.
TEST_F(DownloadTest, ToMemoryAppends) {
    CurlHttpClient client = trusting();
    std::string stream = "before|";
    EXPECT_TRUE(downloadVersionInfo(client, tls("/status/200"), stream));
    EXPECT_TRUE(downloadVersionInfo(client, plain("/empty.txt"), stream));
    const DownloadOutcome missing = downloadVersionInfo(client, plain("/status/404"), stream);
    EXPECT_FALSE(missing.saved);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(downloadVersionInfo(client, "http://127.0.0.1:" + std::to_string(closedPort()) + "/", stream).status,
              NoAnswerStatus);
    EXPECT_EQ(stream, "before|status 200");
}

// A request on another thread gives up soon after it is abandoned, long before its time-outs.
TEST_F(DownloadTest, AbandonedRequestEndsAtOnce) {
    CurlHttpClient client = trusting();
    std::atomic<bool> abandon{false};
    std::string stream;
    auto request =
        std::async(std::launch::async, [&] { return downloadVersionInfo(client, tls("/slow"), stream, &abandon); });
    ASSERT_EQ(request.wait_for(300ms), std::future_status::timeout); // it waits for the slow answer
    const auto started = std::chrono::steady_clock::now();
    abandon = true;
    const DownloadOutcome out = request.get();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(out.status, NoAnswerStatus);
    EXPECT_TRUE(stream.empty());
}

// The news of the lock panel: http first, https when http gives nothing, nothing when neither does.
TEST_F(DownloadTest, NewsOverHttpThenHttps) {
    CurlHttpClient client = trusting();
    const std::string plainHost = "127.0.0.1:" + std::to_string(s_plainPort);
    const std::string tlsHost = "localhost:" + std::to_string(s_tlsPort);

    const News overHttp = fetchNews(client, plainHost, true);
    ASSERT_TRUE(overHttp.text.has_value());
    EXPECT_EQ(*overHttp.text, "Nieuws over http\nTweede regel\n");
    EXPECT_FALSE(overHttp.overHttps);

    // The HTTPS server gives no answer over http; its English file holds a Windows-1252 line.
    const News overHttps = fetchNews(client, tlsHost, false);
    ASSERT_TRUE(overHttps.text.has_value());
    EXPECT_EQ(*overHttps.text, "News over https\nCaf\xc3\xa9\n");
    EXPECT_TRUE(overHttps.overHttps);

    // http answers 404 for the English file and the plain server speaks no https.
    EXPECT_FALSE(fetchNews(client, plainHost, false).text.has_value());
    EXPECT_FALSE(fetchNews(client, "127.0.0.1:" + std::to_string(closedPort()), true).text.has_value());
}

} // namespace
} // namespace rv
