#include "spreadsheet/engine/Workbook.h"

#include "spreadsheet/biff/BIFF5.h"
#include "spreadsheet/engine/Fonts.h"
#include "spreadsheet/formula/tokens/ReferenceAdjusting.h"

namespace {

constexpr int MostTakenSheetNames = 1000;

/// A cache that nothing uses any more is emptied. It keeps its place, since pivot tables know the others by position.
void ReleasePivotCache(TXc12DataWorkbook& workbook, int index) {
    if (size_t(index) < workbook.PivotCaches.size() && --workbook.PivotCaches[index].UsageCount == 0)
        workbook.PivotCaches[index] = {};
}

} // namespace

void TXLSWorkbook::SetPixelsPerInch(int pixels) {
    FPixelsPerInch = std::max(pixels, 1);
    FStdFontWidth = 0;
}

int TXLSWorkbook::StdFontWidth() {
    if (FStdFontWidth == 0 || FMeasuredFont != Font()) {
        FMeasuredFont = Font();
        FStdFontWidth = DigitWidth(Font(), FPixelsPerInch);
    }
    return FStdFontWidth;
}

TXLSWorksheet* TXLSWorkbook::SheetByName(QStringView name) {
    const int index = FManager.Worksheets.Find(name);
    return index < 0 ? nullptr : &(*this)[index];
}

TXLSWorksheet& TXLSWorkbook::Add() {
    return InsertSheet(Count());
}

void TXLSWorkbook::Insert(int index, int count) {
    if (index < 0 || count < 1)
        return;
    index = std::min(index, Count());
    AdjustSheetIndexes(index, count);
    for (int i = 0; i < count; ++i)
        InsertSheet(index + i);
    FFormulas.CompileNames();
}

void TXLSWorkbook::Delete(int index, int count) {
    if (index < 0 || index >= Count() || count < 1)
        return;
    count = std::min(count, Count() - index);
    AdjustSheetIndexes(index, -count);
    for (int i = 0; i < count; ++i)
        DeleteSheet(index);
    FFormulas.CompileNames();
}

int TXLSWorkbook::SelectedTab() {
    const auto visible = [&](int index) {
        return FManager.Worksheets.Has(index) && FManager.Worksheets[index].State == x12vVisible;
    };
    if (const int active = FManager.Workbook.View().ActiveTab; visible(active))
        return active;
    for (int index = 0; index < Count(); ++index)
        if (visible(index))
            return index;
    return 0;
}

void TXLSWorkbook::CompileRule(TXc12CfRule& rule, int sheet) {
    for (int slot = 0; slot < TXc12CfRule::FormulaMaxCount; ++slot)
        if (rule.Ptgs[slot].isEmpty() && !rule.Formulas[slot].isEmpty())
            rule.Ptgs[slot] = FFormulas.EncodeFormula(rule.Formulas[slot], sheet);
    for (TXc12Cfvo* cfvo : rule.Thresholds())
        if (cfvo->Ptgs.isEmpty() && !cfvo->Val.isEmpty())
            cfvo->Ptgs = FFormulas.EncodeFormula(cfvo->Val, sheet);
}

void TXLSWorkbook::Calculate() {
    for (const auto& sheet : FItems)
        sheet->TakeChangedCells();
    FFormulas.ForgetDependencies();
    FFormulas.Calculate();
}

void TXLSWorkbook::CalculateChanges() {
    for (const auto& sheet : FItems)
        if (const auto cells = sheet->TakeChangedCells(); !cells.empty())
            FFormulas.CellsChanged(sheet->Index(), cells);
}

