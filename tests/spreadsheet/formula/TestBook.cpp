#include "tests/spreadsheet/formula/TestBook.h"

namespace {

TXLSCellValue Typed(const QString& text) {
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber)
        return number;
    if (text == "TRUE" || text == "FALSE")
        return text == "TRUE";
    if (text.startsWith('#'))
        return ErrorTextToCellError(text);
    return text.isEmpty() ? TXLSCellValue() : text.mid(text.startsWith('\''));
}

QString Shown(const TXLSCellValue& value) {
    if (const auto* number = std::get_if<double>(&value))
        return QString::number(*number, 'g', 10);
    if (const auto* boolean = std::get_if<bool>(&value))
        return *boolean ? "TRUE" : "FALSE";
    if (const auto* error = std::get_if<TXc12CellError>(&value))
        return CellErrorToText(*error);
    return std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString();
}

} // namespace

TTestBook::TTestBook() {
    Manager.Locale = {};
    Manager.Errors.SaveToList = true;
    for (const char* name : {"Data", "My Sheet", "Last"})
        Manager.Worksheets.Add().Name = name;
}

void TTestBook::Set(const QString& cell, const QString& text, int sheet) {
    const auto [col, row] = *ParseCellRef(cell);
    if (text.startsWith('='))
        Cells(sheet).StoreFormula(col, row, 0, {.Formula = text.mid(1)}, QString("stored"));
    else
        Cells(sheet).StoreValue(col, row, 0, Typed(text));
}

void TTestBook::Fill(const QString& cell, const QString& rows, int sheet) {
    auto [first, row] = *ParseCellRef(cell);
    for (const QString& line : rows.split('|')) {
        int col = first;
        for (const QString& text : line.split(','))
            Set(ColRowToRefStr(col++, row), text, sheet);
        ++row;
    }
}

void TTestBook::SetArray(const QString& area, const QString& formula) {
    const TXLSCellArea target = *ParseAreaRef(area);
    Cells().StoreFormula(target.Col1, target.Row1, 0,
                         {.FormulaType = xcftArray, .Formula = formula, .TargetRef = target});
}

void TTestBook::Edit(const QString& cell, const QString& text) {
    Set(cell, text);
    Formulas.CellsChanged(0, {*ParseCellRef(cell)});
}

void TTestBook::AddName(const QString& name, const QString& definition, int sheet) {
    Manager.Workbook.DefinedNames.Add(name, sheet).Content = definition;
}

void TTestBook::AddTable(const QString& name, const QString& area, const QStringList& columns, int totalsRows) {
    TXc12Table& table = Manager.Worksheets[0].Tables.Add();
    table.Name = name;
    table.Ref = *ParseAreaRef(area);
    table.TotalsRowCount = totalsRows;
    for (const QString& column : columns)
        table.TableColumns.push_back({.Name = column});
}

std::string TTestBook::Get(const QString& area, int sheet) const {
    const TXLSCellArea cells = *ParseAreaRef(area);
    QStringList rows;
    for (int row = cells.Row1; row <= cells.Row2; ++row) {
        QStringList values;
        for (int col = cells.Col1; col <= cells.Col2; ++col)
            values << Shown(Manager.Worksheets[sheet].Cells.GetValue(col, row));
        rows << values.join(',');
    }
    return rows.join('|').toStdString();
}

void TTestBook::Expect(std::initializer_list<TFormulaCase> cases) {
    for (const TFormulaCase& c : cases) {
        Set("Z2", QString("=") + c.Formula);
        Formulas.Calculate();
        EXPECT_EQ(Get("Z2"), c.Result) << c.Formula;
    }
}
