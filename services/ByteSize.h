#pragma once

#include <QString>

/// A size in three digits and a unit, such as "1.17 MB" or "812 bytes".
QString FormatByteSize(int64_t size);
