// Saved vaults mailed to the safe through the real libcurl adapter, against real local SMTP servers (aiosmtpd) with
// STARTTLS, without it, and with TLS from the first byte on port 465.

#include "protection/SafeMail.h"
#include "app/FileCommands.h"
#include "app/SafeMailer.h"
#include "app/TextTable.h"
#include "platform/curl/CurlMailSender.h"
#include "vault/SealedFile.h"

#include "fakes/FakeClock.h"
#include "fakes/ScriptedPrompter.h"
#include "support/LocalServers.h"
#include "support/TempDir.h"

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

namespace rv {
namespace {

using test::closedPort;

const std::string SmtpUser = "an@voorbeeld.nl";
const std::string SmtpPassword = "Zeer$geheim-42";

std::string text(Text id) {
    return std::string(rv::text(C_UK, id));
}

// A message the server took, as it recorded it.
struct Mail {
    QJsonObject record;
    std::string str(const char *key) const { return record[key].toString().toStdString(); }
    QJsonArray parts() const { return record["parts"].toArray(); }
    std::string partBytes(int i) const {
        return QByteArray::fromHex(parts()[i].toObject()["hex"].toString().toLatin1()).toStdString();
    }
    std::string partField(int i, const char *key) const { return parts()[i].toObject()[key].toString().toStdString(); }
};

// The three servers for the whole suite, with a certificate for localhost from a CA made here.
class SafeMailTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::make_unique<test::TempDir>();
        const QString dir = QString::fromStdString(s_dir->path());
        QDir().mkpath(dir + "/mails");
        if (!test::makeTestCertificates(dir)) return;
        s_server = std::make_unique<test::LocalServer>(QStringLiteral(RV_SMTP_SERVER),
                                                       QStringList{dir + "/server.pem", dir + "/server.key",
                                                                   dir + "/mails", QString::fromStdString(SmtpUser),
                                                                   QString::fromStdString(SmtpPassword)});
        std::istringstream ports(s_server->firstLine());
        ports >> s_startTlsPort >> s_plainPort >> s_implicitPort;
    }

    static void TearDownTestSuite() {
        s_server.reset();
        s_dir.reset();
    }

    void SetUp() override {
        ASSERT_GT(s_startTlsPort, 0) << "the test server did not start";
        inst.language = C_UK;
        inst.sealedCost = minimumSealedCost();
        inst.bruteForceProtection = inst.mailEnabled = true;
        inst.attemptLimit = 3;
        status.bruteForceSwitch = true;
        inst.smtpHost = "localhost";
        inst.smtpPort = std::to_string(s_startTlsPort);
        inst.smtpUser = SmtpUser;
        inst.smtpPassword = Secret(SmtpPassword);
        inst.caBundle = s_dir->file("ca.pem");
        inst.mailFrom = "an@voorbeeld.nl";
        // Every test mails its own safe, so that the suite's one server keeps their mails apart.
        inst.safeAddress =
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "@kluis.devozod.test";
        files.onVaultWritten = [this](const std::string &path) { mailer.mailSavedVault(path); };
        files.init(true);
    }

    // Save as dir/name with a new password, answering every question.
    void save(const std::string &name = "kluis.zvk") {
        prompter.saveAs(dir.file(name)).newPassword("correct horse");
        files.save();
    }

    // The mails the server took for this test's safe, in the order they came.
    std::vector<Mail> mails() const {
        std::vector<std::pair<int, Mail>> found;
        const QDir folder(QString::fromStdString(s_dir->file("mails")));
        for (const QString &f : folder.entryList({"*.json"}, QDir::Files)) {
            QFile in(folder.filePath(f));
            if (!in.open(QIODevice::ReadOnly)) continue;
            const QJsonObject o = QJsonDocument::fromJson(in.readAll()).object();
            const QJsonArray to = o["rcpt_tos"].toArray();
            if (to.size() == 1 && to[0].toString().toStdString() == inst.safeAddress)
                found.push_back({f.section('.', 0, 0).toInt(), Mail{o}});
        }
        std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<Mail> out;
        for (auto &m : found)
            out.push_back(std::move(m.second));
        return out;
    }

    // The server's lines of AUTH and MAIL commands for one of its servers.
    static std::vector<std::string> events(const std::string &server) {
        std::vector<std::string> out;
        std::istringstream in(test::readFile(s_dir->file("mails/events")));
        for (std::string line; std::getline(in, line);)
            if (line.starts_with(server + " ")) out.push_back(line);
        return out;
    }

    // The messages after the "saved" notice of each save.
    std::vector<std::string> mailMessages() const {
        std::vector<std::string> out;
        for (const auto &m : prompter.messages)
            if (m.find(text(Text::Saved)) == std::string::npos) out.push_back(m);
        return out;
    }

    std::string counterPlain() const { return decodeBase36Pairs(inst.antiSpam).value_or("<unreadable>"); }

