// The bar by keyboard on the real Linux back end (offscreen): from Alt+X
// (another window having the keyboard) to the focus frame painted on the
// button, and from a digit pressed to its target started (the program
// spawned). Both are meant to stay under a frame at 60 Hz, 16 ms.
#include "barbenchmain.h"
#include "app/appcontroller.h"
#include "platform/x11/x11platform.h"
#include "ui/bar/barwindow.h"
#include "ui/bar/launchbutton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

using namespace tavik;

namespace {

// Counts the paints of a button that show its focus frame.
class FramePaints : public QObject {
public:
    explicit FramePaints(BarWindow* bar) : m_bar(bar) {}
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_bar->frameShown() && static_cast<QWidget*>(watched)->hasFocus())
            ++count;
        return false;
    }

private:
    BarWindow* m_bar;
};

struct World {
    QTemporaryDir dir;
    X11Platform platform;
    std::unique_ptr<AppController> app;
    QWidget other;  // the window that has the keyboard before Alt+X
    std::unique_ptr<FramePaints> paints;

    World()
    {
        // Button 3 starts a program that only ends.
        const QString program = dir.filePath(QStringLiteral("ends"));
        QFile f(program);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeUser);
        app = std::make_unique<AppController>(platform, AppPaths{dir.path(), dir.filePath("tavik-ledge")});
        app->setMessageFunction([](QMessageBox::Icon, const QString&, const QString&) {});
        if (!app->start())
            qFatal("the bar did not start");
        app->state().replaceOnDrop = 1;
        app->bar()->dropFiles(2, {program});
        if (!QTest::qWaitForWindowExposed(app->bar()))
            qFatal("the bar was not shown");
        paints = std::make_unique<FramePaints>(app->bar());
        for (int i = 0; i < 10; ++i)
            app->bar()->button(i)->installEventFilter(paints.get());
        other.setGeometry(700, 500, 200, 100);
        other.show();
        if (!QTest::qWaitForWindowExposed(&other))
            qFatal("the other window was not shown");
    }

    void giveKeyboardToOther()
    {
        other.activateWindow();
        (void)QTest::qWaitForWindowActive(&other);
        QCoreApplication::processEvents();
    }
};

std::unique_ptr<World> g_world;

World& world()
{
    if (!g_world)
        g_world = std::make_unique<World>();
    return *g_world;
}

void BM_AltXToFrameDrawn(benchmark::State& state)
{
    World& w = world();
    BarWindow* bar = w.app->bar();
    for (auto _ : state) {
        w.giveKeyboardToOther();
        const int before = w.paints->count;
        const auto start = std::chrono::steady_clock::now();
        bar->hotKeyPressed();  // what the grab of Alt+X calls
        while (w.paints->count == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_AltXToFrameDrawn)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DigitToTargetStarted(benchmark::State& state)
{
    World& w = world();
    BarWindow* bar = w.app->bar();
    int before = 0;
    for (auto _ : state) {
        w.giveKeyboardToOther();
        bar->hotKeyPressed();
        (void)QTest::qWaitForWindowActive(bar);
        QWidget* focused = QApplication::focusWidget();
        QKeyEvent three(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
        const auto start = std::chrono::steady_clock::now();
        QApplication::sendEvent(focused ? focused : bar, &three);  // opens button 3: the program is spawned
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++before;
    }
    state.counters["opened"] = before;
}
BENCHMARK(BM_DigitToTargetStarted)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return tavik::bench::runBarBenchmarks(argc, argv, [] { g_world.reset(); });
}
