// Start-up time of the desktop program: from entering main() to the main window shown with its start-up sequence
// done (settings read, last vault reopened). The master password comes from the first line of standard input and
// is handed to the reopen prompt; every other question is answered "cancel" and every message is dropped.
//
//   rv_bench_startup CONFIGFOLDER        (CONFIGFOLDER/Rudavadu.cfg names the vault to reopen, if any)
//
// Prints: "started <ms>" (main() to started) and "items <n>".

#include "BenchPorts.h"
#include "gui/main/MainWindow.h"
#include "platform/Clock.h"
#include "platform/qt/SystemClock.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <iostream>

namespace {

const auto t0 = std::chrono::steady_clock::now();

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rv_bench_startup CONFIGFOLDER\n");
        return 1;
    }
    QApplication app(argc, argv);
    bench::NoStore store;
    rv::SystemClock clock;
    bench::PasswordPrompter prompter([] {
        std::string line;
        std::getline(std::cin, line);
        return line;
    });
    bench::NoClipboard clipboard;
    rv::MainWindow window(rv::AppPorts{store, clock, clipboard, argv[1], {"rudavadu"}, &prompter});
    window.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window.isStarted()) return;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("started %.1f\nitems %zu\n", ms, window.app().vault.items.size());
        poll.stop();
        QCoreApplication::quit();
    });
    poll.start(0);
    return QApplication::exec();
}
