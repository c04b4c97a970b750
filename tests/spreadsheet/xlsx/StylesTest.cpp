#include "tests/spreadsheet/xlsx/TestWorkbook.h"

TEST(XlsxStyles, KeepTheFilesIndexes) {
    TTestWorkbook book;
    book.Attach(
        "book.xml", "styles",
        "<styleSheet XMLNS><numFmts><numFmt numFmtId='2000000000' formatCode='0.0'/></numFmts>"
        "<fonts><font><name val='Arial'/><sz val='10'/></font><mc:AlternateContent><mc:Choice><font/></mc:Choice>"
        "<mc:Fallback><font><b val='0'/><i val='yes'/><u val='wavy'/><color "
        "rgb='FFFFFFFF'/></font></mc:Fallback></mc:AlternateContent></fonts>"
        "<fills><fill><gradientFill degree='90'><stop position='1'><color "
        "indexed='1'/></stop></gradientFill></fill></fills>"
        "<borders><border diagonalUp='1'><start style='slantDashDot'><color theme='4' tint='-0.5' "
        "rgb='0'/></start></border></borders>"
        "<cellXfs><xf numFmtId='999' fontId='9' fillId='9' borderId='-1'/><xf numFmtId='2000000000' fontId='1'>"
        "<alignment horizontal='right' wrapText='1' readingOrder='2'/><protection locked='0'/></xf></cellXfs>"
        "<dxfs><dxf><font><b val='0'/><strike/></font><numFmt formatCode='@'/></dxf></dxfs>"
        "<colors><indexedColors><rgbColor/><rgbColor rgb='00123456'/></indexedColors></colors></styleSheet>");
    book.Load();
    const TXc12DataStyleSheet& styles = book.StyleSheet;
    EXPECT_EQ(styles.NumberFormatOf(0), "");
    EXPECT_EQ(styles.FontOf(0).Name, "Arial");
    EXPECT_EQ(styles.NumberFormatOf(1), "0.0");
    EXPECT_EQ(styles.FontOf(1), (TXc12Font{.Name = "Arial",
                                           .Style = {xfsItalic},
                                           .Underline = xulSingle,
                                           .Color = MakeXc12RGBColor(0xFFFFFF),
                                           .Size = 10}));
    EXPECT_EQ(styles.Palette.Xc12ColorToRRGGBB(styles.FillOf(1).GradientFill->Stops.at(0).Color), 0x123456u);
    EXPECT_EQ(styles.BorderOf(1).Left, (TXc12BorderPr{cbsSlantedDashDot, MakeXc12ThemeColor(cscAccent1, -0.5)}));
    EXPECT_TRUE(styles.BorderOf(1).Options.Has(ecboDiagonalUp));
    EXPECT_EQ(
        styles.XFs[1].Alignment,
        (TXc12CellAlignment{.HorizAlignment = chaRight, .Options = {foWrapText}, .ReadingOrder = xroRightToLeft}));
    EXPECT_TRUE(styles.XFs[1].Protection.IsEmpty());
    const TXc12DXF& overlay = styles.DXFs.at(0);
    EXPECT_EQ(std::tuple(overlay.Font->Style, overlay.FontStylesOff),
              std::tuple(TXc12FontStyles{xfsStrikeOut}, TXc12FontStyles{xfsBold}));
    EXPECT_EQ(overlay.NumFmt, "@");
    EXPECT_FALSE(overlay.Fill);
}

TEST(XlsxStyles, TakeTheirColoursFromTheTheme) {
    TTestWorkbook book;
    book.Attach(
        "book.xml", "theme",
        "<a:theme XMLNS><a:themeElements><a:clrScheme><a:dk1><a:sysClr val='windowText' lastClr='010101'/></a:dk1>"
        "<a:accent2><a:srgbClr val='ED7D31'/></a:accent2></a:clrScheme></a:themeElements></a:theme>");
    book.Load();
    const auto& theme = book.StyleSheet.Palette.Theme;
    EXPECT_EQ(std::tuple(theme[0], theme[1], theme[5]), std::tuple(0xFFFFFFu, 0x010101u, 0xED7D31u));
}

TEST(XlsxStyles, GainTheFontsOfRichText) {
    TTestWorkbook book;
    book.Attach("book.xml", "sharedStrings",
                "<sst XMLNS><si><r><t>plain </t></r><r><rPr><rFont val='Odd'/><b val='0'/><strike/></rPr><t>odd</t></r>"
                "<r><t>plain</t></r></si></sst>");
    book.Load();
    const auto runs = book.SST.GetFontRuns(0);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Index, 6);
    EXPECT_EQ(book.StyleSheet.Fonts[runs[0].Font], (TXc12Font{.Name = "Odd", .Style = {xfsStrikeOut}, .Size = 11}));
    EXPECT_EQ(runs[1], (TXc12FontRun{9, TXc12FontRun::OwnFont}));
}
