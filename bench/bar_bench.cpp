// The bar's hot paths on the real Linux back end (offscreen): a warm
// refresh of thirty assigned faces, a drop from event to files written and
// face shown, and the grid layout.
#include "barbenchmain.h"
#include "app/appcontroller.h"
#include "ui/bar/barwindow.h"
#include "ui/bar/launchbutton.h"
#include "core/buttongrid.h"
#include "platform/x11/x11platform.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include <benchmark/benchmark.h>

using namespace tavik;

namespace {

struct World {
    QTemporaryDir dir;
    X11Platform platform;
    // Declared after the platform so that it is destroyed first: the controller keeps a reference
    // to the platform and calls it in its destructor.
    std::unique_ptr<AppController> app;
    QStringList files;

    World()
    {
        const QStringList names{"notes.txt", "photo.png", "script.sh", "report.pdf", "table.ods", "page.html",
                                "song.ogg",  "movie.mkv", "archive.tar.gz", "code.cpp"};
        QDir(dir.path()).mkpath("docs");
        for (int i = 0; i < 30; ++i) {
            QString p;
            if (i % 5 == 4) {
                p = dir.filePath(QStringLiteral("docs/folder %1").arg(i));
                QDir().mkpath(p);
            } else {
                p = dir.filePath(QStringLiteral("docs/%1-%2").arg(i).arg(names[i % names.size()]));
                QFile f(p);
                f.open(QIODevice::WriteOnly);
                f.write("hello\n");
            }
            files << p;
        }
        app = std::make_unique<AppController>(platform, AppPaths{dir.path(), dir.filePath("tavik-ledge")});
        app->setMessageFunction([](QMessageBox::Icon, const QString&, const QString&) {});
        if (!app->start())
            qFatal("the bar did not start");
        app->state().replaceOnDrop = 1;
        app->state().buttonCount = 30;
        for (int i = 0; i < 30; ++i)
            app->bar()->dropFiles(i, {files[i]});
    }
};

// Made at the first benchmark and ended by main while the QApplication is
// still there: its windows and timers cannot outlive the application.
std::unique_ptr<World> g_world;

World& world()
{
    if (!g_world)
        g_world = std::make_unique<World>();
    return *g_world;
}

void BM_RefreshThirtyFaces(benchmark::State& state)
{
    BarWindow* bar = world().app->bar();
    bar->refreshButtonFaces();  // warm
    for (auto _ : state)
        bar->refreshButtonFaces();
}
BENCHMARK(BM_RefreshThirtyFaces)->Unit(benchmark::kMillisecond);

void BM_DropEventToFace(benchmark::State& state)
{
    World& w = world();
    LaunchButton* button = w.app->bar()->button(7);
    int n = 0;
    for (auto _ : state) {
        QMimeData data;
        // The index wraps after thirty drops; the first puts file 0 on button 7, which set-up gave
        // file 7.
        data.setUrls({QUrl::fromLocalFile(w.files[n++ % 30])});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &drop);
    }
}
BENCHMARK(BM_DropEventToFace)->Unit(benchmark::kMillisecond);

// A button of the bar dropped on another: the two swap in both files,
// written together, and their faces are drawn anew.
void BM_SwapDropToFaces(benchmark::State& state)
{
    World& w = world();
    LaunchButton* button = w.app->bar()->button(3);
    for (auto _ : state) {
        QMimeData data;
        data.setData(LaunchButton::slotMimeType(), LaunchButton::slotMimeData(2));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &drop);
    }
}
BENCHMARK(BM_SwapDropToFaces)->Unit(benchmark::kMillisecond);

void BM_LayoutButtonsLogic(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(layoutButtons(500, 5, 30));
}
BENCHMARK(BM_LayoutButtonsLogic);

void BM_LayoutButtonsWidgets(benchmark::State& state)
{
    BarWindow* bar = world().app->bar();
    for (auto _ : state)
        bar->layoutButtons();
}
BENCHMARK(BM_LayoutButtonsWidgets)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return tavik::bench::runBarBenchmarks(argc, argv, [] { g_world.reset(); });
}
