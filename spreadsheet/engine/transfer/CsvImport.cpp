#include "base/CodePages.h"
#include "base/MappedFile.h"
#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/sheet/TypedNumbers.h"
#include "spreadsheet/engine/transfer/Csv.h"
#include "spreadsheet/formula/values/TextParsing.h"
#include "spreadsheet/model/Lookup.h"

#include <QStringDecoder>

namespace {

constexpr int RowsPerProgress = 8192;

/// Longer than any date with its time, in any language.
constexpr qsizetype LongestMoment = 64;

bool IsBlank(char c) {
    return uint8_t(c) <= ' ';
}

/// The day and the month of a date in numbers, as 05/01/2026: where they stand in the text.
struct TNumericDate {
    qsizetype FirstLength = 0;
    qsizetype SecondStart = 0;
    qsizetype SecondLength = 0;
    int First = 0;
    int Second = 0;

    /// The text with the two swapped: 01/05/2026.
    QString Swapped(QStringView text) const {
        QString swapped = text.sliced(SecondStart, SecondLength).toString();
        swapped += text.sliced(FirstLength, SecondStart - FirstLength);
        swapped += text.first(FirstLength);
        swapped += text.sliced(SecondStart + SecondLength);
        return swapped;
    }
};

qsizetype DigitsAt(QStringView text, qsizetype at) {
    qsizetype end = at;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    return end - at;
}

/// A date that begins with its day or its month, in one or two digits each, and ends with its year.
std::optional<TNumericDate> NumericDateOf(QStringView text) {
    constexpr qsizetype LongestPart = 2;
    TNumericDate date;
    date.FirstLength = DigitsAt(text, 0);
    if (date.FirstLength == 0 || date.FirstLength > LongestPart || date.FirstLength == text.size())
        return std::nullopt;
    const QChar separator = text[date.FirstLength];
    if (separator != u'/' && separator != u'-' && separator != u'.')
        return std::nullopt;
    date.SecondStart = date.FirstLength + 1;
    date.SecondLength = DigitsAt(text, date.SecondStart);
    const qsizetype yearStart = date.SecondStart + date.SecondLength + 1;
    if (date.SecondLength == 0 || date.SecondLength > LongestPart || yearStart > text.size() ||
        text[yearStart - 1] != separator || DigitsAt(text, yearStart) < 2)
        return std::nullopt;
    date.First = text.first(date.FirstLength).toInt();
    date.Second = text.sliced(date.SecondStart, date.SecondLength).toInt();
    return date;
}

/// A number as our own files write it, in digits with a point, which needs no format. A point is a decimal point in
/// every region.
bool IsPlainNumber(std::string_view field) {
    return !field.empty() && field.front() <= '9' && field.front() >= '+' && field.find_first_of(",eE") == field.npos;
}

/// A number in any other form that can be typed; and one with a decimal comma where the comma does not group by
/// threes in the region's way.
std::optional<TTypedNumber> TypedNumber(QStringView text, const TXLSLocale& locale) {
    if (auto number = ReadTypedNumber(text, locale))
        return number;
    if (!text.contains(u','))
        return std::nullopt;
    const QByteArray ascii = text.toLatin1();
    const std::optional<double> number = ParseFloat(AsText(AsBytes(ascii)), ',');
    return number ? std::optional(TTypedNumber{*number, {}}) : std::nullopt;
}

/// How a column reads its dates.
struct TColumnDates {
    bool IsSwapped = false;
    std::vector<int> Ambiguous; ///< Rows whose dates read as well the other way round.
};

/// Cuts text into fields and stores them.
class TCSVImporter {
public:
    TCSVImporter(TXLSWorksheet& sheet, std::string_view text, const TCSVImportOptions& options)
        : FSheet(sheet), FManager(sheet.Workbook().Manager()), FText(text), FOptions(options),
          FPlain(!sheet.Workbook().DefaultFormat && sheet.MMUCells().NextRow(0) < 0 &&
                 sheet.Xc12Sheet().Columns.CopyHitList(0, XLSMaxCol).empty()) {}

