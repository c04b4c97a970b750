#pragma once

#include <QDateTime>
#include <cstdint>

/// Days since 1899-12-30, with the time of day as the fraction. No time zone is applied.
double DateTimeToSerial(const QDateTime& moment);

/// The reverse, to the millisecond and marked UTC. Invalid outside the years 1 to 9999.
QDateTime SerialToDateTime(double serial);

/// A Windows FILETIME (100 ns steps since 1601, UTC). Zero, and anything after the year 9999, is invalid.
QDateTime FileTimeToDateTime(uint64_t fileTime);
uint64_t DateTimeToFileTime(const QDateTime& moment);

/// A packed MS-DOS date and time, in local time. Invalid when the fields are.
QDateTime DosToDateTime(uint16_t date, uint16_t time);
