#pragma once

#include "spreadsheet/model/EnumSet.h"
#include "spreadsheet/model/styles/Colors.h"

#include <QString>
#include <optional>
#include <vector>

// The enumerations keep the order of the file formats.

enum class TXc12FontStyle : uint8_t { xfsBold, xfsItalic, xfsStrikeOut, xfsOutline, xfsShadow, xfsCondense, xfsExtend };
using enum TXc12FontStyle;
using TXc12FontStyles = TEnumSet<TXc12FontStyle>;

enum class TXc12SubSuperscript : uint8_t { xssNone, xssSuperscript, xssSubscript };
using enum TXc12SubSuperscript;

enum class TXc12Underline : uint8_t { xulNone, xulSingle, xulDouble, xulSingleAccount, xulDoubleAccount };
using enum TXc12Underline;

enum class TXc12FontScheme : uint8_t { efsNone, efsMajor, efsMinor };
using enum TXc12FontScheme;

/// A typeface with its size, style and colour.
struct TXc12Font {
    QString Name;
    int Charset = 0;
    int Family = 0;
    TXc12FontStyles Style;
    TXc12Underline Underline = xulNone;
    TXc12SubSuperscript SubSuperscript = xssNone;
    TXc12Color Color;
    double Size = 0; ///< In points.
    TXc12FontScheme Scheme = efsNone;

    /// The name's case does not count.
    bool operator==(const TXc12Font& other) const;
    size_t CalcHash() const;
};

enum class TXc12FillPattern : uint8_t {
    efpNone,
    efpSolid,
    efpMediumGray,
    efpDarkGray,
    efpLightGray,
    efpDarkHorizontal,
    efpDarkVertical,
    efpDarkDown,
    efpDarkUp,
    efpDarkGrid,
    efpDarkTrellis,
    efpLightHorizontal,
    efpLightVertical,
    efpLightDown,
    efpLightUp,
    efpLightGrid,
    efpLightTrellis,
    efpGray125,
    efpGray0625
};
using enum TXc12FillPattern;

enum class TXc12GradientFillType : uint8_t { gftLinear, gftPath };
using enum TXc12GradientFillType;

struct TXc12GradientStop {
    TXc12Color Color;
    double Position = 0;

    bool operator==(const TXc12GradientStop&) const = default;
};

/// A blend of colours at an angle, or outwards from a rectangle given in fractions of the cell.
struct TXc12GradientFill {
    std::vector<TXc12GradientStop> Stops;
    TXc12GradientFillType GradientType = gftLinear;
    double Degree = 0;
    double Left = 0;
    double Right = 0;
    double Top = 0;
    double Bottom = 0;

    bool operator==(const TXc12GradientFill&) const = default;
};

/// A cell's background. A solid fill has the colour FgColor.
struct TXc12Fill {
    TXc12FillPattern PatternType = efpNone;
    TXc12Color FgColor;
    TXc12Color BgColor;
    std::optional<TXc12GradientFill> GradientFill;

    bool operator==(const TXc12Fill&) const = default;
    size_t CalcHash() const;
};

enum class TXc12CellBorderStyle : uint8_t {
    cbsNone,
    cbsThin,
    cbsMedium,
    cbsDashed,
    cbsDotted,
    cbsThick,
    cbsDouble,
    cbsHair,
    cbsMediumDashed,
    cbsDashDot,
    cbsMediumDashDot,
    cbsDashDotDot,
    cbsMediumDashDotDot,
    cbsSlantedDashDot
};
using enum TXc12CellBorderStyle;

enum class TXc12CellBorderOption : uint8_t { ecboDiagonalDown, ecboDiagonalUp, ecboOutline };
using enum TXc12CellBorderOption;
using TXc12CellBorderOptions = TEnumSet<TXc12CellBorderOption>;

/// One line of a border.
struct TXc12BorderPr {
    TXc12CellBorderStyle Style = cbsNone;
    TXc12Color Color;

    bool operator==(const TXc12BorderPr&) const = default;
};

/// The lines around and across a cell.
struct TXc12Border {
    TXc12CellBorderOptions Options;
    TXc12BorderPr Left;
    TXc12BorderPr Top;
    TXc12BorderPr Right;
    TXc12BorderPr Bottom;
    TXc12BorderPr Diagonal;
    TXc12BorderPr Horizontal;
    TXc12BorderPr Vertical;

    bool operator==(const TXc12Border&) const = default;
    size_t CalcHash() const;
};

enum class TXc12HorizAlignment : uint8_t {
    chaGeneral,
    chaLeft,
    chaCenter,
    chaRight,
    chaFill,
    chaJustify,
    chaCenterContinuous,
    chaDistributed
};
using enum TXc12HorizAlignment;

enum class TXc12VertAlignment : uint8_t { cvaTop, cvaCenter, cvaBottom, cvaJustify, cvaDistributed };
using enum TXc12VertAlignment;

