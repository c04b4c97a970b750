#pragma once

#include "spreadsheet/ooxml/sml/Extensions.h"
#include "spreadsheet/ooxml/sml/FillsAndBorders.h"
#include "spreadsheet/ooxml/sml/Fonts.h"

inline TXpgLiterals XpgLiteralsOf(TXc12HorizAlignment) {
    return {"general", "left", "center", "right", "fill", "justify", "centerContinuous", "distributed"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12VertAlignment) {
    return {"top", "center", "bottom", "justify", "distributed"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12ReadOrder) {
    return {"0", "1", "2"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12TableStyleType) {
    return {"wholeTable",
            "headerRow",
            "totalRow",
            "firstColumn",
            "lastColumn",
            "firstRowStripe",
            "secondRowStripe",
            "firstColumnStripe",
            "secondColumnStripe",
            "firstHeaderCell",
            "lastHeaderCell",
            "firstTotalCell",
            "lastTotalCell",
            "firstSubtotalColumn",
            "secondSubtotalColumn",
            "thirdSubtotalColumn",
            "firstSubtotalRow",
            "secondSubtotalRow",
            "thirdSubtotalRow",
            "blankRow",
            "firstColumnSubheading",
            "secondColumnSubheading",
            "thirdColumnSubheading",
            "firstRowSubheading",
            "secondRowSubheading",
            "thirdRowSubheading",
            "pageFieldLabels",
            "pageFieldValues"};
}

namespace Sml {

/// A number-format mask and its id.
struct TCT_NumFmt {
    int NumFmtId = 0;
    QString FormatCode;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_NumFmt::NumFmtId>("numFmtId"),
                                           RequiredAttr<&TCT_NumFmt::FormatCode>("formatCode")};
};

/// Where text lies in its cell.
struct TCT_CellAlignment : TXc12CellAlignment {
    bool WrapText = false;
    bool JustifyLastLine = false;
    bool ShrinkToFit = false;

    TXc12CellAlignment Result();
    static TCT_CellAlignment From(const TXc12CellAlignment& alignment);

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_CellAlignment::HorizAlignment>("horizontal"),
        Attr<&TCT_CellAlignment::VertAlignment>("vertical"),
        Attr<&TCT_CellAlignment::Rotation>("textRotation"),
        Attr<&TCT_CellAlignment::WrapText>("wrapText"),
        Attr<&TCT_CellAlignment::Indent>("indent"),
        Attr<&TCT_CellAlignment::RelativeIndent>("relativeIndent"),
        Attr<&TCT_CellAlignment::JustifyLastLine>("justifyLastLine"),
        Attr<&TCT_CellAlignment::ShrinkToFit>("shrinkToFit"),
        Attr<&TCT_CellAlignment::ReadingOrder>("readingOrder"),
    };
};

/// What a cell forbids while its sheet is protected.
struct TCT_CellProtection {
    bool Locked = true;
    bool Hidden = false;

    TXc12CellProtections Result() const;
    static TCT_CellProtection From(TXc12CellProtections protections) {
        return {protections.Has(cpLocked), protections.Has(cpHidden)};
    }

    static constexpr TXpgField Fields[] = {Attr<&TCT_CellProtection::Locked>("locked"),
                                           Attr<&TCT_CellProtection::Hidden>("hidden")};
};

/// The format of cells, or of a named style.
struct TCT_Xf : TXc12XF {
    TCT_Xf() { XF = 0; }

    bool ApplyNumberFormat = false;
    bool ApplyFont = false;
    bool ApplyFill = false;
    bool ApplyBorder = false;
    bool ApplyAlignment = false;
    bool ApplyProtection = false;

    TXc12XF Result();
    static TCT_Xf From(const TXc12XF& xf);

    static constexpr TXpgField Fields[] = {
        // Other readers take a format that leaves these out as one without a parent.
        RequiredAttr<&TCT_Xf::NumFmt>("numFmtId"),
        RequiredAttr<&TCT_Xf::Font>("fontId"),
        RequiredAttr<&TCT_Xf::Fill>("fillId"),
        RequiredAttr<&TCT_Xf::Border>("borderId"),
        Attr<&TCT_Xf::XF>("xfId"),
        Attr<&TCT_Xf::QuotePrefix>("quotePrefix"),
        Attr<&TCT_Xf::PivotButton>("pivotButton"),
        Attr<&TCT_Xf::ApplyNumberFormat>("applyNumberFormat"),
        Attr<&TCT_Xf::ApplyFont>("applyFont"),
        Attr<&TCT_Xf::ApplyFill>("applyFill"),
        Attr<&TCT_Xf::ApplyBorder>("applyBorder"),
        Attr<&TCT_Xf::ApplyAlignment>("applyAlignment"),
        Attr<&TCT_Xf::ApplyProtection>("applyProtection"),
        Child<&TCT_Xf::Alignment, TCT_CellAlignment>("alignment"),
        Child<&TCT_Xf::Protection, TCT_CellProtection>("protection"),
    };
};

/// A named style.
struct TCT_CellStyle : TXc12CellStyle {
    TCT_CellStyle() { XF = 0; }

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_CellStyle::Name>("name"),           RequiredAttr<&TCT_CellStyle::XF>("xfId"),
        Attr<&TCT_CellStyle::BuiltInId>("builtinId"), Attr<&TCT_CellStyle::Level>("iLevel"),
        Attr<&TCT_CellStyle::Hidden>("hidden"),       Attr<&TCT_CellStyle::CustomBuiltIn>("customBuiltin"),
    };
};

/// A format that is laid over a cell's own.
struct TCT_Dxf : TXc12DXF {
    std::optional<TCT_Font> FontChanges;
    std::optional<TCT_NumFmt> NumberFormat;

    TXc12DXF Result();
    static TCT_Dxf From(const TXc12DXF& dxf);

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Dxf::FontChanges>("font"),          Child<&TCT_Dxf::NumberFormat>("numFmt"),
        Child<&TCT_Dxf::Fill, TCT_Fill>("fill"),       Child<&TCT_Dxf::Alignment, TCT_CellAlignment>("alignment"),
        Child<&TCT_Dxf::Border, TCT_Border>("border"), Child<&TCT_Dxf::Protection, TCT_CellProtection>("protection"),
    };
};

