#include "spreadsheet/formula/values/NumberText.h"

#include "spreadsheet/formula/maths/Decimals.h"
#include "spreadsheet/model/masks/ExcelMask.h"

namespace {
constexpr double FirstLongInteger = 1e15;
}

// The General form of a cell wide enough for all 15 digits, as TEXT(x,"General") writes it: an exponent only for the
// magnitudes from 10^15 on, and for small ones whose plain form would not fit.
QString NumberToText(double number, QChar decimalSep) {
    if (std::abs(number) < FirstLongInteger && number == std::trunc(number))
        return QString::number(qint64(number));
    if (!std::isfinite(number))
        return QStringLiteral("#NUM!");
    return FormatGeneral(number, TExcelMask::FullWidth, decimalSep);
}

// In a formula's text a number is written plainly, however it was typed (1E-10 shows as 0.0000000001), as Excel
// writes it; only magnitudes from 10^15 on and below 10^-15, whose plain form would be all zeros, take an exponent.
QString NumberInFormulaText(double number, QChar decimalSep) {
    constexpr int SmallestPlainExponent = -15;
    if (std::abs(number) < FirstLongInteger && number == std::trunc(number))
        return QString::number(qint64(number));
    if (!std::isfinite(number))
        return QStringLiteral("#NUM!");
    const QString scientific = QString::number(std::abs(number), 'E', SignificantDigits - 1);
    const qsizetype mark = scientific.indexOf(u'E');
    const int exponent = QStringView(scientific).mid(mark + 1).toInt();
    QString text = scientific.left(mark).remove(u'.');
    while (text.endsWith(u'0'))
        text.chop(1);
    const bool isPlain = exponent >= SmallestPlainExponent && exponent < SignificantDigits;
    if (isPlain)
        text = exponent < 0 ? QString(-exponent, u'0') + text : text.leftJustified(exponent + 1, u'0');
    if (const int whole = isPlain ? std::max(exponent, 0) + 1 : 1; text.size() > whole)
        text.insert(whole, decimalSep);
    if (!isPlain)
        text += scientific.mid(mark);
    return number < 0 ? u'-' + text : text;
}

QString BooleanToText(bool value) {
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}
