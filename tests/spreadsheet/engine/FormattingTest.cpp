#include "tests/spreadsheet/engine/EngineTest.h"

namespace {

class Formatting : public TEngineTest {
protected:
    TXLSCmdFormat& Begin() {
        Book.CmdFormat().BeginEdit(&Sheet());
        return Book.CmdFormat();
    }

    TXc12CellFormat FormatAt(const char* cell) { return Sheet().Cell(Area(cell).Col1, Area(cell).Row1).Format(); }

    /// For each cell the initials of its sides that have a line, or "-"; "|" ends a row.
    QString Lines(const char* text) {
        const TXLSCellArea area = Area(text);
        QStringList rows;
        for (int row = area.Row1; row <= area.Row2; ++row) {
            QStringList cells;
            for (int col = area.Col1; col <= area.Col2; ++col) {
                const TXc12Border border = Sheet().Cell(col, row).Format().Border;
                QString sides;
                for (const auto& [line, initial] :
                     {std::pair(border.Left, 'L'), {border.Top, 'T'}, {border.Right, 'R'}, {border.Bottom, 'B'}})
                    if (line.Style != cbsNone)
                        sides += initial;
                cells << (sides.isEmpty() ? "-" : sides);
            }
            rows << cells.join(u' ');
        }
        return rows.join(u'|');
    }
};

} // namespace

TEST_F(Formatting, ACommandChangesOnlyWhatWasChosen) {
    Fill("1,2\n3");
    Sheet().Cell(0, 0).ChangeFormat([](TXc12CellFormat& format) { format.NumberFormat = "0.00"; });
    TXLSCmdFormat& command = Begin();
    command.Font.SetBold(true);
    command.Font.Name = "  ";
    command.Fill.BackgroundColor.ExcelSwatch(20, 1);
    command.Alignment.Indent = -1;
    command.Alignment.Rotation = -45;
    command.Alignment.WrapText = true;
    command.Protection.Hidden = true;
    Sheet().SelectedAreas().Init(Area("A1:B2"), {});
    command.Apply();

    const TXc12CellFormat format = FormatAt("A1");
    EXPECT_EQ(format.NumberFormat, "0.00");
    EXPECT_EQ(format.Font.Name, "Calibri");
    EXPECT_TRUE(format.Font.Style.Has(xfsBold));
    EXPECT_EQ(format.Fill, (TXc12Fill{efpSolid, MakeXc12ThemeColor(cscAccent6, 0.8)}));
    EXPECT_EQ(format.Alignment, (TXc12CellAlignment{.Rotation = 135, .Options = {foWrapText}}));
    EXPECT_EQ(format.Protection, (TXc12CellProtections{cpLocked, cpHidden}));
    EXPECT_EQ(Sheet().GetCellType(1, 1), xctBlank);
    EXPECT_EQ(Sheet().StyleAt(1, 1), Sheet().StyleAt(1, 0));

    Begin().Fill.NoColor = true;
    command.Apply(1, 0);
    EXPECT_EQ(FormatAt("B1").Fill, TXc12Fill());
    EXPECT_TRUE(FormatAt("B1").Font.Style.Has(xfsBold));

    Begin().SetNumber({.Percentage = true});
    command.Mode = xcfmReplace;
    command.Apply(0, 0);
    EXPECT_EQ(Sheet().GetAsFmtString(0, 0), "100%");
    EXPECT_EQ(FormatAt("A1").Font, Book.Font());
}

TEST_F(Formatting, BordersGoByPosition) {
    const struct {
        TCmdBorderSidePreset preset;
        const char* area;
        const char* lines;
    } steps[] = {
        {cbspOutline, "B2:D4", "LT T TR|L - R|LB B RB"},  {cbspInside, "B2:D4", "LTRB TRB TRB|LRB RB RB|LRB RB RB"},
        {cbspNone, "B2:D4", "- - -|- - -|- - -"},         {cbspOutline, "B2:D2", "LTB TB TRB|- - -|- - -"},
        {cbspOutline, "C4", "LTB TB TRB|- - -|- LTRB -"},
    };
    for (const auto& step : steps) {
        TXLSCmdFormat& command = Begin();
        command.Border.Style = cbsThin;
        command.Border.Preset(step.preset);
        command.Apply(Area(step.area));
        EXPECT_EQ(Lines("B2:D4"), step.lines);
    }
}