/// The format of one region of a table.
struct TCT_TableStyleElement : TXc12TableStyleElement {
    TCT_TableStyleElement() { DXF = 0; }

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_TableStyleElement::Type>("type"),
        Attr<&TCT_TableStyleElement::Size>("size"),
        Attr<&TCT_TableStyleElement::DXF>("dxfId"),
    };
};

/// A look for tables that the workbook defines.
struct TCT_TableStyle : TXc12TableStyle {
    int Count = 0;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_TableStyle::Name>("name"),
        Attr<&TCT_TableStyle::Pivot>("pivot"),
        Attr<&TCT_TableStyle::Table>("table"),
        Attr<&TCT_TableStyle::Count>("count"),
        Child<&TCT_TableStyle::TableStyleElements, TCT_TableStyleElement>("tableStyleElement"),
    };
};

/// The workbook's table styles, and those that new tables get.
struct TCT_TableStyles {
    int Count = 0;
    QString DefaultTableStyle;
    QString DefaultPivotStyle;
    std::vector<TXc12TableStyle> Styles;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_TableStyles::Count>("count"),
        Attr<&TCT_TableStyles::DefaultTableStyle>("defaultTableStyle"),
        Attr<&TCT_TableStyles::DefaultPivotStyle>("defaultPivotStyle"),
        Child<&TCT_TableStyles::Styles, TCT_TableStyle>("tableStyle"),
    };
};

/// The root of the styles part. An item's position in its list is its index.
struct TCT_Stylesheet {
    TXpgList<TCT_NumFmt> NumFmts;
    std::vector<TXc12Font> Fonts;
    std::vector<TXc12Fill> Fills;
    std::vector<TXc12Border> Borders;
    std::vector<TXc12XF> CellStyleXfs;
    std::vector<TXc12XF> CellXfs;
    std::vector<TXc12CellStyle> CellStyles;
    std::vector<TXc12DXF> Dxfs;
    TCT_TableStyles TableStyles;
    TCT_Colors Colors;
    TCT_ExtensionList ExtLst;

    static constexpr TXpgField Fields[] = {
        Within("numFmts", Child<&TCT_Stylesheet::NumFmts>("numFmt")),
        Within("fonts", Child<&TCT_Stylesheet::Fonts, TCT_Font>("font")),
        Within("fills", Child<&TCT_Stylesheet::Fills, TCT_Fill>("fill")),
        Within("borders", Child<&TCT_Stylesheet::Borders, TCT_Border>("border")),
        Within("cellStyleXfs", Child<&TCT_Stylesheet::CellStyleXfs, TCT_Xf>("xf")),
        Within("cellXfs", Child<&TCT_Stylesheet::CellXfs, TCT_Xf>("xf")),
        Within("cellStyles", Child<&TCT_Stylesheet::CellStyles, TCT_CellStyle>("cellStyle")),
        Within("dxfs", Child<&TCT_Stylesheet::Dxfs, TCT_Dxf>("dxf")),
        Child<&TCT_Stylesheet::TableStyles>("tableStyles"),
        Child<&TCT_Stylesheet::Colors>("colors"),
        Child<&TCT_Stylesheet::ExtLst>("extLst"),
    };
};

} // namespace Sml
