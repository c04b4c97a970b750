#pragma once

#include <QLoggingCategory>

/// Diagnostics for developers: `qCDebug(Log) << ...`. Off unless QT_LOGGING_RULES="lumiscope.debug=true".
Q_DECLARE_LOGGING_CATEGORY(Log)
