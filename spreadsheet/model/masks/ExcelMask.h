#pragma once

#include "spreadsheet/model/masks/MaskSection.h"

/// A parsed number format, such as "#,##0.00;[Red]-#,##0.00" or "dd/mm/yyyy hh:mm", that shows any number of values.
class TExcelMask {
public:
    /// The characters that General fills in a cell of the usual width.
    static constexpr int StandardWidth = 11;

    /// Enough for all 15 digits.
    static constexpr int FullWidth = 21;

    static constexpr qsizetype MaxLength = 255;

    /// An empty mask is General. One beyond MaxLength throws EFormatError. `locale` must outlive it.
    TExcelMask(QStringView mask, const TXLSLocale& locale, bool date1904 = false);

    bool IsDateTime() const { return FSections.front().IsDateTime; }

    /// Whether a number can give up digits to fit its cell.
    bool IsGeneral() const;

    /// `width` bounds a number in General format.
    TMaskedText FormatNumber(double value, int width = StandardWidth) const;
    TMaskedText FormatText(const QString& text) const;

    /// The colour that FormatNumber would give.
    TXc12Color ValueColor(double value) const;

private:
    /// Null when no section takes the value. `showsSign` is cleared when the section stands for the minus itself.
    const TMaskSection* SectionFor(double value, bool& showsSign) const;

    const TXLSLocale* FLocale;
    bool FDate1904;
    std::vector<TMaskSection> FSections; ///< For numbers; never empty.
    std::optional<TMaskSection> FTextSection;
};
