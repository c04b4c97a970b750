#pragma once

#include "spreadsheet/model/CellValue.h"

#include <QStringList>

class TXLSWorkbook;
class TXLSWorksheet;
class TXc12DefinedNames;

/// A workbook's defined names, by their positions in the model. What is refused goes to the error manager.
class TXLSNames {
public:
    explicit TXLSNames(TXLSWorkbook& workbook) : FWorkbook(workbook) {}

    /// Definitions are written as in files. Without a sheet name it is a name of the whole workbook. -1 when refused.
    int Add(const QString& name, const QString& definition, const QString& sheetName = {}) const;

    /// Among those of the whole workbook; -1 when there is none.
    int Find(QStringView name) const;

    /// The first name that is a reference and holds the cell, or -1.
    int Hit(int sheetIndex, int col, int row) const;

    void Rename(int index, const QString& name) const;
    void SetDefinition(int index, const QString& definition) const;

    /// Formulas that use it give an error from now on.
    void Delete(int index) const;

    /// As the user reads it, and as files store it.
    QString Definition(int index) const { return Decode(index, false); }
    QString Content(int index) const { return Decode(index, true); }

    /// The names that a formula on the sheet can use.
    QStringList ToStrings(int sheetIndex) const;

    /// A line per name: "name","definition","scope".
    QStringList DumpNames() const;

    // The first cell of a name that is a reference, as the sheet's accessors give it. Any other name reads as empty,
    // false or 0, and takes no value.
    bool GetNameIsSimpeName(QStringView name) const { return FirstCell(name).Sheet; }
    TXLSCellValue GetNameAsVariant(QStringView name) const;
    bool GetNameAsBoolean(QStringView name) const;
    TXc12CellError GetNameAsError(QStringView name) const;
    double GetNameAsFloat(QStringView name) const;
    QString GetNameAsString(QStringView name) const;
    QString GetNameAsFmtString(QStringView name) const;
    QString GetNameAsFormula(QStringView name) const;
    void SetNameAsVariant(QStringView name, const TXLSCellValue& value) const;
    void SetNameAsFormula(QStringView name, const QString& formula) const;

private:
    struct TNamedCell {
        TXLSWorksheet* Sheet = nullptr;
        int Col = 0;
        int Row = 0;
    };

    TXc12DefinedNames& Model() const;
    bool IsAvailable(const QString& name, int sheetIndex) const;
    bool Compiles(const QString& definition, int sheetIndex) const;
    QString Decode(int index, bool saveToFile) const;
    TNamedCell FirstCell(QStringView name) const;
    template <typename TValue> TValue Get(TValue (TXLSWorksheet::*getter)(int, int) const, QStringView name) const;

    TXLSWorkbook& FWorkbook;
};
