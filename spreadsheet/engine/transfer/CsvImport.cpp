#include "base/CodePages.h"
#include "base/MappedFile.h"
#include "spreadsheet/engine/Workbook.h"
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
        FSheet.MMUCells().StoreString(FCol, FRow, BeginCell(), Decode(FUnquoted));
    }

    void StoreTyped(std::string_view field) {
        TXLSCellMMU& cells = FSheet.MMUCells();
        const TXLSLocale& locale = FManager.Locale;
        const int style = BeginCell();
        if (field.front() <= '9' && field.front() >= '+') {
            const char separator = field.find(',') == field.npos ? '.' : ',';
            if (const auto number = ParseFloat(field, separator))
                return cells.StoreFloat(FCol, FRow, style, *number);
        }
        const QStringView text = Decode(field);
        if (const bool isTrue = IsWord(text, locale.StrTRUE); isTrue || IsWord(text, locale.StrFALSE))
            return cells.StoreBoolean(FCol, FRow, style, isTrue);
        if (const auto moment = CSVFieldMoment(text, locale))
            return FSheet.StoreDateTime(FCol, FRow, style, *moment);
        cells.StoreString(FCol, FRow, style, text);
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
    std::string FUnquoted;
    QString FDecoded;
    QStringDecoder FDecoder{QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

} // namespace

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
