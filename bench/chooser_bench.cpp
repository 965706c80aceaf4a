// The picture chooser listing a folder of 300 stock-sized icons (34 x 34
// bitmaps): the whole listing, and the longest stretch in which no pending
// events are handled (from the start of the load to the first yield,
// between two yields, or from the last yield to the end).
#include "bar/appcontroller.h"
#include "dialogs/chooser.h"
#include "platform/fake/fakeplatform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace tavik;

namespace {

struct IconFolder {
    QTemporaryDir dir;
    explicit IconFolder(int n)
    {
        QDir(dir.path()).mkdir(QStringLiteral("Icon"));
        for (int k = 0; k < n; ++k) {
            QImage img(34, 34, QImage::Format_RGB32);
            img.fill(QColor(252, 255, 255));
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    img.setPixel(x, y, qRgb((x * 8 + k) & 255, (y * 8) & 255, (k * 3) & 255));
            img.save(dir.filePath(QStringLiteral("Icon/%1.ico").arg(k)), "BMP");
        }
    }
};

void BM_ListIconFolder(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    static IconFolder* folder = nullptr;
    if (!folder)
        folder = new IconFolder(n);
    FakePlatform pf;
    AppController app(pf, AppPaths{folder->dir.path(), folder->dir.filePath(QStringLiteral("tavik-ledge"))});

    double longestMs = 0;
    double firstYieldMs = 0;
    for (auto _ : state) {
        auto* chooser = new IconChooser(app, QStringLiteral("Icon"));
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        qint64 first = -1;
        chooser->setYieldFunction([&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            if (first < 0)
                first = now;
            QCoreApplication::processEvents();
            last = clock.nsecsElapsed();
        });
        clock.start();
        const bool complete = chooser->load();
        longest = std::max(longest, clock.nsecsElapsed() - last);
        state.PauseTiming();
        if (!complete || chooser->pictureNames().size() != n)
            state.SkipWithError("the listing did not complete");
        longestMs = std::max(longestMs, longest / 1e6);
        firstYieldMs = std::max(firstYieldMs, first / 1e6);
        delete chooser;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["longest_stretch_ms"] = longestMs;  // worst over the runs
    state.counters["to_first_yield_ms"] = firstYieldMs;
}
BENCHMARK(BM_ListIconFolder)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
