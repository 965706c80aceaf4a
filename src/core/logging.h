// The program's diagnostics, by area. Nothing below a warning is printed
// unless asked for, e.g.  QT_LOGGING_RULES="tavik.*.info=true"  for what the
// bar does at start and on each launch, "tavik.*.debug=true" for more.
#pragma once

#include <QLoggingCategory>

namespace tavik {
Q_DECLARE_LOGGING_CATEGORY(lcBar)       // "tavik.bar": start, shut-down, windows, messages
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)  // "tavik.platform": launches, the desktop's services
Q_DECLARE_LOGGING_CATEGORY(lcData)      // "tavik.data": data files and settings

// The name of the environment variable that asks for a log file.
inline constexpr const char* kLogFileVariable = "TAVIK_LOG_FILE";

// With TAVIK_LOG_FILE set to a file's path, every message the program logs
// is also appended to that file, one a line in UTF-8, besides going where
// Qt puts it (standard error; for a Windows GUI program, the debugger's
// output, which DebugView shows). A file that cannot be opened is said so
// there, and the program goes on without it. Call once, early.
void logToFileFromEnvironment();

}  // namespace tavik
