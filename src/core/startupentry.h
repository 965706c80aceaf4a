// The start-up entry that starts the bar at log-on, and the folder test
// used by the first-run export.
#pragma once

#include "core/platform.h"

#include <QString>

namespace tavik {

// The entry's fields: the application title as its name and description,
// the running executable as what it starts, its icon, the program folder as
// the working directory, a normal window.
LinkSpec startupLinkSpec(const QString& programFolder, const QString& executablePath);

// CreateLink for the start-up folder; false with a reason on failure.
bool createStartupLink(Platform& platform, const QString& programFolder, const QString& executablePath,
                       QString* error);

// Removes the entry when it is there; a missing entry is no error.
void removeStartupLink(Platform& platform, const QString& programFolder, const QString& executablePath);

// True when anything (a folder or a plain file) exists at the path; false
// when nothing does or the parent folder is missing.
bool folderExists(Platform& platform, const QString& path);

}  // namespace tavik
