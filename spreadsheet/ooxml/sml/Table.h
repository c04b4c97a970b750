#pragma once

#include "spreadsheet/model/sheet/Tables.h"
#include "spreadsheet/ooxml/sml/AutoFilter.h"

inline TXpgLiterals XpgLiteralsOf(TXc12TableType) {
    return {"worksheet", "xml", "queryTable"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12TotalsRowFunction) {
    return {"none", "sum", "min", "max", "average", "count", "countNums", "stdDev", "var", "custom"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12XmlDataType) {
    return {"string",
            "normalizedString",
            "token",
            "byte",
            "unsignedByte",
            "base64Binary",
            "hexBinary",
            "integer",
            "positiveInteger",
            "negativeInteger",
            "nonPositiveInteger",
            "nonNegativeInteger",
            "int",
            "unsignedInt",
            "long",
            "unsignedLong",
            "short",
            "unsignedShort",
            "decimal",
            "float",
            "double",
            "boolean",
            "time",
            "dateTime",
            "duration",
            "date",
            "gMonth",
            "gYear",
            "gYearMonth",
            "gDay",
            "gMonthDay",
            "Name",
            "QName",
            "NCName",
            "anyURI",
            "language",
            "ID",
            "IDREF",
            "IDREFS",
            "ENTITY",
            "ENTITIES",
            "NOTATION",
            "NMTOKEN",
            "NMTOKENS",
            "anyType"};
}

namespace Sml {

/// The formula of a column's cells, or of its total.
struct TCT_TableFormula : TXc12TableFormula {
    static constexpr TXpgField Fields[] = {Attr<&TCT_TableFormula::Array_>("array"),
                                           OwnText<&TCT_TableFormula::Content>()};
};

/// The XML data behind a column.
struct TCT_XmlColumnPr : TXc12XmlColumnPr {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_XmlColumnPr::MapId>("mapId"),
        RequiredAttr<&TCT_XmlColumnPr::Xpath>("xpath"),
        Attr<&TCT_XmlColumnPr::Denormalized>("denormalized"),
        RequiredAttr<&TCT_XmlColumnPr::XmlDataType>("xmlDataType"),
    };
};

/// One column of a table.
struct TCT_TableColumn : TXc12TableColumn {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_TableColumn::Id>("id"),
        Attr<&TCT_TableColumn::UniqueName>("uniqueName"),
        RequiredAttr<&TCT_TableColumn::Name>("name"),
        Attr<&TCT_TableColumn::TotalsRowFunction>("totalsRowFunction"),
        Attr<&TCT_TableColumn::TotalsRowLabel>("totalsRowLabel"),
        Attr<&TCT_TableColumn::QueryTableFieldId>("queryTableFieldId"),
        Attr<&TCT_TableColumn::HeaderRowDxfId>("headerRowDxfId"),
        Attr<&TCT_TableColumn::DataDxfId>("dataDxfId"),
        Attr<&TCT_TableColumn::TotalsRowDxfId>("totalsRowDxfId"),
        Attr<&TCT_TableColumn::HeaderRowCellStyle>("headerRowCellStyle"),
        Attr<&TCT_TableColumn::DataCellStyle>("dataCellStyle"),
        Attr<&TCT_TableColumn::TotalsRowCellStyle>("totalsRowCellStyle"),
        Child<&TCT_TableColumn::CalculatedColumnFormula, TCT_TableFormula>("calculatedColumnFormula"),
        Child<&TCT_TableColumn::TotalsRowFormula, TCT_TableFormula>("totalsRowFormula"),
        Child<&TCT_TableColumn::XmlColumnPr, TCT_XmlColumnPr>("xmlColumnPr"),
    };
};

/// A table's style, and which of its regions stand out.
struct TCT_TableStyleInfo : TXc12TableStyleInfo {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_TableStyleInfo::Name>("name"),
        Attr<&TCT_TableStyleInfo::ShowFirstColumn>("showFirstColumn"),
        Attr<&TCT_TableStyleInfo::ShowLastColumn>("showLastColumn"),
        Attr<&TCT_TableStyleInfo::ShowRowStripes>("showRowStripes"),
        Attr<&TCT_TableStyleInfo::ShowColumnStripes>("showColumnStripes"),
    };
};

/// The root of a table part.
struct TCT_Table : TXc12Table {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_Table::Id>("id"),
        Attr<&TCT_Table::Name>("name"),
        RequiredAttr<&TCT_Table::DisplayName>("displayName"),
        Attr<&TCT_Table::Comment>("comment"),
        RequiredAttr<&TCT_Table::Ref>("ref"),
        Attr<&TCT_Table::TableType>("tableType"),
        Attr<&TCT_Table::HeaderRowCount>("headerRowCount"),
        Attr<&TCT_Table::InsertRow>("insertRow"),
        Attr<&TCT_Table::InsertRowShift>("insertRowShift"),
        Attr<&TCT_Table::TotalsRowCount>("totalsRowCount"),
        Attr<&TCT_Table::TotalsRowShown>("totalsRowShown"),
        Attr<&TCT_Table::Published_>("published"),
        Attr<&TCT_Table::HeaderRowDxfId>("headerRowDxfId"),
        Attr<&TCT_Table::DataDxfId>("dataDxfId"),
        Attr<&TCT_Table::TotalsRowDxfId>("totalsRowDxfId"),
        Attr<&TCT_Table::HeaderRowBorderDxfId>("headerRowBorderDxfId"),
        Attr<&TCT_Table::TableBorderDxfId>("tableBorderDxfId"),
        Attr<&TCT_Table::TotalsRowBorderDxfId>("totalsRowBorderDxfId"),
        Attr<&TCT_Table::HeaderRowCellStyle>("headerRowCellStyle"),
        Attr<&TCT_Table::DataCellStyle>("dataCellStyle"),
        Attr<&TCT_Table::TotalsRowCellStyle>("totalsRowCellStyle"),
        Attr<&TCT_Table::ConnectionId>("connectionId"),
        Child<&TCT_Table::AutoFilter, TCT_AutoFilter>("autoFilter"),
        Child<&TCT_Table::SortState, TCT_SortState>("sortState"),
        Within("tableColumns", Child<&TCT_Table::TableColumns, TCT_TableColumn>("tableColumn")),
        Child<&TCT_Table::TableStyleInfo, TCT_TableStyleInfo>("tableStyleInfo"),
    };
};

} // namespace Sml
