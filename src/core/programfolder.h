// Where the bar keeps its data files and its Skin and Icon folders.
//
// A copy that was not installed (its build folder, or a folder the user
// copied it into) keeps them beside the executable, as long as the user may
// write there and nobody else may: a folder others can write into (/tmp, a
// group's folder) or data files of another user would let that user decide
// what the buttons start. An installed copy never writes into its prefix,
// even when run as root. Otherwise the per-user data folder serves. A copy
// counts as installed when the marker kInstalledMarker exists relative to
// its executable's folder; `cmake --install` and the Debian package put it
// there.
#pragma once

#include "core/platform.h"

#include <QString>

namespace tavik {

// Relative to the executable's folder (PREFIX/bin).
inline constexpr char kInstalledMarker[] = "../share/tavik-ledge/installed";

// exeDir: the folder of the running executable. When the executable's
// folder would have served but others may change it (or its data), notice
// says so, for the user; it is left empty otherwise.
QString chooseProgramFolder(const QString& exeDir, Platform& platform, QString* notice = nullptr);

// Whether the notice about the folder not used is yet to be given: true
// the first time for each folder, which the data folder then keeps in a
// file of its own, so that it is said once.
bool firstNoticeFor(const QString& dataFolder, const QString& folderNotUsed);

}  // namespace tavik