TEST_F(Formatting, WholeColumnsAndRowsGetNoBlankCells) {
    Fill("a,b,c\nd,e,f");
    Sheet().Rows()[4].SetHeightPt(10);
    TXLSCmdFormat& command = Begin();
    command.SetRowHeight = true;
    command.Border.Style = cbsThin;
    command.Border.Preset(cbspOutline);
    Sheet().SelectedAreas().Init(Area("C:C"), {});
    command.Apply();
    EXPECT_EQ(Lines("B1:C2"), "- LTR|- LR");
    EXPECT_TRUE(Sheet().Columns()[2].IsFormatted());

    Sheet().SelectedAreas().Init(Area("2:5"), {});
    for (const double size : {20, 30, 12}) {
        Begin().Font.Size = size;
        command.Apply();
    }
    EXPECT_EQ(FormatAt("A2").Font.Size, 12);
    EXPECT_EQ(FormatAt("Z3").Font.Size, 12);
    EXPECT_EQ(Sheet().Rows()[2].HeightPt(), 34);
    EXPECT_EQ(Sheet().Rows()[4].HeightPt(), 10);
    EXPECT_TRUE(Sheet().MMUCells().RowCells(2).empty());
}

TEST_F(Formatting, AFontReachesTheRunsOfFormattedCellsAlone) {
    Sheet().SetAsSimpleTags(0, 0, "plain <b>bold</b>");
    Sheet().Edit().CopyCells(Sheet(), Area("A1"), {1, 0});
    Begin().Font.Size = 30;
    Book.CmdFormat().Apply(0, 0);
    const auto boldFont = [&](int col) {
        const auto runs = Sheet().MMUCells().GetFontRuns(*Sheet().MMUCells().FindCell(col, 0));
        return Sheet().Styles().Fonts[std::ranges::find(runs, 6, &TXc12FontRun::Index)->Font];
    };
    EXPECT_EQ(Sheet().GetAsString(0, 0), "plain bold");
    EXPECT_EQ(boldFont(0).Size, 30);
    EXPECT_TRUE(boldFont(0).Style.Has(xfsBold));
    EXPECT_NE(boldFont(1).Size, 30);
}

TEST_F(Formatting, ACommandOutlivesItsSheetAndWorkbook) {
    TXLSCmdFormat& command = Begin();
    command.Font.SetItalic(true);
    command.AddAsDefault("Slanted");
    Book.DefaultFormat = command.Defaults.Find(u"SLANTED")->XF;
    Book.Add().SetAsFloat(0, 0, 1);
    Book.Delete(0);
    EXPECT_TRUE(FormatAt("A1").Font.Style.Has(xfsItalic));
    EXPECT_THROW(command.Apply(0, 0), EError);

    Begin();
    Book.Clear(1);
    EXPECT_THROW(command.Apply(), EError);
    EXPECT_TRUE(command.Defaults.empty());
}

