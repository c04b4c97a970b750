#pragma once

#include "spreadsheet/model/cells/Cell.h"
#include "spreadsheet/model/sheet/Columns.h"
#include "spreadsheet/ooxml/sml/RichText.h"

namespace Sml {

XPG_ENUM(TST_CellType, stctB, stctN, stctD, stctE, stctS, stctStr, stctInlineStr)
XPG_ENUM(TST_CellFormulaType, stcftNormal, stcftArray, stcftDataTable, stcftShared)

/// An unlisted type counts as a number, which falls back to text: as a Boolean the cell would lose its value.
bool XpgAssign(TST_CellType& member, TXpgText text);

/// The value that a text stands for in a cell of that type; nothing for a shared string. What does not fit its type
/// is kept as text. A date is counted from 1899-12-30.
TXLSCellValue CellValueOf(TST_CellType type, std::string_view text);

/// The type and the text that CellValueOf reads as the value.
std::pair<TST_CellType, std::string> CellTextOf(const TXLSCellValue& value);

/// A cell's formula. Cells that share one have the same `Si`, and only the first has the text.
struct TCT_CellFormula {
    TST_CellFormulaType T = TST_CellFormulaType::stcftNormal;
    bool Aca = false;
    TXLSCellArea Ref;
    bool Dt2D = false;
    bool Dtr = false;
    bool Del1 = false;
    bool Del2 = false;
    std::optional<TXLSCellRef> R1;
    std::optional<TXLSCellRef> R2;
    bool Ca = false;
    int64_t Si = -1;
    bool Bx = false;
    QString Content;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_CellFormula::T>("t"),       Attr<&TCT_CellFormula::Aca>("aca"), Attr<&TCT_CellFormula::Ref>("ref"),
        Attr<&TCT_CellFormula::Dt2D>("dt2D"), Attr<&TCT_CellFormula::Dtr>("dtr"), Attr<&TCT_CellFormula::Del1>("del1"),
        Attr<&TCT_CellFormula::Del2>("del2"), Attr<&TCT_CellFormula::R1>("r1"),   Attr<&TCT_CellFormula::R2>("r2"),
        Attr<&TCT_CellFormula::Ca>("ca"),     Attr<&TCT_CellFormula::Si>("si"),   Attr<&TCT_CellFormula::Bx>("bx"),
        OwnText<&TCT_CellFormula::Content>(),
    };
};

/// One cell. Its type says how to read `V`, which is empty where the cell has no value element.
struct TCT_Cell {
    std::string R;
    int S = 0;
    TST_CellType T = TST_CellType::stctN;
    int Cm = 0;
    int Vm = 0;
    bool Ph = false;
    std::optional<std::string> V;
    std::optional<TCT_CellFormula> F;
    TCT_Rst Is;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Cell::R>("r"),      Attr<&TCT_Cell::S>("s"),   Attr<&TCT_Cell::T>("t"),
        Attr<&TCT_Cell::Cm>("cm"),    Attr<&TCT_Cell::Vm>("vm"), Attr<&TCT_Cell::Ph>("ph"),
        ChildText<&TCT_Cell::V>("v"), Child<&TCT_Cell::F>("f"),  Child<&TCT_Cell::Is>("is"),
    };
};

/// One row. Its number counts from 1, and is 0 when it simply follows the last; its height is in points.
struct TCT_Row {
    int64_t R = 0;
    std::string Spans;
    int S = 0;
    bool CustomFormat = false;
    double Ht = 0;
    bool Hidden = false;
    bool CustomHeight = false;
    int OutlineLevel = 0;
    bool Collapsed = false;
    bool ThickTop = false;
    bool ThickBot = false;
    bool Ph = false;

    TXLSMMURowHeader Header() const;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Row::R>("r"),
        Attr<&TCT_Row::Spans>("spans"),
        Attr<&TCT_Row::S>("s"),
        Attr<&TCT_Row::CustomFormat>("customFormat"),
        Attr<&TCT_Row::Ht>("ht"),
        Attr<&TCT_Row::Hidden>("hidden"),
        Attr<&TCT_Row::CustomHeight>("customHeight"),
        Attr<&TCT_Row::OutlineLevel>("outlineLevel"),
        Attr<&TCT_Row::Collapsed>("collapsed"),
        Attr<&TCT_Row::ThickTop>("thickTop"),
        Attr<&TCT_Row::ThickBot>("thickBot"),
        Attr<&TCT_Row::Ph>("ph"),
        Streamed<TCT_Cell>("c"),
    };
};

/// A run of columns, which the file counts from 1.
struct TCT_Col : TXc12Column {
    bool Hidden = false;
    bool BestFit = false;
    bool CustomWidth = false;
    bool Phonetic = false;
    bool Collapsed = false;

    TXc12Column Result();
    static TCT_Col From(const TXc12Column& column);

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_Col::Min>("min"),
        RequiredAttr<&TCT_Col::Max>("max"),
        Attr<&TCT_Col::Width>("width"),
        Attr<&TCT_Col::Style>("style"),
        Attr<&TCT_Col::Hidden>("hidden"),
        Attr<&TCT_Col::BestFit>("bestFit"),
        Attr<&TCT_Col::CustomWidth>("customWidth"),
        Attr<&TCT_Col::Phonetic>("phonetic"),
        Attr<&TCT_Col::OutlineLevel>("outlineLevel"),
        Attr<&TCT_Col::Collapsed>("collapsed"),
    };
};

} // namespace Sml
