#pragma once

#include "spreadsheet/model/book/PackagePart.h"
#include "spreadsheet/model/sheet/AutoFilter.h"

enum class TXc12TableType : uint8_t { x12ttWorksheet, x12ttXml, x12ttQueryTable };
using enum TXc12TableType;

enum class TXc12TotalsRowFunction : uint8_t {
    x12trfNone,
    x12trfSum,
    x12trfMin,
    x12trfMax,
    x12trfAverage,
    x12trfCount,
    x12trfCountNums,
    x12trfStdDev,
    x12trfVar,
    x12trfCustom
};
using enum TXc12TotalsRowFunction;

struct TXc12TableFormula {
    bool Array_ = false;
    QString Content;
};

/// Binds a column to XML data; the type is named as in XML Schema.
struct TXc12XmlColumnPr {
    int MapId = 0;
    QString Xpath;
    bool Denormalized = false;
    QString XmlDataType = "string";
};

struct TXc12TableColumn {
    int Id = 0;
    QString UniqueName;
    QString Name;
    TXc12TotalsRowFunction TotalsRowFunction = x12trfNone;
    QString TotalsRowLabel;
    int QueryTableFieldId = 0;
    int HeaderRowDxfId = -1;
    int DataDxfId = -1;
    int TotalsRowDxfId = -1;
    QString HeaderRowCellStyle;
    QString DataCellStyle;
    QString TotalsRowCellStyle;
    TXc12TableFormula CalculatedColumnFormula;
    TXc12TableFormula TotalsRowFormula;
    TXc12XmlColumnPr XmlColumnPr;
};

struct TXc12TableStyleInfo {
    QString Name;
    bool ShowFirstColumn = false;
    bool ShowLastColumn = false;
    bool ShowRowStripes = false;
    bool ShowColumnStripes = false;
};

/// A list with named columns, which formulas address by structured references.
struct TXc12Table {
    TXLSCellArea Ref; ///< With the header and totals rows.
    int Id = 0;
    QString Name;
    QString DisplayName;
    QString Comment;
    TXc12TableType TableType = x12ttWorksheet;
    int HeaderRowCount = 1;
    bool InsertRow = false;
    bool InsertRowShift = false;
    int TotalsRowCount = 0;
    bool TotalsRowShown = true;
    bool Published_ = false;
    int HeaderRowDxfId = -1;
    int DataDxfId = -1;
    int TotalsRowDxfId = -1;
    int HeaderRowBorderDxfId = -1;
    int TableBorderDxfId = -1;
    int TotalsRowBorderDxfId = -1;
    QString HeaderRowCellStyle;
    QString DataCellStyle;
    QString TotalsRowCellStyle;
    int ConnectionId = 0;
    TXc12AutoFilter AutoFilter;
    TXc12SortState SortState;
    std::vector<TXc12TableColumn> TableColumns;
    TXc12TableStyleInfo TableStyleInfo;
    TXc12PackagePart QueryTable;

    /// The position of a column whose name is given in any case and with a formula's apostrophe escapes, or -1.
    int FindCol(QStringView name) const;
};

/// A sheet's tables. A search gives a position or -1.
class TXc12Tables : public std::vector<TXc12Table> {
public:
    TXc12Table& Add() { return emplace_back(); }

    /// By name or display name, in any case.
    int Find(QStringView name) const;
    int Find(int col, int row) const;
};
