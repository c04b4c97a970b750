#include "services/ByteSize.h"

#include "services/LocalizedTexts.h"

#include <QLocale>
#include <cmath>

QString FormatByteSize(int64_t size) {
    constexpr const char* units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    if (size < 1024)
        return GetLocalizedString(461).arg(size);
    double value = double(size) / 1024;
    size_t unit = 0;
    for (; value >= 1000; ++unit)
        value /= 1024;
    const int decimals = value < 10 ? 2 : value < 100 ? 1 : 0;
    const double scale = std::pow(10, decimals);
    return QLocale().toString(std::floor(value * scale) / scale, 'f', decimals) + u' ' + units[unit];
}
