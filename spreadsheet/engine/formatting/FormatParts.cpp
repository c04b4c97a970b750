#include "spreadsheet/engine/formatting/FormatParts.h"

#include <algorithm>

namespace {

constexpr double SwatchTints[] = {0, 0.8, 0.6, 0.4, -0.25};
constexpr int RightAngle = 90;

/// In the order of TCmdBorderSidePreset.
constexpr TCmdBorderSides PresetSides[] = {
    CmdAllBorderSides,
    {cbsLeft, cbsTop, cbsRight, cbsBottom},
    {cbsInsideHoriz, cbsInsideVert},
    CmdAllBorderSides,
};

template <class T> void Take(T& target, const std::optional<T>& chosen) {
    if (chosen)
        target = *chosen;
}

template <class TEnum> void Take(TEnumSet<TEnum>& target, TEnum member, std::optional<bool> chosen) {
    if (chosen)
        target.Set(member, *chosen);
}

} // namespace

void TXLSCmdFormatColor::SetTheme(TXc12ClrSchemeColor scheme, double tint) {
    Color = MakeXc12ThemeColor(scheme, std::clamp(tint, -1.0, 1.0));
}

void TXLSCmdFormatColor::ExcelSwatch(int color, int tint) {
    SetTheme(TXc12ClrSchemeColor(std::clamp(color, 0, int(cscAccent6))),
             SwatchTints[std::clamp(tint, 0, int(std::size(SwatchTints)) - 1)]);
}

void TXLSCmdFormatFont::SetStyle(TXc12FontStyle style, bool on) {
    Style = Style.value_or(TXc12FontStyles());
    Style->Set(style, on);
}

bool TXLSCmdFormatFont::Assigned() const {
    return !Name.trimmed().isEmpty() || Size || Color.Color || Style || Underline || SubSuperscript || Charset;
}

void TXLSCmdFormatFont::ApplyTo(TXc12Font& font) const {
    if (const QString name = Name.trimmed(); !name.isEmpty())
        font.Name = name;
    Take(font.Size, Size);
    Take(font.Color, Color.Color);
    Take(font.Style, Style);
    Take(font.Underline, Underline);
    Take(font.SubSuperscript, SubSuperscript);
    Take(font.Charset, Charset);
}

void TXLSCmdFormatFill::ApplyTo(TXc12Fill& fill) const {
    if (NoColor) {
        fill = {};
        return;
    }
    if (BackgroundColor.Color || PatternStyle) {
        fill.PatternType = PatternStyle.value_or(efpSolid);
        fill.GradientFill.reset();
    }
    Take(fill.FgColor, BackgroundColor.Color);
    Take(fill.BgColor, PatternColor.Color);
}

void TXLSCmdFormatBorder::SetSide(TCmdBorderSide side, bool on) {
    FDrawn.Set(side, on);
    FLines[size_t(side)] = on ? TXc12BorderPr{Style, Color.Color.value_or(TXc12Color())} : TXc12BorderPr();
}

void TXLSCmdFormatBorder::Preset(TCmdBorderSidePreset preset) {
    for (size_t side = 0; side < FLines.size(); ++side)
        if (PresetSides[size_t(preset)].Has(TCmdBorderSide(side)))
            SetSide(TCmdBorderSide(side), preset != cbspNone);
}

void TXLSCmdFormatBorder::ApplyTo(TXc12Border& border, TCmdBorderSides sides) const {
    if (std::ranges::none_of(FLines, [](const auto& line) { return line.has_value(); }))
        return;
    const auto apply = [&](TXc12BorderPr& line, TCmdBorderSide side) {
        if (sides.Has(side))
            Take(line, FLines[size_t(side)]);
        else
            line = {};
    };
    apply(border.Left, cbsLeft);
    apply(border.Top, cbsTop);
    apply(border.Right, sides.Has(cbsRight) ? cbsRight : cbsInsideVert);
    apply(border.Bottom, sides.Has(cbsBottom) ? cbsBottom : cbsInsideHoriz);
}

void TXLSCmdFormatAlignment::ApplyTo(TXc12CellAlignment& alignment) const {
    Take(alignment.HorizAlignment, Horizontal);
    Take(alignment.VertAlignment, Vertical);
    Take(alignment.ReadingOrder, TextDirection);
    Take(alignment.Options, foJustifyLastLine, JustifyDistributed);
    Take(alignment.Options, foWrapText, WrapText);
    Take(alignment.Options, foShrinkToFit, ShrinkToFit);
    if (Indent >= 0)
        alignment.Indent = *Indent;
    if (Rotation) {
        const int degrees = std::clamp(*Rotation, -RightAngle, 2 * RightAngle);
        alignment.Rotation = degrees < 0 ? RightAngle - degrees : degrees;
    }
}

void TXLSCmdFormatProtection::ApplyTo(TXc12CellProtections& protection) const {
    Take(protection, cpLocked, Locked);
    Take(protection, cpHidden, Hidden);
}
