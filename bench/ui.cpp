// The main window with a vault of 10,000 items (100 groups of 100), on the offscreen platform: choosing a group and
// then an item, and one keystroke in the search field. Each iteration includes the event processing that follows
// (layout and painting of the offscreen window).
//
//   QT_QPA_PLATFORM=offscreen build/bin/rv_bench_ui

#include "BenchPorts.h"
#include "gui/main/MainWindow.h"
#include "platform/Clock.h"
#include "vault/VaultFile.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const std::string password = "bench-password";

struct Environment {
    QTemporaryDir folder;
    bench::NoStore store;
    bench::NoClipboard clipboard;
    rv::SystemClock clock;
    bench::PasswordPrompter prompter{[] { return password; }};
    std::unique_ptr<rv::MainWindow> window;

    Environment() {
        rv::Vault k;
        k.filePath = (folder.path() + QStringLiteral("/bench.zvk")).toStdString();
        k.masterPassword = rv::Secret(password);
        for (int g = 0; g < 100; ++g) {
            const std::string group = "Groep " + std::to_string(g);
            k.groups.push_back({group});
            for (int i = 0; i < 100; ++i) {
                const std::string n = std::to_string(g * 100 + i);
                k.items.push_back({.groupName = group,
                                   .itemName = "Item " + n,
                                   .URL = "https://www.site" + n + ".com",
                                   .userName = "user" + n + "@example.org",
                                   .password = "pw-" + n,
                                   .notes = {{"eerste regel van " + n, "tweede regel"}}});
            }
        }
        if (!rv::writeVaultFile(k, rv::deriveKeys(password), 0, 0)) std::abort();
        QFile cfg(folder.path() + QStringLiteral("/Rudavadu.cfg"));
        if (!cfg.open(QIODevice::WriteOnly)) std::abort();
        cfg.write("[FILE]\nName=" + QByteArray::fromStdString(k.filePath) + "\n");
        cfg.close();
        window = std::make_unique<rv::MainWindow>(
            rv::AppPorts{store, clock, clipboard, folder.path().toStdString(), {"rudavadu"}, &prompter});
        window->show();
        if (!QTest::qWaitFor([&] { return window->isStarted(); }, 30000)) std::abort();
        if (window->vault().items.size() != 10000) std::abort();
    }
};

Environment &environment() {
    static Environment o;
    return o;
}

void BM_SelectGroupAndItem(benchmark::State &state) {
    auto &v = *environment().window;
    int g = 0;
    for (auto _ : state) {
        v.groupList->setCurrentRow(g);
        v.itemList->setCurrentRow(50);
        QCoreApplication::processEvents();
        g = (g + 37) % 100;
    }
    if (v.urlField->text().isEmpty())
        state.SkipWithError(("no item shown: " + std::to_string(v.itemList->count()) + " items, current " +
                             std::to_string(v.itemList->currentRow()) + ", group " +
                             std::to_string(v.groupList->currentRow()))
                                .c_str());
}
BENCHMARK(BM_SelectGroupAndItem)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One keystroke that leaves hits: "site12" (111 hits) and, as the worst case, "example" (all 10,000 items).
void BM_SearchKeystroke(benchmark::State &state, const char *text) {
    auto &v = *environment().window;
    const QString before = QString::fromLatin1(text).chopped(1);
    for (auto _ : state) {
        state.PauseTiming();
        v.searchField->setText(before);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        v.searchField->setText(QString::fromLatin1(text));
        QCoreApplication::processEvents();
    }
    state.counters["hits"] = v.searchHitList->model()->rowCount();
    v.searchField->clear();
}
BENCHMARK_CAPTURE(BM_SearchKeystroke, few_hits, "site12")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_SearchKeystroke, all_items, "example")->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
