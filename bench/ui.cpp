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

const std::string Wachtwoord = "bench-password";

struct Omgeving {
    QTemporaryDir map;
    bench::GeenStore store;
    bench::GeenKlembord klembord;
    rv::SystemClock klok;
    bench::WachtwoordPrompter prompter{[] { return Wachtwoord; }};
    std::unique_ptr<rv::TForm1> venster;

    Omgeving() {
        rv::TKluis k;
        k.Bestand = (map.path() + QStringLiteral("/bench.zvk")).toStdString();
        k.GWachtwoord = rv::Secret(Wachtwoord);
        for (int g = 0; g < 100; ++g) {
            const std::string groep = "Groep " + std::to_string(g);
            k.Groepen.push_back({groep});
            for (int i = 0; i < 100; ++i) {
                const std::string n = std::to_string(g * 100 + i);
                k.Items.push_back({.GroepsNaam = groep,
                                   .ItemNaam = "Item " + n,
                                   .URL = "https://www.site" + n + ".com",
                                   .Gebruikersnaam = "user" + n + "@example.org",
                                   .Wachtwoord = "pw-" + n,
                                   .Notitie = {{"eerste regel van " + n, "tweede regel"}}});
            }
        }
        if (!rv::Exporteer(k, rv::MaakSleutels(Wachtwoord), 0, 0)) std::abort();
        QFile cfg(map.path() + QStringLiteral("/Rudavadu.cfg"));
        if (!cfg.open(QIODevice::WriteOnly)) std::abort();
        cfg.write("[FILE]\nName=" + QByteArray::fromStdString(k.Bestand) + "\n");
        cfg.close();
        venster = std::make_unique<rv::TForm1>(
            rv::TPoorten{store, klok, klembord, map.path().toStdString(), {"rudavadu"}, &prompter});
        venster->show();
        if (!QTest::qWaitFor([&] { return venster->isGestart(); }, 30000)) std::abort();
        if (venster->kluis().Items.size() != 10000) std::abort();
    }
};

Omgeving &omgeving() {
    static Omgeving o;
    return o;
}

void BM_KiesGroepEnItem(benchmark::State &state) {
    auto &v = *omgeving().venster;
    int g = 0;
    for (auto _ : state) {
        v.lstGroepen->setCurrentRow(g);
        v.lstGroep->setCurrentRow(50);
        QCoreApplication::processEvents();
        g = (g + 37) % 100;
    }
    if (v.edtURL->text().isEmpty())
        state.SkipWithError(("no item shown: " + std::to_string(v.lstGroep->count()) + " items, current " +
                             std::to_string(v.lstGroep->currentRow()) + ", group " +
                             std::to_string(v.lstGroepen->currentRow()))
                                .c_str());
}
BENCHMARK(BM_KiesGroepEnItem)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One keystroke that leaves hits: "site12" (111 hits) and, as the worst case, "example" (all 10,000 items).
void BM_ZoekToets(benchmark::State &state, const char *tekst) {
    auto &v = *omgeving().venster;
    const QString voor = QString::fromLatin1(tekst).chopped(1);
    for (auto _ : state) {
        state.PauseTiming();
        v.edtZoek->setText(voor);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        v.edtZoek->setText(QString::fromLatin1(tekst));
        QCoreApplication::processEvents();
    }
    state.counters["hits"] = v.lstZoek->model()->rowCount();
    v.edtZoek->clear();
}
BENCHMARK_CAPTURE(BM_ZoekToets, enkele_treffers, "site12")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ZoekToets, alle_items, "example")->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
