// Where the bar keeps its data files and its Skin and Icon folders.
//
// A copy that was not installed (its build folder, or a folder the user
// copied it into) keeps them beside the executable, as long as the user may
// write there. An installed copy never writes into its prefix, even when
// run as root: it uses the per-user data folder. A copy counts as installed
// when the marker kInstalledMarker exists relative to its executable's
// folder; `cmake --install` and the Debian package put it there.
#pragma once

#include <QString>

namespace tavik {

// Relative to the executable's folder (PREFIX/bin).
inline constexpr char kInstalledMarker[] = "../share/tavik-ledge/installed";

// exeDir: the folder of the running executable.
QString chooseProgramFolder(const QString& exeDir);

}  // namespace tavik
