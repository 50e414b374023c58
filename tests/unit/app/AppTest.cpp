/*
 * Unit tests for marking window titles, command-line switches, the diagnostics log and debug
 * files, process hardening and memory locking of secrets. Each Diagnostics test works in its own
 * temporary folder and inspects the files left there. The hardening and locking tests read kernel
 * state through prctl, getrlimit and /proc/self/status.
 */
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
    // Marking a title twice, or unmarking one that is not marked, must leave the text unchanged.
    markModified(t, true);
    EXPECT_EQ(t, "Rudavadu [new file*]");
    EXPECT_TRUE(isModified(t));
    markModified(t, true);
    EXPECT_EQ(t, "Rudavadu [new file*]");
    markModified(t, false);
    EXPECT_EQ(t, "Rudavadu [new file]");
    markModified(t, false);
    EXPECT_EQ(t, "Rudavadu [new file]");
    // Only the file's base name goes between the brackets, not its folder.
    EXPECT_EQ(titleFor("/home/an/Kluis/prive.zvk"), "Rudavadu [prive.zvk]");
}

TEST(CommandLine, SwitchesTakeFourLeadingCharactersAndExactCase) {
    struct Case {
        const char *argument;
        bool debug;
    };
    // A single leading "-", "/", "\\" or space counts as a switch; no prefix, wrong case, a
    // doubled dash, extra letters or "+" do not.
    for (const Case g :
         {Case{"-debug", true}, Case{"/debug", true}, Case{"\\debug", true}, Case{" debug", true}, Case{"debug", false},
          Case{"-Debug", false}, Case{"--debug", false}, Case{"-debugx", false}, Case{"+debug", false}}) {
        EXPECT_EQ(hasSwitch({"rudavadu", g.argument}, "debug"), g.debug) << g.argument;
    }
}

TEST(Diagnostics, NothingIsWrittenWhileSwitchedOff) {
    test::TempDir dir;
    Diagnostics d(dir.path());
    d.logEntry("Init", "Initiated.");
    d.debugEntry("Init", "Klaar");
    d.logEntry("clear", "");
    // Neither file is created at all while logging and debugging are off.
    EXPECT_FALSE(fileExists(d.logPath()));
    EXPECT_FALSE(fileExists(d.debugPath()));
}

TEST(Diagnostics, HeaderThenEntriesAndClearStartsAnew) {
    test::TempDir dir;
    Diagnostics d(dir.path());
    d.debugging = true;
    d.debugEntry("Oud", "van een vorige keer");
    // The CLEAR entry discards the earlier "Oud" entry, so the file keeps only the header and the
    // two entries after it.
    d.debugEntry("CLEAR", "");
    d.debugEntry("Init", "Start: nieuw=0");
    d.debugEntry("Init", "Klaar");
    const std::string content = readFile(d.debugPath());
    const auto lines = QString::fromStdString(content).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << content;
    EXPECT_TRUE(lines[0].startsWith("Rudavadu.debug created on "));
    EXPECT_TRUE(lines[1].endsWith(": Init: Start: nieuw=0"));
    EXPECT_TRUE(lines[2].endsWith(": Init: Klaar"));
    EXPECT_FALSE(fileExists(d.logPath()));
    struct stat st {};
    ASSERT_EQ(stat(d.debugPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "diagnostics are private to the user";
}

TEST(Diagnostics, AFailedWriteIsReportedAndTheProgramGoesOn) {
    // A folder under /proc cannot be created, so every write fails; the callback must receive the
    // file name followed by ": " and a reason.
    Diagnostics d("/proc/niet/hier");
    d.logging = true;
    std::string error;
    d.onWriteError = [&](const std::string &f) { error = f; };
    d.logEntry("Init", "Initiated.");
    EXPECT_NE(error.find("Rudavadu.log"), std::string::npos);
    EXPECT_NE(error.find(": "), std::string::npos);
}

// A log or debug file that is a FIFO (or any other special file) is reported, never waited on or written into.
TEST(Diagnostics, ASpecialFileIsReportedNotWaitedOn) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir.path() + "/Rudavadu.log").c_str(), 0600), 0);
    // A directory at the debug path serves as the second special file.
    ASSERT_EQ(::mkdir((dir.path() + "/Rudavadu.debug").c_str(), 0700), 0);
    Diagnostics d(dir.path());
    d.logging = d.debugging = true;
    std::vector<std::string> errors;
    d.onWriteError = [&](const std::string &f) { errors.push_back(f); };
    d.logEntry("Init", "Initiated."); // blocked for good when opened without O_NONBLOCK
    d.debugEntry("Init", "Initiated.");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Rudavadu.log"), std::string::npos);
    EXPECT_NE(errors[1].find("Rudavadu.debug"), std::string::npos);

    // With a reader on the FIFO the open succeeds; it is still no file to log into.
    const int reader = ::open((dir.path() + "/Rudavadu.log").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    d.logEntry("Init", "Initiated.");
    char c;
    // read returns 0 or -1 when nothing was written into the FIFO.
    EXPECT_LE(::read(reader, &c, 1), 0);
    ::close(reader);
    EXPECT_EQ(errors.size(), 3u);
}

// After the start no core dump can hold a secret and the same user cannot trace or read the process.
TEST(ProcessHardening, NoCoreDumpsAndNoTracing) {
    // Hardening runs in a forked child so that this test process keeps its own limits; the child
    // reports its result through its exit code.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        hardenProcess();
        // _exit skips the test framework's exit handlers in the child; exit code 0 means the
        // process is not dumpable and both core limits are zero.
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
    // stol reads the number after "VmLck:", skipping the blanks and stopping at " kB"; the
    // function returns -1 when no such line exists.
    while (std::getline(status, line))
        if (line.rfind("VmLck:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The pages of a secret stay out of swap while it lives, where the system allows locking that much.
TEST(Secret, PagesAreLockedWhileItLives) {
    struct rlimit limit {};
    ::getrlimit(RLIMIT_MEMLOCK, &limit);
    // 4u << 20 is 4 MiB, which leaves room for the two one-MiB secrets below.
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < 4u << 20) GTEST_SKIP() << "memory locking not allowed";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer turns mlock into nothing";
#endif
    const long before = lockedKiB();
    {
        // A 1 MiB secret should lock about 1024 KiB, hence the lower bound of 1000.
        Secret s(std::string(1 << 20, 'g'));
        EXPECT_GE(lockedKiB() - before, 1000);
        Secret copy = s;
        // The copy adds a second MiB of locked pages, held by moved after the move, so at least
        // 2000 KiB are expected.
        Secret moved = std::move(copy);
        EXPECT_GE(lockedKiB() - before, 2000);
    }
    // Once all three secrets are destroyed, less than 100 KiB above the starting amount may remain
    // locked.
    EXPECT_LT(lockedKiB() - before, 100);
}

} // namespace
} // namespace rv