TEST_F(Formatting, NumberFormatsAreBuiltFromChoices) {
    constexpr uint32_t Red = 0xFF0000;
    const struct {
        TXLSCmdFormatNumber choices;
        const char* mask;
        const char* shown;
    } cases[] = {
        {{.Decimals = 2, .Thousands = true}, "#,##0.00", "-1,234.25"},
        {{.Decimals = 2, .Thousands = true, .NegativeColor = Red}, "#,##0.00;[Red]#,##0.00", "1,234.25"},
        {{.NegativeColor = Red, .NegativeColorShowSign = true}, R"(0_ ;[Red]\-0\ )", "-1234 "},
        {{.NegativeColor = 0x800080}, "0;[Purple]0", "1234"},
        {{.Percentage = true, .Scientific = true}, "0%", "-123425%"},
        {{.Decimals = 1, .Scientific = true}, "0.0E+00", "-1.2E+03"},
        {{.Fractions = xnffAsQuarters}, "#\" \"?/4", "-1234 1/4"},
        {{.NegativeColor = Red, .CurrencySymbolLCID = 0}, R"(\$0;[Red]\$0)", "$1234"},
        {{.CurrencySymbolLCID = 0x0407}, R"(0\ €)", "-1234 €"},
        {{.CurrencySymbolLCID = 0x0415}, R"(0\ \z\ł)", "-1234 zł"},
    };
    Sheet().SetAsFloat(0, 0, -1234.25);
    TXLSCmdFormat& command = Begin();
    for (const auto& c : cases) {
        command.SetNumber(c.choices);
        command.Apply(0, 0);
        EXPECT_EQ(command.Sample().NumberFormat.toStdString(), c.mask);
        EXPECT_EQ(Sheet().GetAsFmtString(0, 0).toStdString(), c.shown);
    }
    EXPECT_THROW(command.SetNumber({.NegativeColor = 12345}), EError);
}

TEST_F(Formatting, ARangeIsOrderedAndCutToTheSheet) {
    const TXLSRange range = Sheet().Range();
    EXPECT_EQ(range.Items(3, 5, 1, 2).Area(), Area("B3:D6"));
    EXPECT_EQ(range.Items(-1, 0, 20000, 0).Area(), Area("1:1"));
    EXPECT_THROW((void)range.Items(20000, 0, 30000, 0), EError);
    EXPECT_THROW((void)range.ItemsRef(u"nowhere"), EError);
    for (const auto& [ref, type] :
         {std::pair("C3", xrtCell), {"C3:C4", xrtColumn}, {"C3:D3", xrtRow}, {"C3:D4", xrtArea}})
        EXPECT_EQ(range.ItemsRef(QString(ref)).RangeType(), type) << ref;
}

TEST_F(Formatting, ARangeFormatsItsEdgesAndCells) {
    using enum TXLSRangeBorder;
    Fill(",\n,=1+1");
    const TXLSRange range = Sheet().Range().ItemsRef(u"B2:D4");
    range.SetBorderStyle(Outline, cbsThick);
    range.SetBorderStyle(InsideVert, cbsThin);
    range.SetBorderColor(Bottom, 0x123456);
    range.ChangeFormat([](TXc12CellFormat& format) { format.Fill.FgColor = MakeXc12RGBColor(0xFFFF00); });
    EXPECT_EQ(Lines("B2:D4"), "LTR TR TR|LR R R|LRB RB RB");
    EXPECT_EQ(FormatAt("C4").Border.Bottom, (TXc12BorderPr{cbsThick, MakeXc12RGBColor(0x123456)}));
    EXPECT_EQ(FormatAt("D3").Fill.PatternType, efpSolid);
    EXPECT_EQ(Sheet().GetAsFormula(1, 1), "1+1");

    Sheet().Range().ItemsRef(u"A7:B7").SetBorderStyle(InsideHoriz, cbsThin);
    EXPECT_EQ(Lines("A7:B7"), "- -");
    EXPECT_EQ(Sheet().GetCellType(1, 6), xctBlank);
}

