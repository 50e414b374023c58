// Start-up time of the desktop program: from entering main() to the main window shown with its start-up sequence
// done (settings read, last vault reopened). The master password comes from the first line of standard input and
// is handed to the reopen prompt; every other question is answered "cancel" and every message is dropped.
//
//   rv_bench_startup CONFIGFOLDER        (CONFIGFOLDER/Rudavadu.cfg names the vault to reopen, if any)
//
// Prints: "started <ms>" (main() to started) and "items <n>".

#include "app/widgets/MainWindow.h"
#include "platform/Clock.h"
#include "platform/SecretStore.h"
#include "platform/qt/QtClipboard.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <iostream>

namespace {

const auto t0 = std::chrono::steady_clock::now();

class GeenStore : public rv::SecretStore {
public:
    bool available() override { return false; }
    rv::Result<rv::Secret> read(const std::string &) override { return rv::fail(rv::ErrorCode::FileMissing); }
    rv::Status write(const std::string &, const rv::Secret &) override { return rv::success(); }
    rv::Status remove(const std::string &) override { return rv::success(); }
};

class StdinPrompter : public rv::Prompter {
public:
    void tell(const std::string &) override {}
    bool confirm(const std::string &, const std::string &) override { return false; }
    std::optional<std::string> askText(const std::string &, const std::string &, const std::string &) override {
        return std::nullopt;
    }
    rv::Secret askSecret(const std::string &, const std::string &) override {
        std::string regel;
        std::getline(std::cin, regel);
        return rv::Secret(std::move(regel));
    }
    rv::Secret askNewPassword() override { return {}; }
    std::optional<std::string> chooseSaveFile(const std::string &, const std::string &) override {
        return std::nullopt;
    }
    std::optional<std::string> chooseOpenFile(const std::string &, const std::string &) override {
        return std::nullopt;
    }
    std::optional<QDate> chooseDate(const QDate &) override { return std::nullopt; }
};

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rv_bench_startup CONFIGFOLDER\n");
        return 1;
    }
    QApplication app(argc, argv);
    GeenStore store;
    rv::SystemClock klok;
    StdinPrompter prompter;
    rv::QtClipboard klembord;
    rv::TForm1 venster(rv::TPoorten{store, klok, klembord, argv[1], {"rudavadu"}, &prompter});
    venster.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!venster.isGestart()) return;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("started %.1f\nitems %zu\n", ms, venster.kluis().Items.size());
        poll.stop();
        QCoreApplication::quit();
    });
    poll.start(0);
    return QApplication::exec();
}