void TXLSWorkbook::AdjustFormulas(const std::function<void(std::span<uint8_t> ptgs, int sheet)>& adjust) {
    CompileFormulas();
    FFormulas.ForgetDependencies();
    const auto rewrite = [&](QByteArray& ptgs, int sheet) {
        const QByteArray before = ptgs;
        try {
            adjust(WritableTokens(ptgs), sheet);
        } catch (const EFormatError&) {
            ptgs = before; // Damaged tokens mean nothing wherever they stand.
        }
        return ptgs != before;
    };
    for (const auto& sheet : FItems) {
        TXLSCellMMU& cells = sheet->MMUCells();
        cells.ForEachCell(TXLSCellArea::OfSheet(), [&](int row, const TXLSCellItem& cell) {
            std::optional<TXLSCellFormula> formula = cells.GetFormula(cell);
            if (formula && rewrite(formula->Ptgs, sheet->Index())) {
                cells.SetFormula(cell.Col(), row, *formula);
                sheet->NoteChange(cell.Col(), row);
            }
        });
        for (TXc12ConditionalFormatting& format : sheet->Xc12Sheet().ConditionalFormatting) {
            for (TXc12CfRule& rule : format.CfRules) {
                CompileRule(rule, sheet->Index());
                for (QByteArray& ptgs : rule.Ptgs)
                    rewrite(ptgs, sheet->Index());
                for (TXc12Cfvo* cfvo : rule.Thresholds())
                    rewrite(cfvo->Ptgs, sheet->Index());
            }
        }
    }
    for (TXc12DefinedName& name : FManager.Workbook.DefinedNames)
        rewrite(name.Ptgs, name.LocalSheetId);
    FFormulas.CompileNames();
}

void TXLSWorkbook::ReleaseUnusedStyles() {
    TXc12DataStyleSheet& styles = FManager.StyleSheet;
    if (!styles.WantsRelease())
        return;
    std::vector<bool> used = FManager.UsedXFs();
    const auto use = [&](int xf) {
        if (size_t(xf) < used.size())
            used[xf] = true;
    };
    if (DefaultFormat)
        use(*DefaultFormat);
    for (const TXLSDefaultFormat& format : FCmdFormat.Defaults)
        use(format.XF);
    styles.ReleaseUnused(used);
}

void TXLSWorkbook::ClearCells() {
    for (const auto& sheet : FItems)
        FCmdFormat.ForgetSheet(*sheet);
    FCmdFormat.Clear();
    FCmdFormat.Defaults.clear();
    FItems.clear();
    FBIFF.reset();
    FFormulas.ForgetDependencies();
    FTexts.Clear();
    FManager.Clear();
    DefaultFormat.reset();
}

void TXLSWorkbook::AfterRead() {
    while (Count() < FManager.Worksheets.Count())
        FItems.push_back(std::make_unique<TXLSWorksheet>(*this, FManager.Worksheets[Count()]));
    FFormulas.CompileNames();
}

TXLSWorksheet& TXLSWorkbook::InsertSheet(int index) {
    const QString name = UniqueSheetName();
    TXc12DataWorksheet& sheet = FManager.Worksheets.Insert(index);
    sheet.Name = name;
    if (FBIFF)
        FBIFF->InsertSheet(index, name);
    return **FItems.insert(FItems.begin() + index, std::make_unique<TXLSWorksheet>(*this, sheet));
}

void TXLSWorkbook::DeleteSheet(int index) {
    for (const TXLSPivotTable& table : FManager.Worksheets[index].PivotTables)
        ReleasePivotCache(FManager.Workbook, table.Cache);
    FCmdFormat.ForgetSheet(*FItems[index]);
    FItems.erase(FItems.begin() + index);
    FManager.Worksheets.Delete(index);
    if (FBIFF)
        FBIFF->DeleteSheet(index);
}

QString TXLSWorkbook::UniqueSheetName() const {
    const QString stem = DefaultName.isEmpty() ? QStringLiteral("Sheet") : DefaultName;
    for (int skipped = 0; skipped <= MostTakenSheetNames; ++skipped)
        if (const QString name = stem + QString::number(Count() + 1 + skipped); FManager.Worksheets.Find(name) < 0)
            return name;
    throw EError("Can not create unique worksheet name");
}

void TXLSWorkbook::AdjustSheetIndexes(int index, int count) {
    AdjustFormulas([&](std::span<uint8_t> ptgs, int) { AdjustSheetIndex(ptgs, count, index); });
    TXc12DefinedNames& names = FManager.Workbook.DefinedNames;
    std::vector<std::tuple<int, QString, int>> moved;
    for (int i = 0; i < names.Count(); ++i) {
        const int sheet = names[i].LocalSheetId;
        if (sheet >= index && sheet < index - count)
            names.Delete(i);
        else if (sheet >= index)
            moved.emplace_back(i, names[i].Name, sheet + count);
    }
    // In the order that never makes two equal names meet on one sheet.
    std::ranges::sort(moved, {}, [&](const auto& entry) { return count > 0 ? -get<2>(entry) : get<2>(entry); });
    for (const auto& [i, name, sheet] : moved)
        names.Rename(i, name, sheet);
}