    int64_t Run() {
        FManager.BeginProgress(xptReadFile, int64_t(FText.size()));
        for (FRow = FOptions.Start.Row; FAt < FText.size(); FRow = std::min(FRow, XLSMaxRow) + 1) {
            if (FRow % RowsPerProgress == 0)
                FManager.WorkProgress(int64_t(FAt));
            FCol = FOptions.Start.Col;
            do {
                ReadField();
                FCol = std::min(FCol, XLSMaxCol) + 1;
            } while (Take(FOptions.Separator));
            Take('\r');
            Take('\n');
        }
        FManager.EndProgress();
        return FStored;
    }

private:
    bool Take(char c) { return FAt < FText.size() && FText[FAt] == c && ++FAt; }

    bool AtFieldEnd() const {
        return FAt == FText.size() || FText[FAt] == FOptions.Separator || FText[FAt] == '\r' || FText[FAt] == '\n';
    }

    std::string_view TakeRestOfField() {
        const size_t start = FAt;
        while (!AtFieldEnd())
            ++FAt;
        std::string_view field = FText.substr(start, FAt - start);
        while (!field.empty() && IsBlank(field.back()))
            field.remove_suffix(1);
        return field;
    }

    void ReadField() {
        while (!AtFieldEnd() && IsBlank(FText[FAt]))
            ++FAt;
        if (FOptions.Quoted && Take('"'))
            return ReadQuotedField();
        if (const std::string_view field = TakeRestOfField(); !field.empty())
            StoreTyped(field);
    }

    // Nothing is dropped: an unclosed quote runs to the end, and what follows a closed one joins the field.
    void ReadQuotedField() {
        FUnquoted.clear();
        for (;;) {
            const size_t quote = std::min(FText.find('"', FAt), FText.size());
            FUnquoted += FText.substr(FAt, quote - FAt);
            FAt = quote;
            if (!Take('"') || !Take('"'))
                break;
            FUnquoted += '"';
        }
        FUnquoted += TakeRestOfField();
        // Quotes only keep separators and line ends in the field: "1,234.50" is a number.
        if (FUnquoted.empty())
            FSheet.MMUCells().StoreString(FCol, FRow, BeginCell(), {});
        else
            StoreTyped(FUnquoted);
    }

    void StoreTyped(std::string_view field) {
        TXLSCellMMU& cells = FSheet.MMUCells();
        const TXLSLocale& locale = FManager.Locale;
        const int style = BeginCell();
        if (IsPlainNumber(field)) {
            if (const auto number = ParseFloat(field))
                return cells.StoreFloat(FCol, FRow, style, *number);
        }
        const QStringView text = Decode(field);
        if (const auto number = TypedNumber(text, locale))
            return FSheet.StoreTypedNumber(FCol, FRow, style, *number);
        if (const bool isTrue = IsWord(text, locale.StrTRUE); isTrue || IsWord(text, locale.StrFALSE))
            return cells.StoreBoolean(FCol, FRow, style, isTrue);
        if (const auto moment = FieldMoment(text))
            return FSheet.StoreDateTime(FCol, FRow, style, *moment);
        if (const auto fraction = ReadTypedFraction(text))
            return FSheet.StoreTypedNumber(FCol, FRow, style, *fraction);
        cells.StoreString(FCol, FRow, style, text);
    }

    /// A column that holds a date which can only be read with its day and month in the other order than the region's
    /// (17/01/2026 where the month comes first) is read in that order throughout, also in the rows before it.
    std::optional<double> FieldMoment(QStringView text) {
        const TXLSLocale& locale = FManager.Locale;
        const QChar order = locale.ShortDateFormat.isEmpty() ? QChar() : locale.ShortDateFormat.front().toLower();
        const std::optional<TNumericDate> date = order == u'm' || order == u'd' ? NumericDateOf(text) : std::nullopt;
        if (!date)
            return CSVFieldMoment(text, locale);
        const int month = order == u'm' ? date->First : date->Second;
        const int day = order == u'm' ? date->Second : date->First;
        if (size_t(FCol) >= FColumns.size())
            FColumns.resize(size_t(FCol) + 1);
        TColumnDates& column = FColumns[size_t(FCol)];
        if (!column.IsSwapped && month > MonthsPerYear && day <= MonthsPerYear)
            SwapColumn(column);
        if (column.IsSwapped && day <= MonthsPerYear)
            return CSVFieldMoment(date->Swapped(text), locale);
        const std::optional<double> moment = CSVFieldMoment(text, locale);
        if (moment && !column.IsSwapped && day <= MonthsPerYear && day != month)
            column.Ambiguous.push_back(FRow);
        return moment;
    }

