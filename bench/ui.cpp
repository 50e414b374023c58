// The main window with a vault of 10,000 items (100 groups of 100), on the offscreen platform: choosing a group and
// then an item, and one keystroke in the search field. Each iteration includes the event processing that follows
// (layout and painting of the offscreen window).
//
//   QT_QPA_PLATFORM=offscreen build/bin/rv_bench_ui

#include "BenchPorts.h"
#include "gui/main/MainWindow.h"
#include "platform/Clock.h"
#include "platform/qt/SystemClock.h"
#include "vault/VaultFile.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// This one text is both the key the vault file is written with and the prompter's answer when the
// window reopens that file, so the two must match for the reopen to load the items.
const std::string password = "bench-password";

// Writes a 10,000-item vault file into a temporary folder, with a settings file that names it. It
// then starts a main window on that folder, waits for its start-up sequence and looks up the
// widgets the benchmarks drive by object name. Members are destroyed in reverse order, so the
// window goes before the ports and the folder it refers to.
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
        // Any setup failure aborts the process, because a benchmark run against a half-built
        // window would time nothing meaningful.
        if (!rv::writeVaultFile(k, rv::deriveKeys(password), 0, 0)) std::abort();
        QFile cfg(folder.path() + QStringLiteral("/Rudavadu.cfg"));
        if (!cfg.open(QIODevice::WriteOnly)) std::abort();
        // The settings file names the vault under [FILE], which is how start-up knows which vault
        // to reopen.
        cfg.write("[FILE]\nName=" + QByteArray::fromStdString(k.filePath) + "\n");
        cfg.close();
        window = std::make_unique<rv::MainWindow>(
            rv::AppPorts{store, clock, clipboard, folder.path().toStdString(), {"rudavadu"}, &prompter});
        window->show();
        // qWaitFor keeps processing events while it polls, so the start-up sequence and its
        // password prompt can run; it gives up after 30 s.
        if (!QTest::qWaitFor([&] { return window->isStarted(); }, 30000)) std::abort();
        if (window->app().vault.items.size() != 10000) std::abort();
        groupList = window->findChild<QListView *>(QStringLiteral("groupList"));
        itemList = window->findChild<QListView *>(QStringLiteral("itemList"));
        searchHitList = window->findChild<QListView *>(QStringLiteral("searchHitList"));
        urlField = window->findChild<QLineEdit *>(QStringLiteral("urlField"));
        searchField = window->findChild<QLineEdit *>(QStringLiteral("searchField"));
        // Without this check, a renamed widget would show up as a null dereference inside a timed
        // loop.
        if (!groupList || !itemList || !searchHitList || !urlField || !searchField) std::abort();
    }
    QListView *groupList, *itemList, *searchHitList;
    QLineEdit *urlField, *searchField;
};

// Made on first use and gone before the QApplication (a window outliving it crashes at exit).
std::unique_ptr<Environment> g_environment;

// It is built lazily inside the first benchmark, by which time main has already created the
// QApplication that the widgets need.
Environment &environment() {
    if (!g_environment) g_environment = std::make_unique<Environment>();
    return *g_environment;
}

void selectRow(QListView *list, int row) {
    // The selection changes at once, but the layout and painting it triggers wait until the caller
    // processes events.
    list->setCurrentIndex(list->model()->index(row, 0));
}

void BM_SelectGroupAndItem(benchmark::State &state) {
    auto &v = environment();
    int g = 0;
    for (auto _ : state) {
        selectRow(v.groupList, g);
        // Row 50 exists in every group, because each group holds 100 items.
        selectRow(v.itemList, 50);
        QCoreApplication::processEvents();
        // Stepping by 37, which shares no factor with 100, visits all 100 groups before repeating:
        // 0, 37, 74, 11, 48 and so on.
        g = (g + 37) % 100;
    }
    if (v.urlField->text().isEmpty())
        state.SkipWithError(("no item shown: " + std::to_string(v.itemList->model()->rowCount()) + " items, current " +
                             std::to_string(v.itemList->currentIndex().row()) + ", group " +
                             std::to_string(v.groupList->currentIndex().row()))
                                .c_str());
}
BENCHMARK(BM_SelectGroupAndItem)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One keystroke that leaves hits: "site12" (111 hits) and, as the worst case, "example" (all 10,000 items).
void BM_SearchKeystroke(benchmark::State &state, const char *text) {
    auto &v = environment();
    // The text minus its last character, e.g. "site1" for "site12", is set outside the timing, so
    // only the final keystroke's search and repaint are measured.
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
    // Clearing leaves the shared window's search field empty for the benchmark that runs next.
    v.searchField->clear();
}
BENCHMARK_CAPTURE(BM_SearchKeystroke, few_hits, "site12")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_SearchKeystroke, all_items, "example")->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv) {
    // A platform set in the environment wins; otherwise offscreen is set before QApplication reads
    // the variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_environment.reset();
    return 0;
}
