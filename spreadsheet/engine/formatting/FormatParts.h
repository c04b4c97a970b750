#pragma once

#include "spreadsheet/model/styles/StyleRecords.h"

// The parts of a format command. Whatever has no value stays as each cell has it.

/// A colour of a command, with the ways to name one.
class TXLSCmdFormatColor {
public:
    std::optional<TXc12Color> Color;

    /// xcAutomatic for a colour that is not one of the palette.
    int IndexColor() const { return Color && Color->ColorType == exctIndexed ? int(Color->Value) : xcAutomatic; }
    void SetIndexColor(int index) { Color = IndexColorToXc12Color(index); }

    uint32_t RGB(const TXc12Palette& palette) const { return palette.Xc12ColorToRRGGBB(Color.value_or(TXc12Color())); }
    void SetRGB(uint32_t rgb) { Color = MakeXc12RGBColor(rgb); }

    void SetTheme(TXc12ClrSchemeColor scheme, double tint);

    /// A place in the colour picker's grid: ten theme colours across, five tints down.
    void ExcelSwatch(int color, int tint);
};

struct TXLSCmdFormatFont {
    /// A blank one counts as none.
    QString Name;
    std::optional<double> Size;
    TXLSCmdFormatColor Color;

    /// Replaces the cell's styles as a whole.
    std::optional<TXc12FontStyles> Style;
    std::optional<TXc12Underline> Underline;
    std::optional<TXc12SubSuperscript> SubSuperscript;
    std::optional<int> Charset;

    void SetBold(bool on) { SetStyle(xfsBold, on); }
    void SetItalic(bool on) { SetStyle(xfsItalic, on); }
    void SetStyle(TXc12FontStyle style, bool on);

    bool Assigned() const;
    void ApplyTo(TXc12Font& font) const;
};

struct TXLSCmdFormatFill {
    /// Without a pattern style it makes the fill solid.
    TXLSCmdFormatColor BackgroundColor;
    TXLSCmdFormatColor PatternColor;
    std::optional<TXc12FillPattern> PatternStyle;

    /// Removes the fill, whatever else is chosen.
    bool NoColor = false;

    void ApplyTo(TXc12Fill& fill) const;
};

enum class TCmdBorderSide : uint8_t {
    cbsTop,
    cbsLeft,
    cbsRight,
    cbsBottom,
    cbsInsideHoriz,
    cbsInsideVert,
    cbsDiagLeft,
    cbsDiagRight
};
using enum TCmdBorderSide;
using TCmdBorderSides = TEnumSet<TCmdBorderSide>;

constexpr TCmdBorderSides CmdAllBorderSides = TCmdBorderSides::FromBits(0xFF);

enum class TCmdBorderSidePreset : uint8_t { cbspNone, cbspOutline, cbspInside, cbspOutlineAndInside };
using enum TCmdBorderSidePreset;

/// The lines around and inside an area. A line between two cells is stored once, in the left or the upper one.
class TXLSCmdFormatBorder {
public:
    // The line that the sides take which are set from now on.
    TXc12CellBorderStyle Style = cbsNone;
    TXLSCmdFormatColor Color;

    /// Gives the side that line, or removes the one it has.
    void SetSide(TCmdBorderSide side, bool on);
    bool GetSide(TCmdBorderSide side) const { return FDrawn.Has(side); }
    void Preset(TCmdBorderSidePreset preset);

    TCmdBorderSides DrawnSides() const { return FDrawn; }

    /// `sides` are those of the area that the cell touches. Diagonals are left alone.
    void ApplyTo(TXc12Border& border, TCmdBorderSides sides) const;

private:
    std::array<std::optional<TXc12BorderPr>, size_t(cbsDiagRight) + 1> FLines;
    TCmdBorderSides FDrawn;
};

struct TXLSCmdFormatAlignment {
    std::optional<TXc12HorizAlignment> Horizontal;
    std::optional<TXc12VertAlignment> Vertical;

    /// A negative one counts as none.
    std::optional<int> Indent;
    std::optional<bool> JustifyDistributed;
    std::optional<bool> WrapText;
    std::optional<bool> ShrinkToFit;

    /// As in TXc12CellAlignment, up to 180; or negative, for degrees clockwise.
    std::optional<int> Rotation;
    std::optional<TXc12ReadOrder> TextDirection;

    /// For the caller to act on: the command merges nothing.
    bool MergeCells = false;

    void ApplyTo(TXc12CellAlignment& alignment) const;
};

struct TXLSCmdFormatProtection {
    std::optional<bool> Locked;
    std::optional<bool> Hidden;

    void ApplyTo(TXc12CellProtections& protection) const;
};