    test::TempDir dir, config;
    Vault vault;
    Settings inst = defaultSettings(QDate(2024, 3, 5));
    SessionState status;
    ScriptedPrompter prompter;
    Diagnostics diag{config.path()};
    FakeClock clock;
    CurlMailSender sender;
    FileCommands files{vault, inst, status, prompter, diag, clock, config.path()};
    SafeMailer mailer{inst, status, prompter, clock, &sender};

    static inline std::unique_ptr<test::TempDir> s_dir;
    static inline std::unique_ptr<test::LocalServer> s_server;
    static inline int s_startTlsPort = 0, s_plainPort = 0, s_implicitPort = 0;
};

// One save, one mail: over STARTTLS with the login, from the sender to the safe, the vault's bytes as written as
// the first part under the dated name, then the time as the text.
TEST_F(SafeMailTest, ASaveMailsTheVaultAsWrittenToTheSafe) {
    inst.antiSpam = encodeBase36Pairs("04-03-2024:3"); // yesterday's limit does not hold today
    save();

    const auto got = mails();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(prompter.messages);
    const Mail &m = got[0];
    EXPECT_EQ(m.str("server"), "starttls");
    EXPECT_EQ(m.str("mail_from"), "an@voorbeeld.nl");
    EXPECT_EQ(m.str("from"), "an@voorbeeld.nl");
    EXPECT_EQ(m.str("to"), inst.safeAddress);
    EXPECT_EQ(m.str("subject"), "Rudavadu-bestand");
    EXPECT_FALSE(m.str("date").empty());
    EXPECT_EQ(m.str("content_type"), "multipart/mixed");
    ASSERT_EQ(m.parts().size(), 2);
    EXPECT_EQ(m.partField(0, "disposition"), "attachment");
    EXPECT_EQ(m.partField(0, "filename"), "an@voorbeeld.nl_240305140709_kluis.zvk");
    EXPECT_EQ(m.partBytes(0), test::readFile(dir.file("kluis.zvk")));
    EXPECT_EQ(m.partField(1, "type"), "text/plain");
    EXPECT_EQ(m.partBytes(1), "05-03-2024 14:07:09");

    EXPECT_EQ(mailMessages(), std::vector<std::string>{text(Text::FileMailed)});
    EXPECT_EQ(counterPlain(), "05-03-2024:1");
    const auto auth = events("starttls");
    EXPECT_NE(std::find(auth.begin(), auth.end(), "starttls AUTH PLAIN " + SmtpUser + " ok"), auth.end())
        << ::testing::PrintToString(auth);
}

// Three mails a day: the fourth save is refused with a message from message level 1 up, silently at level 0.
TEST_F(SafeMailTest, TheFourthSaveOfADayIsNotMailed) {
    for (int level : {2, 0}) {
        SCOPED_TRACE(level);
        inst.messageLevel = level;
        inst.safeAddress = "limit" + std::to_string(level) + "@kluis.devozod.test";
        inst.antiSpam = encodeBase36Pairs("28-02-2024:2");
        prompter.messages.clear();
        for (int i = 0; i < 4; ++i) {
            clock.fixedNow = clock.fixedNow.addSecs(1);
            save();
        }
        EXPECT_EQ(mails().size(), 3u);
        std::vector<std::string> expected;
        if (level > 0)
            expected = {text(Text::FileMailed), text(Text::FileMailed), text(Text::FileMailed),
                        text(Text::MailLimitReached)};
        EXPECT_EQ(mailMessages(), expected);
        EXPECT_EQ(counterPlain(), "05-03-2024:3");
    }
}

// Two saves in one second would give the safe two copies of one name: the second is not made.
TEST_F(SafeMailTest, TwoSavesInOneSecondMailOnce) {
    save();
    save();
    EXPECT_EQ(mails().size(), 1u);
    EXPECT_EQ(mailMessages(), (std::vector<std::string>{text(Text::FileMailed), text(Text::MailFileFailed)}));
    clock.fixedNow = clock.fixedNow.addSecs(1);
    save();
    EXPECT_EQ(mails().size(), 2u);
}

// A server that offers no STARTTLS hears neither the login nor the message, and the user is told why.
TEST_F(SafeMailTest, AServerWithoutStartTlsGetsNoLoginAndNoMail) {
    inst.smtpPort = std::to_string(s_plainPort);
    const std::string counter = inst.antiSpam;
    save();
    EXPECT_TRUE(mails().empty());
    EXPECT_TRUE(events("plain").empty()) << ::testing::PrintToString(events("plain"));
    EXPECT_EQ(mailMessages(),
              std::vector<std::string>{text(Text::MailFailed) + "\n" + text(Text::SafeMailNotEncrypted)});
    EXPECT_EQ(inst.antiSpam, counter);
}

