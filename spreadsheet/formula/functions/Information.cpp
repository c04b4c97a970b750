#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/functions/Collecting.h"
#include "spreadsheet/formula/functions/Routines.h"

namespace {

/// A choice that was left empty is 0.
TValue Chosen(const TValue& value) {
    return value.IsMissing() ? 0 : value;
}

TValue DoIf(bool condition, const TCall& call) {
    return condition ? Chosen(call[1]) : call.Count() > 2 ? Chosen(call[2]) : false;
}

TValue DoChoose(int index, const TCall& call) {
    return index >= 1 && index < call.Count() ? Chosen(call[index]) : errValue;
}

/// AND and OR: whether any logical value is the decisive one. Texts in ranges do not count, nor do those written out
/// that are empty or spell a number; any other written out must spell a logical value.
template <bool Decisive> bool DoBoolean(const TCall& call) {
    std::optional<bool> isDecided;
    const auto take = [&](const TValue& value) {
        if (const TValue logical = ValueAsBoolean(Checked(value), call.Conventions()); logical.IsBoolean())
            isDecided = isDecided.value_or(false) || logical.Boolean() == Decisive;
    };
    for (const TValue& argument : call.Arguments()) {
        if (argument.IsPlain()) {
            take(LogicalArgument(argument, call));
            continue;
        }
        VisitValues(argument, call.Reader(), [&](const TValue& value) {
            if (!value.IsText())
                take(value);
        });
    }
    Require(isDecided.has_value(), errValue);
    return *isDecided == Decisive;
}

// The errors up to #GETTING_DATA are numbered in their order; #SPILL! and #CALC! have numbers further on.
TValue DoErrorType(const TValue& value) {
    constexpr int SpillNumber = 9;
    constexpr int CalcNumber = 14;
    if (!value.IsError())
        return errNA;
    const TXc12CellError error = value.Error();
    return error == errSpill ? SpillNumber : error == errCalc ? CalcNumber : int(error);
}

TValue DoN(const TXLSCellsSource& source, const TCall& call) {
    const TValue value = source.At(0);
    return value.IsText() ? 0 : ValueAsFloat(value, call.Conventions());
}

int DoType(const TValue& argument, const TCall& call) {
    enum TCode { Number = 1, Text = 2, Logical = 4, Error = 16, Array = 64 };
    if (argument.IsArray() || (call.InArray() && argument.IsArea() && !argument.Area().IsCell()))
        return Array;
    TValue value = argument;
    if (argument.IsReference()) {
        const auto cell = argument.IsArea() ? IntersectArea(argument.Area(), call.Evaluator().Place()) : std::nullopt;
        value = cell ? call.Reader().Value(*cell) : errValue;
    }
    return value.IsText() ? Text : value.IsBoolean() ? Logical : value.IsError() ? Error : Number;
}

QString FileNameAndSheet(const TFormulaBook& book, const TSheetArea& cell) {
    const QString file = book.FilenameAsXLS();
    return file.isEmpty() || cell.Link != OwnBook ? file : file + book.SheetName(cell.Sheet);
}

// A cell of another sheet is named with its sheet, and with the workbook's file where it has one.
QString AddressText(const TSheetArea& cell, const TCall& call) {
    const QString address = ColRowToRefStrAbs(cell.Col1, cell.Row1, true, true);
    if (cell.Link != OwnBook || cell.Sheet == call.Evaluator().Place().Sheet)
        return address;
    const QString file = call.Book().FilenameAsXLS();
    const QString sheet = call.Book().SheetName(cell.Sheet);
    const QString book = file.mid(file.lastIndexOf(u'['));
    const QString prefix = book + sheet;
    const bool needsQuotes = QuoteSheetName(sheet) != sheet || book.contains(u' ');
    return (needsQuotes ? u'\'' + QString(prefix).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'' : prefix) +
           u'!' + address;
}

TValue DoCell(const QString& what, const TCall& call) {
    Require(!call.Has(1) || Checked(call[1]).IsArea(), errValue);
    const TSheetArea cell = call.Has(1) ? call[1].Area() : call.Evaluator().Target();
    const QString info = what.toLower();
    if (info == u"address")
        return AddressText(cell, call);
    if (info == u"col" || info == u"row")
        return (info == u"col" ? cell.Col1 : cell.Row1) + 1;
    if (info == u"filename")
        return FileNameAndSheet(call.Book(), cell);
    if (info == u"format" || info == u"prefix")
        return QString();
    if (info == u"color" || info == u"parentheses" || info == u"protect" || info == u"width")
        return 0;
    Require(info == u"type" || info == u"contents", errValue);
    const TValue value = call.Reader().Value(cell);
    return info == u"contents" ? value : QString(value.IsEmpty() ? u'b' : value.IsText() ? u'l' : u'v');
}

TValue DoInfo(const QString& what) {
    return what.toLower() == u"pig" ? TValue(QStringLiteral("Oink!")) : errNA;
}

} // namespace

TRoutines InformationRoutines() {
    return {
        {"TRUE", [] { return true; }},
        {"FALSE", [] { return false; }},
        {"NOT", [](bool value) { return !value; }},
        {"AND", DoBoolean<false>},
        {"OR", DoBoolean<true>},
        {"IF", DoIf},
        {"CHOOSE", DoChoose},
        {"IFERROR", [](const TValue& value, const TValue& other) { return Chosen(value.IsError() ? other : value); }},
        {"NA", [] { return errNA; }},
        {"ISERROR", [](const TValue& value) { return value.IsError(); }},
        {"ISNA", [](const TValue& value) { return value.IsError() && value.Error() == errNA; }},
        {"ISERR", [](const TValue& value) { return value.IsError() && value.Error() != errNA; }},
        {"ISTEXT", [](const TValue& value) { return value.IsText(); }},
        {"ISNONTEXT", [](const TValue& value) { return !value.IsText(); }},
        {"ISNUMBER", [](const TValue& value) { return value.IsNumber(); }},
        {"ISLOGICAL", [](const TValue& value) { return value.IsBoolean(); }},
        {"ISBLANK", [](const TValue& value) { return value.IsEmpty(); }},
        {"ISREF", [](const TValue& value) { return value.IsReference(); }},
        {"ERROR.TYPE", DoErrorType},
        {"N", DoN},
        {"TYPE", DoType},
        {"CELL", DoCell},
        {"INFO", DoInfo},
    };
}