enum class TXc12AlignmentOption : uint8_t { foWrapText, foShrinkToFit, foJustifyLastLine };
using enum TXc12AlignmentOption;
using TXc12AlignmentOptions = TEnumSet<TXc12AlignmentOption>;

enum class TXc12ReadOrder : uint8_t { xroContextDependent, xroLeftToRight, xroRightToLeft };
using enum TXc12ReadOrder;

/// Where text lies in its cell.
struct TXc12CellAlignment {
    static constexpr int StackedRotation = 255;

    TXc12HorizAlignment HorizAlignment = chaGeneral;
    TXc12VertAlignment VertAlignment = cvaBottom;

    /// Up to 90: degrees anticlockwise. 91 to 180: 1 to 90 degrees clockwise. Or StackedRotation.
    int Rotation = 0;

    TXc12AlignmentOptions Options;
    int Indent = 0;
    int RelativeIndent = 0;
    TXc12ReadOrder ReadingOrder = xroContextDependent;

    bool IsWrapText() const {
        return Options.Has(foWrapText) || HorizAlignment == chaJustify || HorizAlignment == chaDistributed;
    }

    bool operator==(const TXc12CellAlignment&) const = default;
};

enum class TXc12CellProtection : uint8_t { cpLocked, cpHidden };
using enum TXc12CellProtection;
using TXc12CellProtections = TEnumSet<TXc12CellProtection>;

enum class TXc12ApplyFormat : uint8_t { eafNumberFormat, eafFont, eafFill, eafBorder, eafAlignment, eafProtection };
using enum TXc12ApplyFormat;
using TXc12ApplyFormats = TEnumSet<TXc12ApplyFormat>;

/// A cell format. Its parts are indexes into the style sheet's pools.
struct TXc12XF {
    int NumFmt = 0; ///< The format's id.
    int Font = 0;
    int Fill = 0;
    int Border = 0;
    TXc12CellAlignment Alignment;
    TXc12CellProtections Protection = {cpLocked};
    int XF = -1;             ///< The parent among the style XFs.
    TXc12ApplyFormats Apply; ///< The parts that differ from the parent's.
    bool QuotePrefix = false;
    bool PivotButton = false;
    uint16_t E97XfData1 = 0;

    /// Whether cells look and behave the same with both.
    bool operator==(const TXc12XF& other) const;
    size_t CalcHash() const;
};

/// What a conditional format or a table style lays over a cell's own format.
struct TXc12DXF {
    /// Its styles are added. An empty name, the size 0 and an automatic colour leave the cell's own.
    std::optional<TXc12Font> Font;

    /// The styles that it switches off.
    TXc12FontStyles FontStylesOff;

    std::optional<QString> NumFmt;

    /// As in files, a plain colour is BgColor here, with the pattern efpSolid or efpNone.
    std::optional<TXc12Fill> Fill;

    std::optional<TXc12Border> Border;
    std::optional<TXc12CellAlignment> Alignment;
    TXc12CellProtections Protection;

    bool operator==(const TXc12DXF&) const = default;
};

/// A named cell style.
struct TXc12CellStyle {
    QString Name;
    int XF = -1; ///< Among the style XFs.
    int BuiltInId = 0;
    bool CustomBuiltIn = false;
    bool Hidden = false;
    int Level = 0;
};

enum class TXc12TableStyleType : uint8_t {
    sttstWholeTable,
    sttstHeaderRow,
    sttstTotalRow,
    sttstFirstColumn,
    sttstLastColumn,
    sttstFirstRowStripe,
    sttstSecondRowStripe,
    sttstFirstColumnStripe,
    sttstSecondColumnStripe,
    sttstFirstHeaderCell,
    sttstLastHeaderCell,
    sttstFirstTotalCell,
    sttstLastTotalCell,
    sttstFirstSubtotalColumn,
    sttstSecondSubtotalColumn,
    sttstThirdSubtotalColumn,
    sttstFirstSubtotalRow,
    sttstSecondSubtotalRow,
    sttstThirdSubtotalRow,
    sttstBlankRow,
    sttstFirstColumnSubheading,
    sttstSecondColumnSubheading,
    sttstThirdColumnSubheading,
    sttstFirstRowSubheading,
    sttstSecondRowSubheading,
    sttstThirdRowSubheading,
    sttstPageFieldLabels,
    sttstPageFieldValues
};
using enum TXc12TableStyleType;

struct TXc12TableStyleElement {
    std::optional<TXc12TableStyleType> Type;
    int Size = 1;
    int DXF = -1;
};

/// The formats of the regions of a table.
struct TXc12TableStyle {
    QString Name;
    bool Pivot = true;
    bool Table = true;
    std::vector<TXc12TableStyleElement> TableStyleElements;
};
