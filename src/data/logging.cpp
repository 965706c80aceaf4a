/*
 * Defines the three logging categories, with debug and info output off by default.
 */
#include "data/logging.h"

namespace tavik {
Q_LOGGING_CATEGORY(lcBar, "tavik.bar", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPlatform, "tavik.platform", QtWarningMsg)
Q_LOGGING_CATEGORY(lcData, "tavik.data", QtWarningMsg)
}  // namespace tavik
