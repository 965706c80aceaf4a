// The program's diagnostics, by area. Nothing below a warning is printed
// unless asked for, e.g.  QT_LOGGING_RULES="tavik.*.info=true"  for what the
// bar does at start and on each launch, "tavik.*.debug=true" for more.
#pragma once

#include <QLoggingCategory>

namespace tavik {
Q_DECLARE_LOGGING_CATEGORY(lcBar)       // "tavik.bar": start, shut-down, windows, messages
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)  // "tavik.platform": launches, the desktop's services
Q_DECLARE_LOGGING_CATEGORY(lcData)      // "tavik.data": data files and settings
}  // namespace tavik
