#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/functions/Collecting.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/model/masks/MaskSection.h"

#include <QDir>
#include <QSysInfo>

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

// The kinds of dates and times, by what they show.
QString DateFormatCode(const TMaskSection& section) {
    const auto has = [&](TMaskEntity entity) { return section.Has(entity); };
    const size_t month = section.Find(TMaskEntity::Month);
    const bool monthName = month < section.Items.size() && section.Items[month].Text.size() >= 3;
    const bool year = has(TMaskEntity::Year);
    const bool day = has(TMaskEntity::Day);
    const bool date = year || day || month < section.Items.size();
    if (!date) {
        const bool seconds = has(TMaskEntity::Second) || has(TMaskEntity::ElapsedSeconds);
        return has(TMaskEntity::AmPm) ? seconds ? "D6" : "D7" : seconds ? "D8" : "D9";
    }
    if (year && day)
        return monthName ? "D1" : "D4";
    if (day)
        return monthName ? "D2" : "D5";
    return year && month < section.Items.size() ? "D3" : "D4";
}

bool IsCurrency(const TMaskSection& section, const TXLSLocale& locale) {
    return std::ranges::any_of(section.Items, [&](const TMaskData& item) {
        return item.Entity == TMaskEntity::Literal &&
               ((!locale.CurrencyString.isEmpty() && item.Text.contains(locale.CurrencyString)) ||
                std::ranges::any_of(item.Text, [](QChar c) { return c.category() == QChar::Symbol_Currency; }));
    });
}

bool HasLiteral(const TMaskSection& section, QChar mark) {
    return std::ranges::any_of(section.Items, [&](const TMaskData& item) {
        return item.Entity == TMaskEntity::Literal && item.Text.contains(mark);
    });
}

int Decimals(const TMaskSection& section) {
    int count = 0;
    for (size_t item = section.Find(TMaskEntity::Point); item < section.Items.size(); ++item) {
        if (section.Items[item].Entity == TMaskEntity::Exponent)
            break;
        if (section.Items[item].Entity == TMaskEntity::Digit)
            count += int(section.Items[item].Text.size());
    }
    return count;
}

struct TFormatTraits {
    QString Code;
    /// Negative numbers are shown in a colour.
    bool Coloured = false;
    /// Positive numbers, or all, are shown in parentheses.
    bool Parenthesised = false;
};

// A number format in the short code of CELL("format"): a letter for the kind of number and the count of its decimals,
// or a D and a number for the kinds of dates and times.
TFormatTraits FormatTraits(const QString& mask, const TXLSLocale& locale) {
    const std::vector<TMaskSection> sections = ParseMaskSections(mask, locale);
    if (sections.empty())
        return {QStringLiteral("G")};
    const TMaskSection& first = sections.front();
    const TMaskSection& negative = sections.size() > 1 ? sections[1] : first;
    TFormatTraits traits{{}, !negative.Color.IsAutomatic(), HasLiteral(first, u'(')};
    const QString decimals = QString::number(Decimals(first));
    if (first.IsDateTime)
        traits.Code = DateFormatCode(first);
    else if (first.Has(TMaskEntity::General) || first.Has(TMaskEntity::Slash) || !first.Has(TMaskEntity::Digit))
        traits.Code = u'G';
    else if (first.Has(TMaskEntity::Exponent))
        traits.Code = u'S' + decimals;
    else if (HasLiteral(first, u'%'))
        traits.Code = u'P' + decimals;
    else if (IsCurrency(first, locale))
        traits.Code = u'C' + decimals;
    else
        traits.Code = (first.Thousands ? u',' : u'F') + decimals;
    if (traits.Coloured)
        traits.Code += u'-';
    if (traits.Parenthesised)
        traits.Code += QStringLiteral("()");
    return traits;
}

// The mark that a text constant is typed with for its alignment; none for numbers. A text shows on the left unless
// it is told otherwise.
QString PrefixOf(const TValue& value, TXc12HorizAlignment alignment) {
    if (!value.IsText())
        return {};
    switch (alignment) {
    case chaGeneral:
    case chaLeft:
        return QStringLiteral("'");
    case chaRight:
        return QStringLiteral("\"");
    case chaCenter:
        return QStringLiteral("^");
    case chaFill:
        return QStringLiteral("\\");
    default:
        return {};
    }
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
    if (info == u"type" || info == u"contents") {
        const TValue value = call.Reader().Value(cell);
        return info == u"contents" ? value : QString(value.IsEmpty() ? u'b' : value.IsText() ? u'l' : u'v');
    }
    Require(info == u"format" || info == u"color" || info == u"parentheses" || info == u"prefix" ||
                info == u"protect" || info == u"width",
            errValue);
    const TCellFormatting looks = call.Book().CellFormatting(cell).value_or(TCellFormatting{QStringLiteral("General")});
    if (info == u"prefix")
        return PrefixOf(call.Reader().Value(cell), looks.Alignment);
    if (info == u"protect")
        return int(looks.Locked);
    if (info == u"width")
        return std::round(looks.ColumnWidth);
    const TFormatTraits traits = FormatTraits(looks.NumberFormat, call.Conventions().Locale);
    if (info == u"format")
        return traits.Code;
    return int(info == u"color" ? traits.Coloured : traits.Parenthesised);
}

// What a program on a desktop can tell truly of the workbook and of the system it runs on. Memory is not told, as
// workbooks have no use for it; nor are the release and the system, whose answers name a version and systems that
// this program is not.
TValue DoInfo(const QString& what, const TCall& call) {
    const QString info = what.toLower();
    const TFormulaBook& book = call.Book();
    if (info == u"directory") {
        const QString file = book.Filename();
        return file.isEmpty() ? QDir::currentPath() + u'/' : file.left(file.lastIndexOf(u'/') + 1);
    }
    if (info == u"numfile") {
        int count = 0;
        while (book.HasSheet(count))
            ++count;
        return count;
    }
    if (info == u"origin") {
        const TXLSCellRef origin = book.ShownOrigin(call.Evaluator().Place().Sheet);
        return QStringLiteral("$A:") + ColRowToRefStrAbs(origin.Col, origin.Row, true, true);
    }
    if (info == u"osversion")
        return QSysInfo::prettyProductName();
    if (info == u"recalc")
        return book.CalculatesManually() ? QStringLiteral("Manual") : QStringLiteral("Automatic");
    return info == u"pig" ? TValue(QStringLiteral("Oink!")) : errNA;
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
