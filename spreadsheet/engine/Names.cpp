#include "spreadsheet/engine/Names.h"

#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/model/Lookup.h"

namespace {

bool IsReference(const TXc12DefinedName& name) {
    return name.SimpleName == xsntRef || name.SimpleName == xsntArea;
}

} // namespace

int TXLSNames::Add(const QString& name, const QString& definition, const QString& sheetName) const {
    const int sheet = sheetName.isEmpty() ? -1 : FWorkbook.Manager().Worksheets.Find(sheetName);
    if (sheet < 0 && !sheetName.isEmpty()) {
        FWorkbook.Errors().Error(sheetName, TXLSMessage::UnknownSheet);
        return -1;
    }
    if (!IsAvailable(name, sheet) || !Compiles(definition, sheet))
        return -1;
    Model().Add(name, sheet);
    SetDefinition(Model().Count() - 1, definition);
    return Model().Count() - 1;
}

int TXLSNames::Find(QStringView name) const {
    return Model().FindId(name, -1);
}

int TXLSNames::Hit(int sheetIndex, int col, int row) const {
    return IndexWhere(Model(), [&](const TXc12DefinedName& name) {
        return IsReference(name) && name.SimpleArea.SheetIndex == sheetIndex && name.SimpleArea.Area.Contains(col, row);
    });
}

void TXLSNames::Rename(int index, const QString& name) const {
    const int sheet = Model()[index].LocalSheetId;
    if (!IsAvailable(name, sheet))
        return;
    // Formulas that are still text know it by its old name.
    FWorkbook.CompileFormulas();
    Model().Rename(index, name, sheet);
}

void TXLSNames::SetDefinition(int index, const QString& definition) const {
    if (!Compiles(definition, Model()[index].LocalSheetId))
        return;
    Model()[index].Content = definition;
    Model()[index].Ptgs.clear();
    FWorkbook.Formulas().CompileNames();
    FWorkbook.Formulas().ForgetDependencies();
}

void TXLSNames::Delete(int index) const {
    Model().Delete(index);
    FWorkbook.Formulas().ForgetDependencies();
}

QStringList TXLSNames::ToStrings(int sheetIndex) const {
    QStringList names;
    for (const TXc12DefinedName& name : Model())
        if (!name.Deleted && (name.LocalSheetId < 0 || name.LocalSheetId == sheetIndex))
            names << name.Name;
    return names;
}

QStringList TXLSNames::DumpNames() const {
    const TXc12DataWorksheets& sheets = FWorkbook.Manager().Worksheets;
    QStringList lines;
    for (int index = 0; index < Model().Count(); ++index) {
        const TXc12DefinedName& name = Model()[index];
        if (!name.Deleted)
            lines << QStringLiteral(R"("%1","%2","%3")")
                         .arg(name.Name, Definition(index),
                              sheets.Has(name.LocalSheetId) ? sheets[name.LocalSheetId].Name : "Workbook");
    }
    return lines;
}

template <typename TValue>
TValue TXLSNames::Get(TValue (TXLSWorksheet::*getter)(int, int) const, QStringView name) const {
    const auto [sheet, col, row] = FirstCell(name);
    return sheet ? (sheet->*getter)(col, row) : TValue();
}

TXLSCellValue TXLSNames::GetNameAsVariant(QStringView name) const {
    return Get(&TXLSWorksheet::GetAsVariant, name);
}

bool TXLSNames::GetNameAsBoolean(QStringView name) const {
    return Get(&TXLSWorksheet::GetAsBoolean, name);
}

TXc12CellError TXLSNames::GetNameAsError(QStringView name) const {
    return Get(&TXLSWorksheet::GetAsError, name);
}

double TXLSNames::GetNameAsFloat(QStringView name) const {
    return Get(&TXLSWorksheet::GetAsFloat, name);
}

QString TXLSNames::GetNameAsString(QStringView name) const {
    return Get(&TXLSWorksheet::GetAsString, name);
}

QString TXLSNames::GetNameAsFmtString(QStringView name) const {
    return Get(&TXLSWorksheet::GetAsFmtString, name);
}

QString TXLSNames::GetNameAsFormula(QStringView name) const {
    return Get(&TXLSWorksheet::GetAsFormula, name);
}

void TXLSNames::SetNameAsVariant(QStringView name, const TXLSCellValue& value) const {
    if (const auto [sheet, col, row] = FirstCell(name); sheet)
        sheet->SetAsVariant(col, row, value);
}

void TXLSNames::SetNameAsFormula(QStringView name, const QString& formula) const {
    if (const auto [sheet, col, row] = FirstCell(name); sheet)
        sheet->SetAsFormula(col, row, formula);
}

TXc12DefinedNames& TXLSNames::Model() const {
    return FWorkbook.Manager().Workbook.DefinedNames;
}

bool TXLSNames::IsAvailable(const QString& name, int sheetIndex) const {
    if (name.trimmed().isEmpty())
        FWorkbook.Errors().Error(name, TXLSMessage::EmptyName);
    else if (Model().FindId(name, sheetIndex) >= 0)
        FWorkbook.Errors().Error(name, TXLSMessage::DuplicateName);
    else
        return true;
    return false;
}

bool TXLSNames::Compiles(const QString& definition, int sheetIndex) const {
    const bool compiles = definition.isEmpty() || !FWorkbook.Formulas().EncodeFormula(definition, sheetIndex).isEmpty();
    if (!compiles)
        FWorkbook.Errors().Error(definition, TXLSMessage::FormulaError);
    return compiles;
}

QString TXLSNames::Decode(int index, bool saveToFile) const {
    const TXc12DefinedName& name = Model()[index];
    if (name.SimpleName == xsntError)
        return CellErrorToText(errRef);
    if (name.Ptgs.isEmpty())
        return name.Content;
    return FWorkbook.Formulas().DecodeFormula(AsBytes(name.Ptgs), name.LocalSheetId, saveToFile);
}

TXLSNames::TNamedCell TXLSNames::FirstCell(QStringView name) const {
    const int index = Find(name);
    if (index < 0 || !IsReference(Model()[index]))
        return {};
    const TXLS3dCellArea& cells = Model()[index].SimpleArea;
    if (!FWorkbook.Manager().Worksheets.Has(cells.SheetIndex))
        return {};
    return {&FWorkbook[cells.SheetIndex], cells.Area.Col1, cells.Area.Row1};
}
