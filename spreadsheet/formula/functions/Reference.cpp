#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/functions/Routines.h"

namespace {

/// ROW and COLUMN. In an array formula a range gives all its numbers.
template <bool IsRow> TValue DoPosition(const TCall& call) {
    Require(!call.Has(0) || Checked(call[0]).IsArea(), errRef);
    const TSheetArea area = call.Has(0) ? call[0].Area() : call.Evaluator().Target();
    int number = (IsRow ? area.Row1 : area.Col1) + 1;
    if (!call.InArray() || (IsRow ? area.Height() : area.Width()) == 1)
        return number;
    TXLSArrayItem numbers(IsRow ? 1 : area.Width(), IsRow ? area.Height() : 1);
    for (TValue& element : numbers.Values())
        element = number++;
    return numbers;
}

template <bool IsRows> int DoRowsColumns(const TValue& value) {
    Require(Checked(value).Areas().size() <= 1, errRef);
    return IsRows ? value.Height() : value.Width();
}

int DoAreas(const TValue& value) {
    Require(Checked(value).IsReference(), errValue);
    return int(value.Areas().size());
}

// A row or column number of 0 means all of them.
TValue DoIndex(const TValue& from, int row, int col, const TCall& call) {
    const int area = call.Integer(3, 1);
    Checked(from);
    Require(row >= 0 && col >= 0 && area >= 1, errValue);
    Require(area <= std::max<int>(1, int(from.Areas().size())), errRef);
    const TXLSCellsSource table(from.IsReference() ? from.Areas()[area - 1] : from, call.Reader());
    if (call.Count() == 2 && table.Height() == 1)
        std::swap(row, col);
    Require(call.Count() > 2 || table.IsVector() || !from.IsReference() || row == 0, errRef);
    Require(row <= table.Height() && col <= table.Width(), errRef);
    const TXLSCellsSource part =
        table.Part(std::max(col - 1, 0), std::max(row - 1, 0), col ? 1 : table.Width(), row ? 1 : table.Height());
    return part.Size() == 1 && !from.IsReference() ? part.At(0) : part.Value();
}

// A negative height or width reaches up or to the left.
TSheetArea DoOffset(const TValue& from, int rows, int cols, const TCall& call) {
    Require(Checked(from).IsArea(), errValue);
    const int height = call.Integer(3, from.Height());
    const int width = call.Integer(4, from.Width());
    const auto limited = [](int count) { return std::clamp(count, -2 * XLSMaxRow, 2 * XLSMaxRow); };
    const TSheetArea area =
        from.Area().Part(limited(cols + std::min(width + 1, 0)), limited(rows + std::min(height + 1, 0)),
                         std::abs(limited(width)), std::abs(limited(height)));
    Require(height != 0 && width != 0 && ValidCellArea(area.Rectangle()), errRef);
    return area;
}

QString R1C1Part(QChar letter, int number, bool isAbsolute) {
    if (isAbsolute)
        return letter + QString::number(number);
    return number == 0 ? QString(letter) : QStringLiteral("%1[%2]").arg(letter).arg(number);
}

QString DoAddress(int row, int col, const TCall& call) {
    enum TKind { Absolute = 1, AbsoluteRow, AbsoluteCol, Relative };
    const int kind = call.Integer(2, Absolute);
    const bool isA1 = call.Boolean(3, true);
    const bool absRow = kind == Absolute || kind == AbsoluteRow;
    const bool absCol = kind == Absolute || kind == AbsoluteCol;
    const auto fits = [&](int number, bool isAbsolute, int limit) {
        return isA1 || isAbsolute ? number >= 1 && number <= limit + 1 : std::abs(number) <= limit;
    };
    Require(kind >= Absolute && kind <= Relative && fits(row, absRow, XLSMaxRow) && fits(col, absCol, XLSMaxCol),
            errValue);
    const QString cell = isA1 ? ColRowToRefStrAbs(col - 1, row - 1, absCol, absRow)
                              : R1C1Part(u'R', row, absRow) + R1C1Part(u'C', col, absCol);
    if (!call.Has(4))
        return cell;
    // The text is quoted as a whole, a workbook's name in brackets with it.
    const QString sheet = call.Text(4);
    return (sheet.isEmpty() ? sheet : QuoteSheetName(sheet)) + u'!' + cell;
}

TValue DoIndirect(const QString& text, const TCall& call) {
    return call.Evaluator().EvaluateIndirect(text, call.Count() < 2 || call.Boolean(1));
}

} // namespace

TRoutines ReferenceRoutines() {
    return {
        {"ROW", DoPosition<true>},
        {"COLUMN", DoPosition<false>},
        {"ROWS", DoRowsColumns<true>},
        {"COLUMNS", DoRowsColumns<false>},
        {"AREAS", DoAreas},
        {"INDEX", DoIndex},
        {"OFFSET", DoOffset},
        {"ADDRESS", DoAddress},
        {"INDIRECT", DoIndirect},
        {"HYPERLINK", [](const TCall& call) { return call[call.Count() - 1]; }},
    };
}
