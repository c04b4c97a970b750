#include "base/AtomicFile.h"
#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/transfer/Csv.h"

#include <QStringEncoder>

namespace {

constexpr size_t FlushSize = 256 * 1024;

/// A decimal comma between commas would have to be quoted, and a quoted field reads back as text; a point reads back
/// as a number in every locale.
char DecimalSeparatorBeside(const TXLSLocale& locale, char separator) {
    const char decimal = locale.DecimalSeparator.toLatin1();
    return decimal == separator || decimal == '\0' ? '.' : decimal;
}

/// Writes areas of a sheet as lines of fields.
class TCSVExporter {
public:
    TCSVExporter(const TXLSWorksheet& sheet, const QString& filename, const TCSVExportOptions& options)
        : FSheet(sheet), FOptions(options), FFile(filename),
          FDecimalSeparator(DecimalSeparatorBeside(sheet.Workbook().Manager().Locale, options.Separator)) {}

    void ExportCSVArea(const TXLSCellArea& area) {
        for (int row = area.Row1; row <= area.Row2; ++row) {
            // Separators are written only once a field follows them.
            int col = area.Col1;
            for (const TXLSCellItem& cell : FSheet.MMUCells().RowCells(row, area.Col1, area.Col2)) {
                const std::string_view field = FieldText(cell, row);
                const bool isText = cell.ValueType() == xctString || cell.ValueType() == xctError;
                const bool quoted = (isText && FOptions.QuoteText && !ShowsFormula(cell, row)) || NeedsQuotes(field);
                if (field.empty() && !quoted)
                    continue;
                for (; col < cell.Col(); ++col)
                    FOut += FOptions.Separator;
                WriteField(field, quoted);
            }
            FOut += "\r\n";
            if (FOut.size() >= FlushSize)
                Flush();
        }
    }

    void Commit() {
        Flush();
        FFile.Commit();
    }

private:
    bool ShowsFormula(const TXLSCellItem& cell, int row) const {
        // The values that a dynamic array spilled are written as values: its formula stands in its first cell.
        return cell.IsFormula() && (FOptions.Formulas || FSheet.Workbook().ShowFormulas) &&
               FSheet.SpillPartAt(cell.Col(), row) != TXLSWorksheet::TSpillPart::Spilled;
    }

    std::string_view FieldText(const TXLSCellItem& cell, int row) {
        if (ShowsFormula(cell, row))
            return Encode(FSheet.GetAsFormula(cell.Col(), row));
        const TShownAs shownAs = cell.IsNumber() ? ShownAs(cell.Style()) : TShownAs::Plain;
        if (FOptions.Formatted || shownAs != TShownAs::Plain) {
            // A date that its format cannot show, such as a negative one, keeps its number; so does a number whose
            // shown text reads back as another, as one rounded to fewer places does.
            const TMaskedText shown = FSheet.GetFormatString(cell, row);
            if (FOptions.Formatted)
                return Encode(shown.Text);
            const QString text = shown.Text.trimmed();
            const TXLSLocale& locale = FSheet.Workbook().Manager().Locale;
            if (!shown.Unshowable && (shownAs == TShownAs::Moment || CSVFieldNumber(text, locale) == cell.Float()))
                return Encode(text);
        }
        if (cell.IsNumber())
            return {FField.data(), WriteGeneralFloat(FField.data(), cell.Float(), FDecimalSeparator)};
        if (cell.ValueType() == xctString)
            return EncodeCellText(FSheet.MMUCells().GetString(cell));
        return Encode(FSheet.Workbook().Texts().Plain(FSheet.MMUCells(), cell));
    }

    /// How numbers are written as the sheet shows them: dates and times so that they read back as such, and other
    /// numbers in their formats where they read back as the same number.
    enum class TShownAs : int8_t { Unknown, Plain, Moment, Formatted };

    TShownAs ShownAs(int style) {
        if (size_t(style) >= FShownAs.size())
            FShownAs.resize(size_t(style) + 1, TShownAs::Unknown);
        TShownAs& known = FShownAs[size_t(style)];
        if (known == TShownAs::Unknown) {
            const TExcelMask& mask = FSheet.Workbook().Texts().MaskOfStyle(style);
            known = mask.IsDateTime() ? TShownAs::Moment : mask.IsGeneral() ? TShownAs::Plain : TShownAs::Formatted;
        }
        return known;
    }

    std::string_view EncodeCellText(QAnyStringView text) {
        return text.visit([&](auto view) -> std::string_view {
            if constexpr (!std::is_same_v<decltype(view), QLatin1StringView>) {
                return Encode(WidenedText(view, FWide));
            } else {
                // One byte per character: the upper half takes two bytes in UTF-8.
                FField.resize(std::max<size_t>(FField.size(), size_t(view.size()) * 2));
                char* out = FField.data();
                for (const char c : view) {
                    if (uint8_t(c) < 0x80) {
                        *out++ = c;
                    } else {
                        *out++ = char(0xC0 | uint8_t(c) >> 6);
                        *out++ = char(0x80 | (uint8_t(c) & 0x3F));
                    }
                }
                return {FField.data(), size_t(out - FField.data())};
            }
        });
    }

    std::string_view Encode(QStringView text) {
        FField.resize(std::max<size_t>(FField.size(), FEncoder.requiredSpace(text.size())));
        return {FField.data(), FEncoder.appendToBuffer(FField.data(), text)};
    }

    template <typename TText> bool NeedsQuotes(const TText& field) const {
        return std::ranges::any_of(
            field, [&](auto c) { return c == FOptions.Separator || c == FOptions.Quote || c == '\r' || c == '\n'; });
    }

    void WriteField(std::string_view field, bool quoted) {
        if (!quoted) {
            FOut += field;
            return;
        }
        FOut += FOptions.Quote;
        for (char c : field)
            FOut.append(c == FOptions.Quote ? 2 : 1, c);
        FOut += FOptions.Quote;
    }

    void Flush() {
        FFile.Write(AsBytes(std::string_view(FOut)));
        FOut.clear();
    }

    const TXLSWorksheet& FSheet;
    const TCSVExportOptions& FOptions;
    TAtomicFile FFile;
    const char FDecimalSeparator;
    std::string FOut;
    std::vector<char> FField = std::vector<char>(GeneralFloatSize);
    std::u16string FWide;
    std::vector<TShownAs> FShownAs; ///< By style.
    QStringEncoder FEncoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

} // namespace

void ExportCSVFile(const TXLSWorksheet& sheet, const QString& filename, const TCSVExportOptions& options) {
    TCSVExporter exporter(sheet, filename, options);
    if (options.Areas.empty() && !sheet.IsEmpty())
        exporter.ExportCSVArea(sheet.Dimension());
    for (const TXLSCellArea& area : options.Areas)
        exporter.ExportCSVArea(area);
    exporter.Commit();
}
