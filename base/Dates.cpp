#include "base/Dates.h"

#include <cmath>

namespace {

constexpr double MillisecondsPerDay = 86'400'000;
constexpr int64_t UnixEpochSerial = 25'569;
constexpr double FirstSerial = -693'593;
constexpr double LastSerial = 2'958'466;
constexpr int64_t UnixEpochAfter1601 = 11'644'473'600'000; // In milliseconds.

} // namespace

double DateTimeToSerial(const QDateTime& moment) {
    return double(QDate(1899, 12, 30).daysTo(moment.date())) +
           moment.time().msecsSinceStartOfDay() / MillisecondsPerDay;
}

QDateTime SerialToDateTime(double serial) {
    if (!(serial >= FirstSerial && serial < LastSerial))
        return {};
    return QDateTime::fromMSecsSinceEpoch(std::llround((serial - UnixEpochSerial) * MillisecondsPerDay), Qt::UTC);
}

QDateTime FileTimeToDateTime(uint64_t fileTime) {
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(int64_t(fileTime / 10'000) - UnixEpochAfter1601, Qt::UTC);
    return fileTime != 0 && moment.date().year() <= 9999 ? moment : QDateTime();
}

uint64_t DateTimeToFileTime(const QDateTime& moment) {
    return moment.isValid() ? uint64_t(moment.toMSecsSinceEpoch() + UnixEpochAfter1601) * 10'000 : 0;
}

QDateTime DosToDateTime(uint16_t date, uint16_t time) {
    const QDate day(1980 + (date >> 9), (date >> 5) & 15, date & 31);
    const QTime clock(time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return day.isValid() && clock.isValid() ? QDateTime(day, clock) : QDateTime();
}
