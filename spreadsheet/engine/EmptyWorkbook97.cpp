#include "spreadsheet/engine/EmptyWorkbook97.h"

#include "spreadsheet/engine/Workbook.h"

namespace {

constexpr int FontCount = 4;
constexpr int XFCount = 21;
constexpr double RowHeight = 12.75;

constexpr std::pair<int, const char*> CurrencyMasks[] = {
    {5, R"(#,##0\ "kr";\-#,##0\ "kr")"},
    {6, R"(#,##0\ "kr";[Red]\-#,##0\ "kr")"},
    {7, R"(#,##0.00\ "kr";\-#,##0.00\ "kr")"},
    {8, R"(#,##0.00\ "kr";[Red]\-#,##0.00\ "kr")"},
    {41, R"(_-* #,##0\ _k_r_-;\-* #,##0\ _k_r_-;_-* "-"\ _k_r_-;_-@_-)"},
    {42, R"(_-* #,##0\ "kr"_-;\-* #,##0\ "kr"_-;_-* "-"\ "kr"_-;_-@_-)"},
    {43, R"(_-* #,##0.00\ _k_r_-;\-* #,##0.00\ _k_r_-;_-* "-"??\ _k_r_-;_-@_-)"},
    {44, R"(_-* #,##0.00\ "kr"_-;\-* #,##0.00\ "kr"_-;_-* "-"??\ "kr"_-;_-@_-)"},
};

// [MS-XLS] 2.5.16 BuiltInStyle. Their formats are the last of the XFs.
constexpr struct {
    const char* Name;
    int BuiltInId;
    int NumFmt;
} NumberStyles[] = {
    {"Comma", 3, 43}, {"Comma [0]", 6, 41}, {"Currency", 4, 44}, {"Currency [0]", 7, 42}, {"Percent", 5, 9}};

} // namespace

void FillEmptyWorkbook97(TXLSWorkbook& workbook) {
    TXc12DataStyleSheet& styles = workbook.Manager().StyleSheet;
    styles.Fonts.Assign(std::vector(FontCount, TXc12Font{.Name = "Arial", .Size = 10}));
    for (const auto& [id, mask] : CurrencyMasks)
        styles.NumFmts.Add(mask, id);
    styles.XFs.Assign(std::vector<TXc12XF>(XFCount - std::size(NumberStyles)));
    styles.AddOrGetStyle("Normal").XF = 0;
    for (const auto& [name, builtInId, numFmt] : NumberStyles) {
        styles.XFs.Add({.NumFmt = numFmt});
        styles.Styles.push_back({name, styles.StyleXFs.Add({.NumFmt = numFmt}), builtInId});
    }
    TXLSWorksheet& sheet = workbook.Add();
    sheet.SetName("Sheet1");
    sheet.Xc12Sheet().SheetFormatPr.DefaultRowHeight = RowHeight;
}