TEST_F(Formatting, FormatsThatNothingUsesGiveBackTheirSlots) {
    const auto fillOf = [&](int col, int row) { return Sheet().Cell(col, row).Format().Fill.FgColor; };
    const auto paint = [&](const TXLSCellArea& area, uint32_t rgb) {
        TXLSCmdFormat& command = Begin();
        command.Fill.BackgroundColor.SetRGB(rgb);
        command.Apply(area);
    };
    TXc12DataStyleSheet& styles = Book.Manager().StyleSheet;
    const int kept = styles.XFs.Add({.Fill = styles.Fills.Add({efpSolid, MakeXc12RGBColor(0xABCDEF)})});
    Sheet().SetAsFloat(5, 5, 1);
    Sheet().MMUCells().SetStyle(5, 5, kept);
    paint(Area("B2"), 0x010101);
    Sheet().Rows()[9].ChangeFormat([](TXc12CellFormat& format) {
        format.Fill = {efpSolid, MakeXc12RGBColor(0x020202)};
    });
    Sheet().Columns()[7].ChangeFormat([](TXc12CellFormat& format) { format.Border.Left.Style = cbsThin; });
    Begin().Font.SetBold(true);
    Book.DefaultFormat = Book.CmdFormat().AddAsDefault("Bold").XF;
    Begin().Font.SetItalic(true);
    const int italic = Book.CmdFormat().AddAsDefault("Italic").XF;
    for (uint32_t rgb = 0x100000; rgb < 0x100000 + 5000; ++rgb)
        paint(Area("A1"), rgb);
    // Each later edit takes a slot that an earlier one gave back; what the others use stays as it was.
    EXPECT_LT(styles.XFs.Count(), 1200);
    EXPECT_LT(styles.Fills.Count(), 1200);
    EXPECT_EQ(fillOf(0, 0), MakeXc12RGBColor(0x100000 + 4999));
    EXPECT_EQ(fillOf(1, 1), MakeXc12RGBColor(0x010101));
    EXPECT_EQ(fillOf(5, 5), MakeXc12RGBColor(0xABCDEF));
    EXPECT_EQ(styles.FillOf(Sheet().Rows()[9].Style()).FgColor, MakeXc12RGBColor(0x020202));
    EXPECT_EQ(styles.BorderOf(Sheet().Columns()[7].Style()).Left.Style, cbsThin);
    EXPECT_TRUE(styles.FontOf(*Book.DefaultFormat).Style.Has(xfsBold));
    EXPECT_TRUE(styles.FontOf(italic).Style.Has(xfsItalic));
}

TEST_F(Formatting, FontsAndNumberFormatsThatNothingUsesGiveBackTheirSlots) {
    TXc12DataStyleSheet& styles = Book.Manager().StyleSheet;
    // What the file brought stays even when no cell uses it; so does a font that a run of rich text found.
    styles.Fonts.Put(styles.Fonts.Count(), {.Name = "Brought", .Size = 9});
    styles.NumFmts.Add("0.0000", 170);
    const int fileFonts = styles.Fonts.Count();
    Sheet().SetAsFloat(0, 0, 2.5);
    Sheet().SetAsFloat(1, 0, 2.5);
    Begin().Font.Size = 77;
    Book.CmdFormat().Apply(1, 0);
    const int sizedFont = styles.XFs[Sheet().Cell(1, 0).Style()].Font;
    EXPECT_EQ(styles.Fonts.FindOrAdd(TXc12Font(styles.Fonts[sizedFont])), sizedFont);
    TXLSCmdFormat& again = Begin();
    again.Font.Size = 12;
    again.NumberFormat = "0";
    again.Apply(1, 0);
    for (int edit = 0; edit < 3000; ++edit) {
        TXLSCmdFormat& command = Begin();
        command.Font.Size = 8 + edit / 100.0;
        command.NumberFormat = QStringLiteral("0.0\"#%1\"").arg(edit);
        command.Apply(0, 0);
        // A slot given back may serve another mask: the text must follow the mask, not what the slot once held.
        ASSERT_EQ(Sheet().GetAsFmtString(0, 0), QStringLiteral("2.5#%1").arg(edit));
    }
    EXPECT_LT(styles.Fonts.Count(), fileFonts + 1200);
    EXPECT_LT(styles.NumFmts.ReleasableCount(), 1200);
    EXPECT_EQ(styles.FontOf(Sheet().Cell(0, 0).Style()).Size, 8 + 2999 / 100.0);
    EXPECT_EQ(styles.Fonts[fileFonts - 1].Name, "Brought");
    EXPECT_EQ(styles.Fonts[sizedFont].Size, 77);
    EXPECT_EQ(styles.NumFmts.Value(170), "0.0000");
    EXPECT_EQ(Sheet().GetAsFmtString(1, 0), "3");
}
