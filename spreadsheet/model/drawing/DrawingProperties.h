#pragma once

#include "spreadsheet/model/styles/Colors.h"

#include <QString>
#include <optional>
#include <vector>

// How a drawn object looks, whichever format it came from. Lengths are points, angles degrees, shares fractions.

enum class TXLSDrwColorType : uint8_t { xdctRGB, xdctHSL, xdctSystem, xdctScheme, xdctPreset };
using enum TXLSDrwColorType;

/// A colour of a drawing. The default is the first accent.
struct TXLSDrwColor {
    TXc12Color Color = {exctTheme, uint32_t(cscAccent1)};
    double Transparency = 0;

    /// How it was given, and as what: 0xHHSSLL, or the position of its name in DrawingML's list for that type.
    TXLSDrwColorType ColorType = xdctScheme;
    uint32_t Given = uint32_t(cscAccent1);
};

enum class TXLSDrwFillType : uint8_t { xdftNone, xdftSolid, xdftGradient, xdftPicture };
using enum TXLSDrwFillType;

enum class TXLSDrwGradientFillType : uint8_t { xdgftLinear, xdgftRadial, xdgftRectangular, xdgftPath };
using enum TXLSDrwGradientFillType;

enum class TXLSDrwGradientFillDirection : uint8_t {
    xdgfdNone,
    xdgfdCentre,
    xdgfdTopLeft,
    xdgfdTopRight,
    xdgfdBottomLeft,
    xdgfdBottomRight
};
using enum TXLSDrwGradientFillDirection;

enum class TXLSDrwMirrorType : uint8_t { xdmtNone, xdmtHorizontal, xdmtVertical, xdmtBoth };
using enum TXLSDrwMirrorType;

struct TXLSDrwFillGradientStop {
    double StopPosition = 0;
    TXLSDrwColor Color;
};

/// A blend of colours along Angle when linear, else outwards from Direction.
struct TXLSDrwFillGradient {
    std::vector<TXLSDrwFillGradientStop> Stops;
    TXLSDrwGradientFillType GradientType = xdgftLinear;
    TXLSDrwGradientFillDirection Direction = xdgfdNone;
    double Angle = 0;
    bool RotateWithShape = false;

    /// A linear blend takes it as an angle, and one along a path ignores it.
    void SetDirection(TXLSDrwGradientFillDirection direction);
};

/// Shares of each side: cut off a picture, or left free around it.
struct TXLSDrwInsets {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

struct TXLSDrwFillPictTileOpts {
    double OffsetX = 0;
    double OffsetY = 0;
    double ScaleX = 1;
    double ScaleY = 1;
    TXLSDrwMirrorType MirrorType = xdmtNone;
    QString Alignment = "tl"; ///< Named as in DrawingML.
};

/// A picture, stretched unless it is tiled.
struct TXLSDrwFillPicture {
    int Image = -1; ///< In the workbook's images.
    TXLSDrwInsets Crop;
    TXLSDrwInsets Stretch;
    std::optional<TXLSDrwFillPictTileOpts> Tile;
    double Brightness = 0;
    double Contrast = 0;
    double Transparency = 0;
    bool RorateWithShape = false;
};

/// The inside of a shape. FillType says which member counts.
struct TXLSDrwFill {
    TXLSDrwFillType FillType = xdftNone;
    TXLSDrwColor Color;
    TXLSDrwFillGradient Gradient;
    TXLSDrwFillPicture Picture;
};

enum class TXLSDrwLineJoinType : uint8_t { xdljtNone, xdljtRound, xdljtBevel, xdljtMiter };
using enum TXLSDrwLineJoinType;

/// An arrow head. Type, width and length are named as in DrawingML.
struct TXLSDrwLineEndStyle {
    QString EndType = "triangle";
    QString Size = "med";
    QString Len = "med";
};

/// An outline. Cap, compound and dash are named as in DrawingML.
struct TXLSDrwLineStyle {
    TXLSDrwColor Color;
    double Width = 0.75;
    QString CapType = "flat";
    QString CompoundType = "sng";
    QString DashType = "solid";
    TXLSDrwLineJoinType JoinType = xdljtNone;
    std::optional<TXLSDrwLineEndStyle> BeginArrow;
    std::optional<TXLSDrwLineEndStyle> EndArrow;
};

/// An empty name and the size 0 stand for those of the workbook's default font.
struct TXLSDrwTextFont {
    QString Name;
    double Size = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TXc12Color Color;
};

/// A piece of text in one font. "\r" alone is a line break.
struct TXLSDrwTextRun {
    QString Text;
    TXLSDrwTextFont Font;
};

enum class TXLSDrwTextAlign : uint8_t { xdtaLeft, xdtaCentre, xdtaRight, xdtaJustify, xdtaJustifyLow, xdtaDistributed };
using enum TXLSDrwTextAlign;

enum class TXLSDrwTextAnchor : uint8_t { xdtanTop, xdtanCentre, xdtanBottom };
using enum TXLSDrwTextAnchor;

struct TXLSDrwTextPara {
    std::vector<TXLSDrwTextRun> Runs;
    TXLSDrwTextAlign Align = xdtaLeft;

    QString PlainText() const;
};

/// The text of a shape.
struct TXLSDrwTextBody {
    std::vector<TXLSDrwTextPara> Paras;
    TXLSDrwTextAnchor Anchor = xdtanTop;
    bool Wrap = true;
    TXLSDrwTextFont DefaultFont;

    /// Paragraphs and line breaks are both parted by "\r".
    QString PlainText() const;
    void SetPlainText(const QString& text);

    /// Appends to the last paragraph, in the font of the last run.
    void AddText(const QString& text);
    void AddLineBreak() { AddText("\r"); }
    TXLSDrwTextFont LastFont() const;
};
