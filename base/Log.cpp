#include "base/Log.h"

Q_LOGGING_CATEGORY(Log, "lumiscope", QtWarningMsg)
