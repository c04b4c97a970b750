#include "image/core/metadata/ExifFields.h"

#include <QLocale>

namespace {

/// The four fields of one GPS coordinate, and its reference letters.
struct TCoordinate {
    QByteArray TExifFields::*Ref;
    double TExifFields::*Degrees;
    double TExifFields::*Minutes;
    double TExifFields::*Seconds;
    const char* Negative;
    const char* Positive;
};

using F = TExifFields;
constexpr TCoordinate Latitude{&F::EXIF_GPSLatitudeRef,
                               &F::EXIF_GPSLatitudeDegrees,
                               &F::EXIF_GPSLatitudeMinutes,
                               &F::EXIF_GPSLatitudeSeconds,
                               "S",
                               "N"};
constexpr TCoordinate Longitude{&F::EXIF_GPSLongitudeRef,
                                &F::EXIF_GPSLongitudeDegrees,
                                &F::EXIF_GPSLongitudeMinutes,
                                &F::EXIF_GPSLongitudeSeconds,
                                "W",
                                "E"};
constexpr TCoordinate DestLatitude{&F::EXIF_GPSDestLatitudeRef,
                                   &F::EXIF_GPSDestLatitudeDegrees,
                                   &F::EXIF_GPSDestLatitudeMinutes,
                                   &F::EXIF_GPSDestLatitudeSeconds,
                                   "S",
                                   "N"};
constexpr TCoordinate DestLongitude{&F::EXIF_GPSDestLongitudeRef,
                                    &F::EXIF_GPSDestLongitudeDegrees,
                                    &F::EXIF_GPSDestLongitudeMinutes,
                                    &F::EXIF_GPSDestLongitudeSeconds,
                                    "W",
                                    "E"};

double Fraction(double value) {
    return value - std::trunc(value);
}

QByteArray CleanGPSRef(const QByteArray& ref) {
    return QByteArray(ref.constData()).trimmed().toUpper();
}

double GPSToDecimal(const TExifFields& exif, const TCoordinate& c) {
    const double value = exif.*c.Degrees + exif.*c.Minutes / 60 + exif.*c.Seconds / 3600;
    return CleanGPSRef(exif.*c.Ref) == c.Negative ? -value : value;
}

void DecimalToGPS(TExifFields& exif, const TCoordinate& c, double value) {
    const double minutes = Fraction(std::abs(value)) * 60;
    exif.*c.Ref = value >= 0 ? c.Positive : c.Negative;
    exif.*c.Degrees = std::trunc(std::abs(value));
    exif.*c.Minutes = std::trunc(minutes);
    exif.*c.Seconds = Fraction(minutes) * 60;
}

QString FormatGPSCoordinate(const TExifFields& exif, const TCoordinate& c) {
    const QByteArray ref = CleanGPSRef(exif.*c.Ref);
    if (exif.*c.Degrees == 0 && ref.isEmpty())
        return {};
    // Some receivers put a fraction in the degrees or the minutes and leave the smaller units zero.
    const double minutes = exif.*c.Minutes != 0 ? exif.*c.Minutes : Fraction(exif.*c.Degrees) * 60;
    const double seconds = exif.*c.Seconds != 0 ? exif.*c.Seconds : Fraction(minutes) * 60;
    return QStringLiteral("%1° %2' %3\" %4")
        .arg(std::trunc(exif.*c.Degrees))
        .arg(std::trunc(minutes))
        .arg(QLocale().toString(std::nearbyint(seconds * 100) / 100), QString::fromLatin1(ref));
}

} // namespace

double TExifFields::EXIF_GPSLatitude() const {
    return GPSToDecimal(*this, Latitude);
}

double TExifFields::EXIF_GPSLongitude() const {
    return GPSToDecimal(*this, Longitude);
}

void TExifFields::SetEXIF_GPSLatitude(double degrees) {
    DecimalToGPS(*this, Latitude, degrees);
}

void TExifFields::SetEXIF_GPSLongitude(double degrees) {
    DecimalToGPS(*this, Longitude, degrees);
}

QString TExifFields::EXIF_GPSLatitude_Str() const {
    return FormatGPSCoordinate(*this, Latitude);
}

QString TExifFields::EXIF_GPSLongitude_Str() const {
    return FormatGPSCoordinate(*this, Longitude);
}

void TExifFields::AdjustGPSCoordinates() {
    for (const TCoordinate& coordinate : {Latitude, Longitude, DestLatitude, DestLongitude})
        DecimalToGPS(*this, coordinate, GPSToDecimal(*this, coordinate));
}

QDateTime EXIFDateToDateTime(const QByteArray& text) {
    const auto number = [&](int position, int length) {
        bool isNumber = false;
        const int value = text.mid(position, length).toInt(&isNumber);
        return isNumber ? value : -1;
    };
    const QDate date(std::max(number(0, 4), 0), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

QByteArray DateTimeToEXIFDate(const QDateTime& moment) {
    return moment.toString(u"yyyy:MM:dd HH:mm:ss").toLatin1();
}
