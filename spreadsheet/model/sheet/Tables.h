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

/// The types of XML Schema.
enum class TXc12XmlDataType : uint8_t {
    x12xdtString,
    x12xdtNormalizedString,
    x12xdtToken,
    x12xdtByte,
    x12xdtUnsignedByte,
    x12xdtBase64Binary,
    x12xdtHexBinary,
    x12xdtInteger,
    x12xdtPositiveInteger,
    x12xdtNegativeInteger,
    x12xdtNonPositiveInteger,
    x12xdtNonNegativeInteger,
    x12xdtInt,
    x12xdtUnsignedInt,
    x12xdtLong,
    x12xdtUnsignedLong,
    x12xdtShort,
    x12xdtUnsignedShort,
    x12xdtDecimal,
    x12xdtFloat,
    x12xdtDouble,
    x12xdtBoolean,
    x12xdtTime,
    x12xdtDateTime,
    x12xdtDuration,
    x12xdtDate,
    x12xdtGMonth,
    x12xdtGYear,
    x12xdtGYearMonth,
    x12xdtGDay,
    x12xdtGMonthDay,
    x12xdtName,
    x12xdtQName,
    x12xdtNCName,
    x12xdtAnyURI,
    x12xdtLanguage,
    x12xdtID,
    x12xdtIDREF,
    x12xdtIDREFS,
    x12xdtENTITY,
    x12xdtENTITIES,
    x12xdtNOTATION,
    x12xdtNMTOKEN,
    x12xdtNMTOKENS,
    x12xdtAnyType
};
using enum TXc12XmlDataType;

struct TXc12TableFormula {
    bool Array_ = false;
    QString Content;
};

/// Binds a column to XML data.
struct TXc12XmlColumnPr {
    int MapId = 0;
    QString Xpath;
    bool Denormalized = false;
    TXc12XmlDataType XmlDataType = x12xdtString;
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
