// The main of a benchmark that runs the bar on the real Linux back end,
// offscreen.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace tavik::bench {

// endWorld ends the bar and its windows while the application still runs:
// they cannot outlive it.
template <typename EndWorld>
int runBarBenchmarks(int argc, char** argv, EndWorld endWorld)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A user of its own: a bar of the real user, or another run of a
    // benchmark, holds the one-bar-per-user lock, and this bar would not
    // start.
    QTemporaryDir user;
    for (const char* folder : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        const QString path = user.filePath(QString::fromLatin1(folder));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(folder, QFile::encodeName(path));
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    endWorld();
    benchmark::Shutdown();
    return 0;
}

}  // namespace tavik::bench
