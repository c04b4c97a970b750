#pragma once

#include "spreadsheet/model/book/ExternalLinks.h"
#include "spreadsheet/ooxml/sml/SheetData.h"

namespace Sml {

XPG_ENUM(TST_DdeValueType, stdvtNil, stdvtB, stdvtN, stdvtE, stdvtStr)

/// A name in the other workbook.
struct TCT_ExternalDefinedName : TXc12XDefinedName {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_ExternalDefinedName::Name>("name"),
        Attr<&TCT_ExternalDefinedName::RefersTo>("refersTo"),
        Attr<&TCT_ExternalDefinedName::SheetId>("sheetId"),
    };
};

/// The value that a cell of the other workbook last had.
struct TCT_ExternalCell {
    std::optional<TXLSCellRef> R;
    TST_CellType T = TST_CellType::stctN;
    int Vm = 0;
    std::string V;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_ExternalCell::R>("r"),
        Attr<&TCT_ExternalCell::T>("t"),
        Attr<&TCT_ExternalCell::Vm>("vm"),
        ChildText<&TCT_ExternalCell::V>("v"),
    };
};

/// The known cells of one row, which counts from 1.
struct TCT_ExternalRow {
    int R = 0;
    TXpgList<TCT_ExternalCell> CellXpgList;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_ExternalRow::R>("r"),
                                           Child<&TCT_ExternalRow::CellXpgList>("cell")};
};

/// The known cells of one sheet.
struct TCT_ExternalSheetData : TXc12XSheetData {
    TXpgList<TCT_ExternalRow> RowXpgList;

    TXc12XSheetData Result();
    static TCT_ExternalSheetData From(const TXc12XSheetData& data);

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_ExternalSheetData::SheetId>("sheetId"),
        Attr<&TCT_ExternalSheetData::RefreshError>("refreshError"),
        Child<&TCT_ExternalSheetData::RowXpgList>("row"),
    };
};

/// Another workbook. `Filename` gets the relationship's id, for the reader to resolve.
struct TCT_ExternalBook : TXc12XExternalBook {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_ExternalBook::Filename>("r:id"),
        Within("sheetNames", Child<&TCT_ExternalBook::SheetNames, TXpgVal<QString>>("sheetName")),
        Within("definedNames", Child<&TCT_ExternalBook::DefinedNames, TCT_ExternalDefinedName>("definedName")),
        Within("sheetDataSet", Child<&TCT_ExternalBook::SheetDataSet, TCT_ExternalSheetData>("sheetData")),
    };
};

/// One value that another program last delivered.
struct TCT_DdeValue {
    TST_DdeValueType T = TST_DdeValueType::stdvtN;
    std::string Val;

    TXLSCellValue Result() const;
    static TCT_DdeValue From(const TXLSCellValue& value);

    static constexpr TXpgField Fields[] = {Attr<&TCT_DdeValue::T>("t"), ChildText<&TCT_DdeValue::Val>("val")};
};

/// The values of one item, row by row.
struct TCT_DdeValues {
    int Rows = 1;
    int Cols = 1;
    std::vector<TXLSCellValue> Values;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_DdeValues::Rows>("rows"),
        Attr<&TCT_DdeValues::Cols>("cols"),
        Child<&TCT_DdeValues::Values, TCT_DdeValue>("value"),
    };
};

/// Something that another program delivers.
struct TCT_DdeItem {
    QString Name = QStringLiteral("0");
    bool Ole = false;
    bool Advise = false;
    bool PreferPic = false;
    TCT_DdeValues Values;

    TXc12DdeItem Result() const { return {Name, Ole, Advise, PreferPic, Values.Cols, Values.Rows, Values.Values}; }
    static TCT_DdeItem From(const TXc12DdeItem& item) {
        return {item.Name, item.Ole, item.Advise, item.PreferPic, {item.Rows, item.Cols, item.Values}};
    }

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_DdeItem::Name>("name"),      Attr<&TCT_DdeItem::Ole>("ole"),
        Attr<&TCT_DdeItem::Advise>("advise"),  Attr<&TCT_DdeItem::PreferPic>("preferPic"),
        Child<&TCT_DdeItem::Values>("values"),
    };
};

/// A conversation with another program.
struct TCT_DdeLink : TXc12DdeLink {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_DdeLink::DdeService>("ddeService"),
        RequiredAttr<&TCT_DdeLink::DdeTopic>("ddeTopic"),
        Within("ddeItems", OwnItem<TXc12DdeLink, TCT_DdeItem>("ddeItem")),
    };
};

/// A part of a linked document.
struct TCT_OleItem : TXc12OleItem {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_OleItem::Name>("name"),
        Attr<&TCT_OleItem::Icon>("icon"),
        Attr<&TCT_OleItem::Advice>("advise"),
        Attr<&TCT_OleItem::PreferPic>("preferPic"),
    };
};

/// A linked document. `Filename` gets the relationship's id, for the reader to resolve.
struct TCT_OleLink : TXc12OleLink {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_OleLink::Filename>("r:id"),
        RequiredAttr<&TCT_OleLink::ProgId>("progId"),
        Within("oleItems", OwnItem<TXc12OleLink, TCT_OleItem>("oleItem")),
    };
};

/// The root of an external-link part.
struct TCT_ExternalLink : TXc12ExternalLink {
    static constexpr TXpgField Fields[] = {
        Child<&TCT_ExternalLink::ExternalBook, TCT_ExternalBook>("externalBook"),
        Child<&TCT_ExternalLink::DdeLink, TCT_DdeLink>("ddeLink"),
        Child<&TCT_ExternalLink::OleLink, TCT_OleLink>("oleLink"),
    };
};

} // namespace Sml
