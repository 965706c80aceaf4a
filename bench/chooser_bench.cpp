// The picture chooser opening a folder:
//  - 300 and 3,000 stock-sized icons (34 x 34 bitmaps);
//  - 30 camera photographs (6000 x 4000 JPEGs of noisy content, quality 85).
// For each: how long until the window is shown, the longest stretch in
// which the user-interface thread handles no events (a 1 ms timer's
// longest gap, the opening call included), how long until every thumbnail
// is drawn, and the memory the process takes for it beyond what it held
// before the opening (peak and after, from VmHWM and VmRSS; the peak is
// reset through /proc/self/clear_refs before each opening), and what stays
// once the chooser is gone and the program has handed back its heap.
// Targets for the photographs: shown within 200 ms, no stretch over 50 ms,
// peak under 40 MB above the resting process.
// Also: the face of a button whose chosen picture is such a photograph, at
// its first reading and at the refreshes after it.
#include "app/appcontroller.h"
#include "core/heap.h"
#include "image/builtin_pictures.h"
#include "image/faces.h"
#include "ui/dialogs/chooser.h"
#include "platform/fake/fakeplatform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

using namespace tavik;

namespace {

double statusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray wanted = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5\n");
}

struct PictureFolder {
    QTemporaryDir dir;
};

std::unique_ptr<PictureFolder> iconFolder(int n)
{
    auto folder = std::make_unique<PictureFolder>();
    QDir(folder->dir.path()).mkdir(QStringLiteral("Icon"));
    for (int k = 0; k < n; ++k) {
        QImage img(34, 34, QImage::Format_RGB32);
        img.fill(QColor(252, 255, 255));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                img.setPixel(x, y, qRgb((x * 8 + k) & 255, (y * 8) & 255, (k * 3) & 255));
        img.save(folder->dir.filePath(QStringLiteral("Icon/%1.ico").arg(k)), "BMP");
    }
    return folder;
}

std::unique_ptr<PictureFolder> photoFolder(int n)
{
    auto folder = std::make_unique<PictureFolder>();
    QDir(folder->dir.path()).mkdir(QStringLiteral("Icon"));
    QRandomGenerator rng(20261225);
    for (int k = 0; k < n; ++k) {
        // A gradient under grain, as a camera's sensor gives it: not
        // trivially small once compressed (about 3 MB each).
        QImage img(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const quint32 grain = rng.generate();
                line[x] = qRgb(((x * 200 / 6000 + k * 7) & 255) ^ (grain & 31), ((y * 200 / 4000) & 255) ^ ((grain >> 8) & 31),
                               (k * 8 & 255) ^ ((grain >> 16) & 31));
            }
        }
        QImageWriter writer(folder->dir.filePath(QStringLiteral("Icon/photo%1.jpg").arg(k)), "jpeg");
        writer.setQuality(85);
        writer.write(img);
    }
    return folder;
}

void listFolder(benchmark::State& state, const PictureFolder& folder, int n)
{
    FakePlatform pf;
    AppController app(pf, AppPaths{folder.dir.path(), folder.dir.filePath(QStringLiteral("tavik-ledge"))});

    double showMs = 0, longestMs = 0, fillMs = 0, peakMb = 0, afterMb = 0, releasedMb = 0;
    QCoreApplication::processEvents();
    const double rest = statusMb("VmRSS");
    for (auto _ : state) {
        QCoreApplication::processEvents();
        const double before = statusMb("VmRSS");
        resetPeak();
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - lastTick);
            lastTick = now;
        });
        ticker.start();
        clock.start();
        IconChooser* chooser = openPictureChooser(app, QStringLiteral("Icon"));
        const qint64 shown = clock.nsecsElapsed();
        longest = std::max(longest, shown - lastTick);
        lastTick = shown;
        while (chooser && chooser->listingActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const qint64 filled = clock.nsecsElapsed();
        longest = std::max(longest, filled - lastTick);
        ticker.stop();
        state.PauseTiming();
        if (!chooser || !chooser->isVisible() || chooser->pictureNames().size() != n)
            state.SkipWithError("the listing did not complete");
        showMs = std::max(showMs, shown / 1e6);
        longestMs = std::max(longestMs, longest / 1e6);
        fillMs = std::max(fillMs, filled / 1e6);
        peakMb = std::max(peakMb, statusMb("VmHWM") - before);
        afterMb = std::max(afterMb, statusMb("VmRSS") - before);
        delete chooser;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // As the program does once its last dialog is gone: the idle
        // decoder threads end and the freed heap goes back.
        QThreadPool::globalInstance()->waitForDone();
        returnFreedHeap();
        releasedMb = std::max(releasedMb, statusMb("VmRSS") - rest);
        state.ResumeTiming();
    }
    // The worst over the runs.
    state.counters["shown_ms"] = showMs;
    state.counters["longest_stall_ms"] = longestMs;
    state.counters["filled_ms"] = fillMs;
    state.counters["peak_mb_over_rest"] = peakMb;
    state.counters["after_mb_over_rest"] = afterMb;
    // Kept after the chooser is gone, above the process before the first
    // opening.
    state.counters["released_mb_over_rest"] = releasedMb;
}

void BM_ListIconFolder(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    static std::map<int, std::unique_ptr<PictureFolder>> folders;
    std::unique_ptr<PictureFolder>& folder = folders[n];
    if (!folder)
        folder = iconFolder(n);
    listFolder(state, *folder, n);
}
BENCHMARK(BM_ListIconFolder)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(20);
// A folder a user has filled over the years: the longest stall is the figure.
BENCHMARK(BM_ListIconFolder)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListPhotoFolder(benchmark::State& state)
{
    static const std::unique_ptr<PictureFolder> folder = photoFolder(static_cast<int>(state.range(0)));
    listFolder(state, *folder, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ListPhotoFolder)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PhotoFace(benchmark::State& state)
{
    static const std::unique_ptr<PictureFolder> folder = photoFolder(30);
    FakePlatform pf;
    const QImage empty = builtinPicture(1);
    const QString target = folder->dir.filePath(QStringLiteral("Icon"));
    int k = 0;
    double firstMs = 0;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer clock;
        clock.start();
        const Face face =
            buildFace(pf, target, folder->dir.filePath(QStringLiteral("Icon/photo%1.jpg").arg(i)), empty, 500, 500);
        firstMs = std::max(firstMs, clock.nsecsElapsed() / 1e6);
        if (face.empty)
            state.SkipWithError("no face");
    }
    for (auto _ : state) {
        const QString source = folder->dir.filePath(QStringLiteral("Icon/photo%1.jpg").arg(k % 30));
        benchmark::DoNotOptimize(buildFace(pf, target, source, empty, 500, 500));
        ++k;
    }
    state.counters["first_read_ms"] = firstMs;  // the slowest of the thirty
}
BENCHMARK(BM_PhotoFace)->Unit(benchmark::kMicrosecond)->Iterations(300);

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
