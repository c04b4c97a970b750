// The worksheet's typed text, formatted text and links.

#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/formula/values/TextParsing.h"
#include "spreadsheet/model/Lookup.h"

#include <QFileInfo>

namespace {

constexpr uint32_t LinkColor = 0xFF0000;

TXLSCellValue TypedValue(const QString& text, const TXLSLocale& locale) {
    if (text.isEmpty())
        return {};
    if (const auto number = locale.TryStrToFloat(text))
        return *number;
    if (const auto amount = locale.TryStrToCurrencyValue(text))
        return *amount;
    if (const auto percent = text.endsWith(u'%') ? locale.TryStrToFloat(text.chopped(1)) : std::nullopt)
        return *percent / 100;
    if (SameText(text, locale.StrTRUE) || SameText(text, locale.StrFALSE))
        return SameText(text, locale.StrTRUE);
    if (const TXc12CellError error = ErrorTextToCellError(text.toUpper()); error != errUnknown)
        return error;
    return text;
}

/// In the region's own order, as in ISO 8601, or with the month's name and the year, as in 15 Mar 2024.
std::optional<double> TypedMoment(const QString& text, const TXLSLocale& locale) {
    constexpr int YearDigits = 4;
    static const TXLSLocale iso{.DateSeparator = u'-', .ShortDateFormat = "yyyy-mm-dd"};
    if (const auto moment = (text.indexOf(u'-') == YearDigits ? iso : locale).TryStrToDateTime(text))
        return moment;
    return TextToDatedMoment(text, {locale, TSerialCalendar()});
}

/// A number in any form but a fraction alone, which is one only where it is no date ("1/2" is the 2nd of January).
std::optional<TTypedNumber> TypedNumber(const QString& text, const TXLSLocale& locale) {
    if (auto number = ReadTypedNumber(text, locale))
        return number;
    return TypedMoment(text, locale) ? std::nullopt : ReadTypedFraction(text);
}

bool IsFormulaText(const QString& text) {
    return text.size() > 1 && text.startsWith(u'=');
}

} // namespace

QString TXLSWorksheet::GetEditText(int col, int row) const {
    const auto cell = MMUCells().FindCell(col, row);
    if (!cell)
        return {};
    if (cell->IsFormula())
        return u'=' + GetAsFormula(col, row);
    const TXLSLocale& locale = FOwner.Manager().Locale;
    const QString text = GetAsString(col, row);
    if (cell->IsNumber() && IsDateTime(col, row)) {
        const double value = cell->Float();
        const QString mask = value < 1                    ? locale.LongTimeFormat
                             : value == std::floor(value) ? locale.ShortDateFormat
                                                          : locale.ShortDateFormat + u' ' + locale.LongTimeFormat;
        const TMaskedText moment = FOwner.Texts().Mask(mask).FormatNumber(value);
        return !moment.Unshowable && locale.TryStrToDateTime(moment.Text) ? moment.Text : text;
    }
    const bool misread = cell->CellType() == xctString && !text.isEmpty() && !HasTextFormat(col, row) &&
                         (text.startsWith(u'\'') || IsFormulaText(text) || TypedNumber(text, locale) ||
                          TypedMoment(text, locale) || TypedValue(text, locale) != TXLSCellValue(text));
    return misread ? u'\'' + text : text;
}

void TXLSWorksheet::EnterText(int col, int row, const QString& text) {
    const TXLSLocale& locale = FOwner.Manager().Locale;
    if (HasTextFormat(col, row) && !text.isEmpty() && GetCellType(col, row) < xctFloatFormula)
        SetAsString(col, row, text);
    else if (text.startsWith(u'\''))
        SetAsString(col, row, text.mid(1));
    else if (IsFormulaText(text))
        SetAsDynamicFormula(col, row, text.mid(1));
    else if (const auto number = TypedNumber(text, locale))
        StoreTypedNumber(col, row, BeginChange(col, row), *number);
    else if (const auto moment = TypedMoment(text, locale); !moment)
        SetAsVariant(col, row, TypedValue(text, locale));
    else if (FOwner.Texts().MaskOfStyle(NewCellStyle(col, row)).IsDateTime())
        SetAsFloat(col, row, FOwner.Manager().ToDateSystem(*moment));
    else
        SetAsDateTime(col, row, *moment);
    FOwner.CalculateChanges();
}

bool TXLSWorksheet::HasTextFormat(int col, int row) const {
    return Styles().NumberFormatOf(NewCellStyle(col, row)) == u"@";
}

TXLSFormattedText TXLSWorksheet::MakeFormattedText(int col, int row, bool splitAtCR) const {
    const auto cell = MMUCells().FindCell(col, row);
    if (!cell)
        return {};
    const auto runs = MMUCells().GetFontRuns(*cell);
    const QString text = runs.empty() ? GetFormatString(*cell, row).Text : MMUCells().GetString(*cell).toString();
    return {text, Styles().XFs[cell->Style()].Font, runs, splitAtCR};
}

QString TXLSWorksheet::GetAsHyperlink(int col, int row) const {
    const TXc12Hyperlink* link = FSheet.Hyperlinks.Find(col, row);
    return link ? link->Address : QString();
}

TXc12Hyperlink& TXLSWorksheet::SetAsHyperlink(int col, int row, const QString& address) {
    const TXc12Hyperlink* old = FSheet.Hyperlinks.Find(col, row);
    TXc12Hyperlink kept = old ? *old : TXc12Hyperlink();
    // What was made from the old address goes with it.
    kept.Location.clear();
    if (kept.Tooltip == u'#' + kept.Address)
        kept.Tooltip.clear();
    FSheet.Hyperlinks.Delete(TXLSCellArea::OfCell(col, row));
    TXc12Hyperlink& link = FSheet.Hyperlinks.emplace_back(std::move(kept));
    link.Ref = TXLSCellArea::OfCell(col, row);
    if (FOwner.Names().Find(address) >= 0)
        link.SetWorkbookAddress(address);
    else
        link.SetAddress(address.startsWith(u"www", Qt::CaseInsensitive) ? "http://" + address : address);
    if (const QString& book = FOwner.Manager().Filename; !book.isEmpty())
        link.ResolveAgainst(QFileInfo(book).absolutePath());
    return link;
}

void TXLSWorksheet::MakeHyperlink(int col, int row, const QString& address, const QString& text,
                                  const QString& tooltip) {
    if (TXc12Hyperlink& link = SetAsHyperlink(col, row, address); !tooltip.isEmpty())
        link.Tooltip = tooltip;
    SetAsString(col, row, text);
    Cell(col, row).ChangeFormat([](TXc12CellFormat& format) {
        format.Font.Color = MakeXc12RGBColor(LinkColor);
        format.Font.Underline = xulSingle;
    });
}
