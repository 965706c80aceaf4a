// What interrupted saves leave beside the settings file.
#pragma once

#include <QString>

namespace tavik::x11 {

// Whether fileName is what a save of the settings file settingsFileName
// (the file's name alone, no folder) left behind when it was cut short:
// the temporary file QSaveFile writes beside the file or beside one of its
// ".bak" copies ("<file>.XXXXXX", "<file>.2.bak.XXXXXX", the X six Latin
// letters). Exactly those names and nothing more.
bool isInterruptedSettingsSave(const QString& fileName, const QString& settingsFileName);

// Removes the leftovers of interrupted saves beside the settings file: the
// regular files isInterruptedSettingsSave names, and the lock QSettings
// takes while it writes ("<file>.lock", and QLockFile's own "….rmlock")
// when no live process holds it. Links, folders and everything else stay.
// How many were removed.
int removeInterruptedSettingsSaves(const QString& settingsFile);

}  // namespace tavik::x11
