// What a button's face needs the file system to answer before it is made.
#pragma once

#include "core/targetprobe.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace tavik {

// The target, and a chosen picture apart from it; only absolute paths: the
// others name nothing and are never looked up.
inline QStringList facePaths(const QString& target, const QString& source)
{
    QStringList paths;
    if (!target.isEmpty() && QDir::isAbsolutePath(target))
        paths << target;
    if (source != target && !source.isEmpty() && QDir::isAbsolutePath(source))
        paths << source;
    return paths;
}

// Whether every one of them has answered the question the probe put last.
inline bool answered(const TargetProbe& probe, const QStringList& paths)
{
    for (const QString& path : paths) {
        const TargetProbe::Answer a = probe.known(path);
        if (a != TargetProbe::Answer::Present && a != TargetProbe::Answer::Absent)
            return false;
    }
    return true;
}

}  // namespace tavik
