#pragma once

#include "spreadsheet/formula/FormulaHandler.h"
#include "spreadsheet/model/Manager.h"

#include <gtest/gtest.h>

/// A formula and the result that it should have, as text.
struct TFormulaCase {
    const char* Formula;
    const char* Result;
};

/// A workbook with the sheets "Data", "My Sheet" and "Last". Cells are those of the first unless a sheet is given.
class TTestBook {
public:
    TTestBook();

    /// Stores what typing the text would: a formula after "=", a text after "'", nothing for "".
    void Set(const QString& cell, const QString& text, int sheet = 0);
    /// Rows separated by "|" and cells by ",", from that cell on.
    void Fill(const QString& cell, const QString& rows, int sheet = 0);
    void SetArray(const QString& area, const QString& formula);
    /// Sets a cell and calculates what depends on it.
    void Edit(const QString& cell, const QString& text);
    void AddName(const QString& name, const QString& definition, int sheet = -1);
    void AddTable(const QString& name, const QString& area, const QStringList& columns, int totalsRows);

    /// The values in the form that Fill takes, numbers to 10 digits.
    std::string Get(const QString& area, int sheet = 0) const;
    /// Calculates each formula in Z2.
    void Expect(std::initializer_list<TFormulaCase> cases);

    TXLSCellMMU& Cells(int sheet = 0) { return Manager.Worksheets[sheet].Cells; }

    TXc12Manager Manager;
    TXLSFormulaHandler Formulas{Manager};
};