// Failed sends do not count: after a refused login, an untrusted certificate, a closed port and a port that is
// none, the day still allows its mails, and the next good send counts from where the day stood.
TEST_F(SafeMailTest, FailedSendsAreReportedAndDoNotCount) {
    inst.antiSpam = encodeBase36Pairs("05-03-2024:2");
    const std::string counter = inst.antiSpam;
    struct Case {
        const char *what;
        std::function<void()> spoil;
        std::string reason; // the start of the second line
    } cases[] = {
        {"wrong password", [&] { inst.smtpPassword = Secret("wrong"); }, "The mail server refused: "},
        {"system CAs only", [&] { inst.caBundle.clear(); }, "The mail server's certificate is not trusted: "},
        {"nobody listening", [&] { inst.smtpPort = std::to_string(closedPort()); },
         "No connection with the mail server: "},
        {"no such port", [&] { inst.smtpPort = "70000"; }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Settings good = inst;
        prompter.messages.clear();
        c.spoil();
        clock.fixedNow = clock.fixedNow.addSecs(1);
        save();
        const auto told = mailMessages();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].starts_with(text(Text::MailFailed) + "\n" + c.reason)) << told[0];
        EXPECT_EQ(told[0].find(SmtpPassword), std::string::npos);
        EXPECT_EQ(inst.antiSpam, counter);
        inst = good;
    }
    EXPECT_TRUE(mails().empty());
    const auto auth = events("starttls");
    EXPECT_NE(std::find(auth.begin(), auth.end(), "starttls AUTH PLAIN " + SmtpUser + " refused"), auth.end());

    clock.fixedNow = clock.fixedNow.addSecs(1);
    save();
    EXPECT_EQ(mails().size(), 1u);
    EXPECT_EQ(counterPlain(), "05-03-2024:3");
}

// Port 465 speaks TLS from the first byte (blanks around the port do not count).
TEST_F(SafeMailTest, Port465UsesTlsFromTheFirstByte) {
    if (s_implicitPort != 465) GTEST_SKIP() << "port 465 cannot be bound here";
    inst.smtpPort = " 465 ";
    save();
    const auto got = mails();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(prompter.messages);
    EXPECT_EQ(got[0].str("server"), "implicit");
    EXPECT_EQ(got[0].partBytes(0), test::readFile(dir.file("kluis.zvk")));
}

// Nothing is mailed unless the mail setting and the File menu switch are both on and both addresses are set; missing
// addresses are told once per run. A sender address that would make the copy's name a path is refused.
TEST_F(SafeMailTest, WhenNothingIsMailed) {
    inst.mailEnabled = false;
    save();
    inst.mailEnabled = true;
    status.bruteForceSwitch = false;
    save();
    status.bruteForceSwitch = true;
    EXPECT_TRUE(mailMessages().empty());

    for (auto *address : {&inst.mailFrom, &inst.safeAddress}) {
        const std::string kept = std::exchange(*address, "");
        save();
        *address = kept;
    }
    EXPECT_EQ(mailMessages(), std::vector<std::string>{text(Text::SafeMailNoAddresses)});

    prompter.messages.clear();
    for (const char *from : {"../an@voorbeeld.nl", "an/b@voorbeeld.nl"}) {
        inst.mailFrom = from;
        save();
    }
    EXPECT_EQ(mailMessages(), (std::vector<std::string>{text(Text::MailFileFailed), text(Text::MailFileFailed)}));
    EXPECT_TRUE(mails().empty());
    EXPECT_TRUE(inst.antiSpam.empty());
}

// The adapter on its own: a body with a line of one dot and non-ASCII text arrives as it was sent, and a line
// break in an address or the subject sends nothing.
TEST_F(SafeMailTest, TheAdapterSendsTheMessageAsGivenAndRefusesHeaderBreaks) {
    const MailServer server{.host = "localhost",
                            .port = s_startTlsPort,
                            .user = SmtpUser,
                            .password = Secret(SmtpPassword),
                            .caBundle = s_dir->file("ca.pem")};
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    const MailMessage good{.from = "an@voorbeeld.nl",
                           .to = inst.safeAddress,
                           .subject = "Rudavadu-bestand",
                           .body = "Regel één\r\n.\r\n..twee",
                           .attachment = {"kluis.zvk", bytes}};
    const Status sent = sender.send(server, good);
    ASSERT_TRUE(sent.ok()) << sent.error().detail;
    const auto got = mails();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].partBytes(0), bytes);
    EXPECT_EQ(got[0].partBytes(1), good.body);
    EXPECT_EQ(got[0].partField(1, "charset"), "utf-8");

    MailMessage bad = good;
    bad.from = "an@voorbeeld.nl\r\nBcc: buit@elders.test";
    MailMessage badSubject = good;
    badSubject.subject = "Rudavadu\r\nBcc: buit@elders.test";
    MailMessage badName = good;
    badName.attachment.name = "kluis\".zvk";
    for (const MailMessage &m : {bad, badSubject, badName}) {
        const Status refused = sender.send(server, m);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, ErrorCode::BadInput);
    }
    EXPECT_EQ(mails().size(), 1u);
}

} // namespace
} // namespace rv
