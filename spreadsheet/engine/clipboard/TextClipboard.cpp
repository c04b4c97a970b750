#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/clipboard/ClipboardReaders.h"
#include "spreadsheet/engine/transfer/Csv.h"
#include "spreadsheet/model/Lookup.h"

namespace {

/// Without the blanks and control characters at its ends.
QStringView Trimmed(QStringView field) {
    while (!field.isEmpty() && field.front() <= u' ')
        field = field.sliced(1);
    while (!field.isEmpty() && field.back() <= u' ')
        field.chop(1);
    return field;
}

} // namespace

void TXLSTextClipboard::Read(QString text) const {
    text.replace("\r\n", "\n").replace(u'\r', u'\n');
    int64_t row = 0;
    for (const QStringView line : QStringView(text).tokenize(u'\n')) {
        int64_t col = 0;
        for (const QStringView piece : line.tokenize(u'\t')) {
            const QStringView field = Trimmed(piece);
            if (const auto cell = field.isEmpty() ? std::nullopt : NeedTarget(col, row))
                StoreField(*cell, field.toString());
            ++col;
        }
        ++row;
    }
}

void TXLSTextClipboard::StoreField(TXLSCellRef cell, const QString& field) const {
    const TXLSLocale& locale = FSheet.Workbook().Manager().Locale;
    const auto [col, row] = cell;
    if (const bool isTrue = SameText(field, locale.StrTRUE); isTrue || SameText(field, locale.StrFALSE))
        FSheet.SetAsBoolean(col, row, isTrue);
    else if (const auto number = ParseFloat(field.toStdString(), field.contains(u',') ? ',' : '.'))
        FSheet.SetAsFloat(col, row, *number);
    else if (const auto moment = locale.TryStrToDateTime(field))
        FSheet.SetAsDateTime(col, row, *moment);
    else if (const auto dated = CSVFieldMoment(field, locale))
        FSheet.SetAsDateTime(col, row, *dated); // In ISO 8601 or with the month's name, as a CSV file gives it.
    else if (const TXc12CellError error = ErrorTextToCellError(field); error != errUnknown)
        FSheet.SetAsError(col, row, error);
    else if (!field.startsWith(u'=') || !StoreFormula(cell, QStringView(field).sliced(1)))
        FSheet.SetAsString(col, row, field);
}

bool TXLSTextClipboard::StoreFormula(TXLSCellRef cell, QStringView formula) const {
    const QByteArray ptgs = FSheet.Workbook().Formulas().EncodeFormula(formula, FSheet.Index());
    if (!ptgs.isEmpty())
        FSheet.SetAsPtgs(cell.Col, cell.Row, ptgs);
    return !ptgs.isEmpty();
}
