#include "spreadsheet/model/styles/StyleSheet.h"

#include "base/Errors.h"

#include <algorithm>

namespace {

constexpr int FirstCustomFormat = 164;
constexpr int SwissFamily = 2;

// ECMA-376 part 1, 18.8.30. Files that use a currency format (5 to 8, 41 to 44) normally define it themselves.
const std::map<int, const char*> BuiltInMasks = {
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {5, "$#,##0_);($#,##0)"},
    {6, "$#,##0_);[Red]($#,##0)"},
    {7, "$#,##0.00_);($#,##0.00)"},
    {8, "$#,##0.00_);[Red]($#,##0.00)"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, R"(# ??/??)"},
    {14, "m/d/yy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"},
    {37, "#,##0_);(#,##0)"},
    {38, "#,##0_);[Red](#,##0)"},
    {39, "#,##0.00_);(#,##0.00)"},
    {40, "#,##0.00_);[Red](#,##0.00)"},
    {41, R"mask(_(* #,##0_);_(* (#,##0);_(* "-"_);_(@_))mask"},
    {42, R"mask(_($* #,##0_);_($* (#,##0);_($* "-"_);_(@_))mask"},
    {43, R"mask(_(* #,##0.00_);_(* (#,##0.00);_(* "-"??_);_(@_))mask"},
    {44, R"mask(_($* #,##0.00_);_($* (#,##0.00);_($* "-"??_);_(@_))mask"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mm:ss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
};

QString BuiltInMask(int id) {
    const auto found = BuiltInMasks.find(id);
    return found == BuiltInMasks.end() ? QString() : QString::fromLatin1(found->second);
}

} // namespace

int TXc12NumberFormats::FindOrAddReleasable(const QString& mask) {
    for (int id = 0; id < BuiltInCount; ++id)
        if (Value(id) == mask)
            return id;
    int freeId = FirstCustomFormat;
    for (const auto& [id, known] : FMasks) {
        if (known == mask)
            return id;
        freeId += id == freeId;
    }
    FMasks[freeId] = mask;
    FReleasable.insert(freeId);
    return freeId;
}

void TXc12NumberFormats::Release(int id) {
    if (FReleasable.erase(id)) {
        FMasks.erase(id);
        ++FRevision;
    }
}

QString TXc12NumberFormats::Value(int id) const {
    const auto found = FMasks.find(id);
    return found == FMasks.end() ? BuiltInMask(id) : found->second;
}

bool TXc12NumberFormats::Assigned(int id) const {
    return Value(id) != BuiltInMask(id);
}

TXc12DataStyleSheet::TXc12DataStyleSheet() {
    Fonts.Put(0, {.Name = "Calibri",
                  .Family = SwissFamily,
                  .Color = MakeXc12ThemeColor(cscDk1),
                  .Size = 11,
                  .Scheme = efsMinor});
    Fills.Add({efpGray125});
    Styles.push_back({"Normal"});
}

TXc12CellStyle& TXc12DataStyleSheet::AddOrGetStyle(const QString& name) {
    const auto found = std::ranges::find_if(
        Styles, [&](const TXc12CellStyle& style) { return style.Name.compare(name, Qt::CaseInsensitive) == 0; });
    return found == Styles.end() ? Styles.emplace_back(TXc12CellStyle{name}) : *found;
}

int TXc12DataStyleSheet::MakeCommentFont(bool bold) {
    TXc12Font font{.Name = "Tahoma", .Family = SwissFamily, .Color = MakeXc12RGBColor(0), .Size = 8};
    font.Style.Set(xfsBold, bold);
    return Fonts.FindOrAdd(font);
}

TXc12CellFormat TXc12DataStyleSheet::BeginEdit(int xf) const {
    return {NumberFormatOf(xf), FontOf(xf), FillOf(xf), BorderOf(xf), XFs[xf].Alignment, XFs[xf].Protection};
}

int TXc12DataStyleSheet::EndEdit(int xf, const TXc12CellFormat& format) {
    TXc12XF edited = XFs[xf];
    const auto changes = [&](bool differs, TXc12ApplyFormat part) {
        if (differs)
            edited.Apply.Set(part);
        return differs;
    };
    const bool onlyBlanks = !format.NumberFormat.isEmpty() && format.NumberFormat.trimmed().isEmpty();
    if (changes(!onlyBlanks && format.NumberFormat != NumberFormatOf(xf), eafNumberFormat))
        edited.NumFmt = NumFmts.FindOrAddReleasable(format.NumberFormat);
    if (changes(format.Font != FontOf(xf), eafFont))
        edited.Font = Fonts.FindOrAddReleasable(format.Font);
    if (changes(format.Fill != FillOf(xf), eafFill))
        edited.Fill = Fills.FindOrAddReleasable(format.Fill);
    if (changes(format.Border != BorderOf(xf), eafBorder))
        edited.Border = Borders.FindOrAddReleasable(format.Border);
    if (changes(format.Alignment != edited.Alignment, eafAlignment))
        edited.Alignment = format.Alignment;
    if (changes(format.Protection != edited.Protection, eafProtection))
        edited.Protection = format.Protection;
    if (edited == XFs[xf])
        return xf;
    const int index = XFs.FindOrAddReleasable(edited);
    if (index > UINT16_MAX)
        throw EError("The workbook has too many different cell formats.");
    return index;
}

void TXc12DataStyleSheet::ReleaseUnused(const std::vector<bool>& usedXFs) {
    for (int xf = 0; xf < XFs.Count(); ++xf)
        if (!(size_t(xf) < usedXFs.size() && usedXFs[xf]))
            XFs.Release(xf);
    std::vector<bool> usedFonts(Fonts.Count()), usedFills(Fills.Count()), usedBorders(Borders.Count());
    std::set<int> usedMasks;
    const auto mark = [](std::vector<bool>& used, int index) {
        if (size_t(index) < used.size())
            used[index] = true;
    };
    for (const auto* pool : {&XFs, &StyleXFs}) {
        for (const TXc12XF& xf : *pool) {
            mark(usedFonts, xf.Font);
            mark(usedFills, xf.Fill);
            mark(usedBorders, xf.Border);
            if (NumFmts.Releasable().contains(xf.NumFmt))
                usedMasks.insert(xf.NumFmt);
        }
    }
    for (int font = 0; font < Fonts.Count(); ++font)
        if (!usedFonts[font])
            Fonts.Release(font);
    for (const int id : std::set<int>(NumFmts.Releasable()))
        if (!usedMasks.contains(id))
            NumFmts.Release(id);
    for (int fill = 0; fill < Fills.Count(); ++fill)
        if (!usedFills[fill])
            Fills.Release(fill);
    for (int border = 0; border < Borders.Count(); ++border)
        if (!usedBorders[border])
            Borders.Release(border);
    // Another search only once as many new XFs as are left again, so that a large sheet is walked seldom.
    FNextRelease = std::max(1024, 2 * ReleasableCount());
}
