#include "app/CommandLine.h"
#include "app/Diagnostics.h"
#include "app/Title.h"
#include "base/Secret.h"
#include "platform/ProcessHardening.h"
#include "support/TempDir.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rv {
namespace {

using test::fileExists;
using test::readFile;

TEST(Title, MarkerGoesBeforeTheClosingBracketAndComesOffAgain) {
    std::string t = "Rudavadu [new file]";
    Veranderd(t, true);
    EXPECT_EQ(t, "Rudavadu [new file*]");
    EXPECT_TRUE(IsVeranderd(t));
    Veranderd(t, true);
    EXPECT_EQ(t, "Rudavadu [new file*]");
    Veranderd(t, false);
    EXPECT_EQ(t, "Rudavadu [new file]");
    Veranderd(t, false);
    EXPECT_EQ(t, "Rudavadu [new file]");
    EXPECT_EQ(TitelVoor("/home/an/Kluis/prive.zvk"), "Rudavadu [prive.zvk]");
}

TEST(CommandLine, SwitchesTakeFourLeadingCharactersAndExactCase) {
    struct Geval {
        const char *argument;
        bool debug;
    };
    for (const Geval g : {Geval{"-debug", true}, Geval{"/debug", true}, Geval{"\\debug", true}, Geval{" debug", true},
                          Geval{"debug", false}, Geval{"-Debug", false}, Geval{"--debug", false},
                          Geval{"-debugx", false}, Geval{"+debug", false}}) {
        EXPECT_EQ(HeeftSchakelaar({"rudavadu", g.argument}, "debug"), g.debug) << g.argument;
    }
}

TEST(Diagnostics, NothingIsWrittenWhileSwitchedOff) {
    test::TempDir dir;
    TDiagnostiek d(dir.path());
    d.Log("Init", "Initiated.");
    d.DebugGen("Init", "Klaar");
    d.Log("clear", "");
    EXPECT_FALSE(fileExists(d.logPad()));
    EXPECT_FALSE(fileExists(d.debugPad()));
}

TEST(Diagnostics, HeaderThenEntriesAndClearStartsAnew) {
    test::TempDir dir;
    TDiagnostiek d(dir.path());
    d.VDebugging = true;
    d.DebugGen("Oud", "van een vorige keer");
    d.DebugGen("CLEAR", "");
    d.DebugGen("Init", "Start: nieuw=0");
    d.DebugGen("Init", "Klaar");
    const std::string inhoud = readFile(d.debugPad());
    const auto regels = QString::fromStdString(inhoud).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(regels.size(), 3) << inhoud;
    EXPECT_TRUE(regels[0].startsWith("Rudavadu.debug created on "));
    EXPECT_TRUE(regels[1].endsWith(": Init: Start: nieuw=0"));
    EXPECT_TRUE(regels[2].endsWith(": Init: Klaar"));
    EXPECT_FALSE(fileExists(d.logPad()));
    struct stat st {};
    ASSERT_EQ(stat(d.debugPad().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "diagnostics are private to the user";
}

TEST(Diagnostics, AFailedWriteIsReportedAndTheProgramGoesOn) {
    TDiagnostiek d("/proc/niet/hier");
    d.VLogging = true;
    std::string fout;
    d.bijFout = [&](const std::string &f) { fout = f; };
    d.Log("Init", "Initiated.");
    EXPECT_NE(fout.find("Rudavadu.log"), std::string::npos);
    EXPECT_NE(fout.find(": "), std::string::npos);
}

// A log or debug file that is a FIFO (or any other special file) is reported, never waited on or written into.
TEST(Diagnostics, ASpecialFileIsReportedNotWaitedOn) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir.path() + "/Rudavadu.log").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir.path() + "/Rudavadu.debug").c_str(), 0700), 0);
    TDiagnostiek d(dir.path());
    d.VLogging = d.VDebugging = true;
    std::vector<std::string> fouten;
    d.bijFout = [&](const std::string &f) { fouten.push_back(f); };
    d.Log("Init", "Initiated."); // blocked for good when opened without O_NONBLOCK
    d.DebugGen("Init", "Initiated.");
    ASSERT_EQ(fouten.size(), 2u);
    EXPECT_NE(fouten[0].find("Rudavadu.log"), std::string::npos);
    EXPECT_NE(fouten[1].find("Rudavadu.debug"), std::string::npos);

    // With a reader on the FIFO the open succeeds; it is still no file to log into.
    const int lezer = ::open((dir.path() + "/Rudavadu.log").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lezer, 0);
    d.Log("Init", "Initiated.");
    char c;
    EXPECT_LE(::read(lezer, &c, 1), 0);
    ::close(lezer);
    EXPECT_EQ(fouten.size(), 3u);
}

// After the start no core dump can hold a secret and the same user cannot trace or read the process.
TEST(ProcessHardening, NoCoreDumpsAndNoTracing) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        hardenProcess();
        struct rlimit core {};
        ::getrlimit(RLIMIT_CORE, &core);
        ::_exit(::prctl(PR_GET_DUMPABLE) == 0 && core.rlim_cur == 0 && core.rlim_max == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Kilobytes of this process locked in memory (out of swap).
long lockedKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmLck:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The pages of a secret stay out of swap while it lives, where the system allows locking that much.
TEST(Secret, PagesAreLockedWhileItLives) {
    struct rlimit limit {};
    ::getrlimit(RLIMIT_MEMLOCK, &limit);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < 4u << 20) GTEST_SKIP() << "memory locking not allowed";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer turns mlock into nothing";
#endif
    const long before = lockedKiB();
    {
        Secret s(std::string(1 << 20, 'g'));
        EXPECT_GE(lockedKiB() - before, 1000);
        Secret copy = s;
        Secret moved = std::move(copy);
        EXPECT_GE(lockedKiB() - before, 2000);
    }
    EXPECT_LT(lockedKiB() - before, 100);
}

} // namespace
} // namespace rv
