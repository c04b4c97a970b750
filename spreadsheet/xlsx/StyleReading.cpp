#include "spreadsheet/drawingml/main/Theme.h"
#include "spreadsheet/ooxml/sml/Stylesheet.h"
#include "spreadsheet/xlsx/ReadSteps.h"
#include "spreadsheet/xlsx/drawing/ColorConversion.h"

namespace Xlsx {

namespace {

void CopyPalette(const Sml::TCT_Colors& colors, TXc12DataStyleSheet& styles) {
    const size_t count = std::min(colors.IndexedColors.size(), styles.Palette.Indexed.size());
    for (size_t index = 0; index < count; ++index)
        styles.Palette.Indexed[index] = MakeXc12RGBColor(colors.IndexedColors[index]).Value;
    styles.MruColors = colors.MruColors;
}

} // namespace

TXc12Font CompleteFont(TXc12Font font, const TXc12Font& standard) {
    if (font.Name.isEmpty())
        font.Name = standard.Name;
    if (font.Size == 0)
        font.Size = standard.Size;
    return font;
}

void LoadTheme(TLoad& load) {
    const TOPCItem* part = load.Package.FindByType(load.Package.Workbook(), u"theme");
    if (!load.Package.Checkout(part))
        return;
    Dml::TCT_OfficeStyleSheet theme;
    TXpgContext unreported;
    TXPGReader(load.Package.ItemOpenStream(*part), unreported).Read(theme, TXpgNamespace::Drawing, "theme");

    const Dml::TCT_ColorScheme& scheme = theme.ClrScheme;
    const std::array colors = {&scheme.Lt1,     &scheme.Dk1,     &scheme.Lt2,     &scheme.Dk2,
                               &scheme.Accent1, &scheme.Accent2, &scheme.Accent3, &scheme.Accent4,
                               &scheme.Accent5, &scheme.Accent6, &scheme.Hlink,   &scheme.FolHlink};
    TXc12Palette& palette = load.Manager.StyleSheet.Palette;
    for (size_t index = 0; index < colors.size(); ++index)
        if (const Dml::TEG_ColorChoice& color = colors[index]->ColorChoice; !color.IsEmpty())
            palette.Theme[index] = palette.Xc12ColorToRRGGBB(ConvertColor(color, palette).Color);
}

void LoadStyles(TLoad& load) {
    Sml::TCT_Stylesheet read;
    if (!load.Package.ReadPart(load.Package.ItemOpenRead(load.Package.Workbook(), u"styles"), read, "styleSheet"))
        return;
    TXc12DataStyleSheet& styles = load.Manager.StyleSheet;
    for (const Sml::TCT_NumFmt& format : read.NumFmts)
        styles.NumFmts.Add(format.FormatCode, format.NumFmtId);
    for (size_t index = 0; index < read.Fonts.size(); ++index)
        styles.Fonts.Put(int(index), CompleteFont(read.Fonts[index], styles.Fonts[0]));
    styles.Fills.Assign(read.Fills);
    styles.Borders.Assign(read.Borders);
    styles.StyleXFs.Assign(read.CellStyleXfs);
    styles.XFs.Assign(read.CellXfs);
    if (!read.CellStyles.empty())
        styles.Styles = std::move(read.CellStyles);
    styles.DXFs = std::move(read.Dxfs);
    styles.TableStyles = std::move(read.TableStyles.Styles);
    styles.DefaultTableStyle = read.TableStyles.DefaultTableStyle;
    styles.DefaultPivotStyle = read.TableStyles.DefaultPivotStyle;
    CopyPalette(read.Colors, styles);
}

} // namespace Xlsx
