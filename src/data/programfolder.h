// Where the bar keeps its data files and its Skin and Icon folders: the
// executable's folder when the user may write there, otherwise the
// per-user data folder (so an installed bar works too).
#pragma once

#include <QString>

namespace tavik {

// exeDir: the folder of the running executable.
QString chooseProgramFolder(const QString& exeDir);

}  // namespace tavik