    /// Reads the dates of the column's earlier rows with their day and month swapped.
    void SwapColumn(TColumnDates& column) {
        column.IsSwapped = true;
        const TSerialCalendar calendar;
        for (const int row : std::exchange(column.Ambiguous, {})) {
            const auto cell = FSheet.MMUCells().FindCell(FCol, row);
            if (!cell || !cell->IsNumber())
                continue;
            const double moment = cell->Float() + (FManager.Date1904() ? DaysFrom1900To1904 : 0);
            const double days = std::floor(moment);
            TCivilDate civil = calendar.Date(int(days));
            std::swap(civil.Day, civil.Month);
            FSheet.StoreDateTime(FCol, row, cell->Style(), calendar.Serial(civil) + (moment - days));
        }
    }

    static bool IsWord(QStringView text, QStringView word) {
        return text.size() == word.size() && SameText(text, word);
    }

    /// Counts the cell and gives its style.
    int BeginCell() {
        if (FRow > XLSMaxRow)
            throw EFormatError("The file has more rows than a sheet holds.");
        if (FCol > XLSMaxCol)
            throw EFormatError("The file has more columns than a sheet holds.");
        ++FStored;
        return FPlain ? 0 : FSheet.NewCellStyle(FCol, FRow);
    }

    QStringView Decode(std::string_view field) {
        if (size_t(FDecoded.size()) <= field.size())
            FDecoded.resize(qsizetype(field.size()) + 1);
        QChar* start = FDecoded.data();
        return {start, FDecoder.appendToBuffer(start, QByteArrayView(field.data(), qsizetype(field.size())))};
    }

    TXLSWorksheet& FSheet;
    TXc12Manager& FManager;
    const std::string_view FText;
    const TCSVImportOptions& FOptions;
    const bool FPlain; ///< The sheet has no formats for new cells to take.
    size_t FAt = 0;
    int FCol = 0;
    int FRow = 0;
    int64_t FStored = 0;
    std::vector<TColumnDates> FColumns;
    std::string FUnquoted;
    QString FDecoded;
    QStringDecoder FDecoder{QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

} // namespace

std::optional<double> CSVFieldNumber(QStringView text, const TXLSLocale& locale) {
    text = text.trimmed();
    const QByteArray ascii = text.toLatin1();
    if (IsPlainNumber(AsText(AsBytes(ascii))))
        if (const auto number = ParseFloat(AsText(AsBytes(ascii))))
            return number;
    const std::optional<TTypedNumber> number = TypedNumber(text, locale);
    return number ? std::optional(number->Value) : std::nullopt;
}

std::optional<double> CSVFieldMoment(QStringView text, const TXLSLocale& locale) {
    if (text.isEmpty())
        return std::nullopt;
    if (const auto moment = text.front().isDigit() ? locale.TryStrToDateTime(text) : std::nullopt)
        return moment;
    // Dates as the sheets that are saved as CSV show them: in ISO 8601, or with the month's name.
    if (text.size() > LongestMoment || !std::ranges::any_of(text, [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return TextToDatedMoment(text, {locale, TSerialCalendar()});
}

int64_t ImportCSVLines(TXLSWorksheet& sheet, std::string_view text, const TCSVImportOptions& options) {
    sheet.Workbook().Formulas().ForgetDependencies();
    return TCSVImporter(sheet, text, options).Run();
}

bool ImportCSVFile(TXLSWorksheet& sheet, const QString& filename, const TCSVImportOptions& options) {
    const TMappedFile file(filename);
    const TTextEncoding encoding = DetectTextEncoding(file.Bytes());
    const TBytes bytes = file.Bytes().subspan(encoding.BomSize);
    if (encoding.CodePage == CodePage::Utf8)
        return ImportCSVLines(sheet, AsText(bytes), options) > 0;
    const QByteArray converted = DecodeText(bytes, encoding.CodePage).toUtf8();
    return ImportCSVLines(sheet, AsText(AsBytes(converted)), options) > 0;
}
