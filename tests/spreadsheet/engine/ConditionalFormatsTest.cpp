#include "tests/spreadsheet/engine/EngineTest.h"

namespace {

/// Column A holds 10, 0, a text, nothing, 5, 5 and the text again; the rules cover the whole sheet.
class ConditionalFormats : public TEngineTest {
protected:
    ConditionalFormats() {
        Fill("10\n0\nabc\n\n5\n5\nABC");
        Book.Manager().StyleSheet.DXFs.resize(2);
        Sheet().Xc12Sheet().ConditionalFormatting.Add().SQRef = {TXLSCellArea::OfSheet(), Area("A1")};
    }

    template <typename TDescribe> QString Results(std::vector<TXc12CfRule> rules, TDescribe describe) {
        Sheet().Xc12Sheet().ConditionalFormatting[0].CfRules = std::move(rules);
        Sheet().ConditionalFormats().BeginExecute(Area("A1:A7"));
        QStringList results;
        for (int row = 0; row < 7; ++row)
            results << describe(Sheet().ConditionalFormats().Execute(0, row));
        return results.join(u' ');
    }

    QString Matches(TXc12CfRule rule) {
        rule.DXF = 0;
        return Results({rule}, [](const TXLSCondFmtResult& result) { return result.DXFs.empty() ? "." : "x"; })
            .remove(u' ');
    }
};

} // namespace

TEST_F(ConditionalFormats, TestCells) {
    const std::pair<TXc12CfRule, const char*> cases[] = {
        {{.Formulas = {"0"}, .Type_ = x12ctCellIs, .Operator_ = x12cfoEqual}, ".x.x..."},
        {{.Formulas = {"\"Abc\""}, .Type_ = x12ctCellIs, .Operator_ = x12cfoEqual}, "..x...x"},
        {{.Formulas = {"$A$1", "5"}, .Type_ = x12ctCellIs, .Operator_ = x12cfoBetween}, "x...xx."},
        {{.Formulas = {"A2=5"}, .Type_ = x12ctExpression}, "...xx.."},
        {{.Formulas = {"1+"}, .Type_ = x12ctExpression}, "......."},
        {{.Type_ = x12ctCellIs, .Operator_ = x12cfoNotEqual}, "......."},
        {{.Type_ = x12ctTop10, .Rank = 2}, "x...xx."},
        {{.Type_ = x12ctTop10, .Percent = true, .Bottom = true, .Rank = 10}, ".x....."},
        {{.Type_ = x12ctTop10, .Rank = 0}, "......."},
        {{.Type_ = x12ctAboveAverage, .AboveAverage = false, .EqualAverage = true}, ".x..xx."},
        {{.Type_ = x12ctDuplicateValues}, "..x.xxx"},
        {{.Type_ = x12ctUniqueValues}, "xx....."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Matches(c.first), c.second) << &c - cases;
    Sheet().SetAsFloat(0, 1, 10);
    EXPECT_EQ(Matches({.Type_ = x12ctUniqueValues}), ".......");
}

TEST_F(ConditionalFormats, DrawScalesBarsAndIcons) {
    const auto color = [](const TXLSCondFmtResult& r) { return r.Color ? QString::number(*r.Color, 16) : "-"; };
    const std::vector colors = {MakeXc12RGBColor(0), MakeXc12RGBColor(0x40), MakeXc12RGBColor(0xFF)};
    const std::vector<TXc12Cfvo> spread = {{x12ctMin}, {x12ctPercentile, "50"}, {x12ctNum, "$A$1*2"}};
    EXPECT_EQ(Results({{.Type_ = x12ctColorScale, .ColorScale = {spread, colors}}}, color), "80 0 - - 40 40 -");
    const std::vector<TXc12Cfvo> equal = {{x12ctNum, "5"}, {x12ctNum, "5"}};
    EXPECT_EQ(Results({{.Type_ = x12ctColorScale, .ColorScale = {equal, colors}}}, color), "40 0 - - 40 40 -");
    EXPECT_EQ(Results({{.Type_ = x12ctDataBar, .DataBar = {.Cfvo1 = {x12ctMin}, .Cfvo2 = {x12ctMax}}}},
                      [](const TXLSCondFmtResult& r) { return r.DataBar ? QString::number(r.DataBar->Percent) : "-"; }),
              "1 0 - - 0.5 0.5 -");
    const std::vector<TXc12Cfvo> thirds = {{x12ctPercent, "0"}, {x12ctPercent, "33"}, {x12ctPercent, "67"}};
    EXPECT_EQ(Results({{.Type_ = x12ctIconSet, .IconSet = {.Cfvos = thirds}}},
                      [](const TXLSCondFmtResult& r) { return r.Icon ? QString::number(r.Icon->Index) : "-"; }),
              "0 2 - - 1 1 -");
}

TEST_F(ConditionalFormats, KeepTheirThresholdsWhenRowsAreInserted) {
    const TXc12DataBar bar{.Cfvo1 = {x12ctMin}, .Cfvo2 = {x12ctFormula, "$A$1*2"}};
    Sheet().Xc12Sheet().ConditionalFormatting[0].CfRules = {{.Type_ = x12ctDataBar, .DataBar = bar}};
    Sheet().Edit().InsertRows(0, 1);
    Sheet().ConditionalFormats().BeginExecute(Area("A2"));
    EXPECT_EQ(Sheet().ConditionalFormats().Execute(0, 1).DataBar.value().Percent, 0.5);
}

TEST_F(ConditionalFormats, LayFormatsOverEachOtherByPriority) {
    TXc12DataStyleSheet& styles = Book.Manager().StyleSheet;
    styles.DXFs = {{.Font = TXc12Font{.Style = {xfsBold}}, .Fill = TXc12Fill{.BgColor = MakeXc12RGBColor(1)}},
                   {.Fill = TXc12Fill{.BgColor = MakeXc12RGBColor(2)}}};
    const auto look = [&](const TXLSCondFmtResult& result) {
        TXc12CellFormat format = styles.BeginEdit(0);
        result.ApplyTo(format, styles);
        return QString::number(format.Fill.FgColor.Value) + (format.Font.Style.Has(xfsBold) ? "b" : "");
    };
    EXPECT_EQ(Results({{.Formulas = {"TRUE"}, .Type_ = x12ctExpression, .DXF = 0, .Priority = 3},
                       {.Formulas = {"A1=5"}, .Type_ = x12ctExpression, .DXF = 1, .Priority = 2},
                       {.Formulas = {"A1=10"}, .Type_ = x12ctExpression, .DXF = 99, .Priority = 1, .StopIfTrue = true}},
                      look),
              "0 1b 1b 1b 2b 2b 1b");
}
