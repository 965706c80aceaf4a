// The start-up entry that starts the bar at log-on, and the folder test
// used by the first-run export.
#pragma once

#include "core/platform.h"

#include <QString>

namespace tavik {

// Writes the entry: the application title as its name, the running
// executable as what it starts, the program folder as its working folder.
// False with a reason on failure.
bool createStartupLink(Platform& platform, const QString& programFolder, const QString& executablePath,
                       QString* error);

// Removes the entry when it is there; a missing entry is no error.
void removeStartupLink(Platform& platform);

// True when anything (a folder or a plain file) exists at the path; false
// when nothing does or the parent folder is missing.
bool folderExists(Platform& platform, const QString& path);

}  // namespace tavik
