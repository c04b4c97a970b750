#include "spreadsheet/formula/FormulaBook.h"

#include "spreadsheet/formula/PivotTableParts.h"
#include "spreadsheet/model/Lookup.h"
#include "spreadsheet/model/Manager.h"
#include "spreadsheet/model/masks/ExcelMask.h"

namespace {

TValue ValueOf(const TXLSCellMMU& cells, const TXLSCellItem& cell) {
    if (cell.IsNumber())
        return cell.Float();
    if (cell.CellType() != xctString)
        return TValue::From(cells.GetValue(cell));
    // A text held as UTF-16 is lent, not copied.
    return cells.GetString(cell).visit([](auto text) {
        if constexpr (std::is_same_v<decltype(text), QStringView>)
            return QString::fromRawData(text.data(), text.size());
        else
            return text.toString();
    });
}

const TXc12XExternalBook* LinkedBook(const TXc12Manager& manager, int link) {
    return size_t(link) < manager.XLinks.size() ? &manager.XLinks[link].ExternalBook : nullptr;
}

const TXc12DataWorksheet* SheetOf(const TXc12Manager& manager, const TSheetArea& area) {
    return area.Link == OwnBook && manager.Worksheets.Has(area.Sheet) ? &manager.Worksheets[area.Sheet] : nullptr;
}

void VisitLinkedCells(const TXc12XSheetData& sheet, const TSheetArea& area, const TCellVisitor& visitor) {
    for (auto cell = sheet.Cells.lower_bound({area.Row1, area.Col1}); cell != sheet.Cells.end(); ++cell) {
        const auto [row, col] = cell->first;
        const TValue value = area.Rectangle().Contains(col, row) ? TValue::From(cell->second) : TValue();
        if (row > area.Row2 || (!value.IsEmpty() && !visitor(col, row, value)))
            return;
    }
}

std::optional<TTableShape> ShapeOf(const TXc12Manager& manager, int sheet, int index) {
    const TXc12Table& table = manager.Worksheets[sheet].Tables[index];
    if (!ValidCellArea(table.Ref))
        return std::nullopt;
    const TSheetArea area = TSheetArea::Of(sheet, NormalizeArea(table.Ref));
    return TTableShape{area, std::clamp(table.HeaderRowCount, 0, area.Height()),
                       std::clamp(table.TotalsRowCount, 0, area.Height()), &table};
}

std::optional<TFormulaCell> FormulaOf(const TXc12DataWorksheet& sheet, int row, const TXLSCellItem& cell) {
    const std::optional<TXLSCellFormula> formula = sheet.Cells.GetFormula(cell);
    if (!formula || formula->IsChild() || !formula->IsCompiled())
        return std::nullopt;
    // The copies of the result share the bytes of its tokens.
    TFormulaCell result{TSheetArea::OfCell(sheet.Index(), cell.Col(), row), formula->FormulaType != xcftNormal,
                        AsBytes(formula->Ptgs), formula->Ptgs, formula->Spills};
    if (result.IsArray && ValidCellArea(formula->TargetRef) && formula->TargetRef.Contains(cell.Col(), row)) {
        result.Cells.Col2 = formula->TargetRef.Col2;
        result.Cells.Row2 = formula->TargetRef.Row2;
    }
    return result;
}

} // namespace

int TTableShape::FindColumn(QStringView name) const {
    return IndexWhere(Table->TableColumns, [&](const TXc12TableColumn& column) { return SameText(column.Name, name); });
}

TFormulaBook::TFormulaBook(TXc12Manager& manager)
    : FManager(manager), FConventions{manager.Locale, TSerialCalendar(manager.Date1904())} {}

QString TFormulaBook::FilenameAsXLS() const {
    return FManager.FilenameAsXLS();
}

QString TFormulaBook::Filename() const {
    return FManager.Filename;
}

bool TFormulaBook::CalculatesManually() const {
    return FManager.Workbook.CalcPr.CalcMode == cmManual;
}

TXLSCellRef TFormulaBook::ShownOrigin(int sheet) const {
    if (!FManager.Worksheets.Has(sheet) || FManager.Worksheets[sheet].SheetViews.empty())
        return {};
    const TXLSCellArea& cell = FManager.Worksheets[sheet].SheetViews.front().TopLeftCell;
    return ValidCellRef(cell.Col1, cell.Row1) ? TXLSCellRef{cell.Col1, cell.Row1} : TXLSCellRef();
}

struct TFormulaBook::TParsedMask {
    QString Text;
    bool Date1904 = false;
    /// None where the text is no mask.
    std::optional<TExcelMask> Mask;
};

bool TFormulaBook::Iterates() const {
    return FManager.Workbook.CalcPr.Iterate;
}

TValue TFormulaBook::Format(const TValue& value, const QString& mask) const {
    if (!FLastMask || FLastMask->Text != mask || FLastMask->Date1904 != FManager.Date1904()) {
        auto parsed = std::make_shared<TParsedMask>(mask, FManager.Date1904());
        try {
            parsed->Mask.emplace(mask, FManager.Locale, parsed->Date1904);
        } catch (const EFormatError&) {
        }
        FLastMask = std::move(parsed);
    }
    if (!FLastMask->Mask)
        return errValue;
    try {
        const TExcelMask& parsed = *FLastMask->Mask;
        const TMaskedText shown =
            value.IsNumber() ? parsed.FormatNumber(value.Number()) : parsed.FormatText(value.Text());
        return shown.Unshowable ? TValue(errValue) : shown.Text;
    } catch (const EFormatError&) {
        return errValue;
    }
}

std::vector<std::shared_ptr<const TPivotTableData>> TFormulaBook::PivotTables(int sheet) const {
    std::vector<std::shared_ptr<const TPivotTableData>> tables;
    if (!FManager.Worksheets.Has(sheet))
        return tables;
    const std::vector<TXLSPivotCacheDefinition>& caches = FManager.Workbook.PivotCaches;
    for (const TXLSPivotTable& table : FManager.Worksheets[sheet].PivotTables) {
        if (table.Data) {
            tables.push_back(table.Data);
            continue;
        }
        if (table.Cache < 0 || size_t(table.Cache) >= caches.size())
            continue;
        const TXLSPivotCacheDefinition& cache = caches[size_t(table.Cache)];
        try {
            tables.push_back(std::make_shared<const TPivotTableData>(ReadPivotTableParts(
                table.Part.Data.Read(), cache.Part.Data.Read(), cache.Records.Data.Read(), FConventions.Calendar)));
        } catch (const EFormatError&) {
            // A part that is damaged leaves its table out.
        }
    }
    return tables;
}

bool TFormulaBook::HasSheet(int sheet, int link) const {
    if (link == OwnBook)
        return FManager.Worksheets.Has(sheet);
    const TXc12XExternalBook* book = LinkedBook(FManager, link);
    return book && sheet >= 0 && sheet < book->SheetNames.size();
}

QString TFormulaBook::SheetName(int sheet, int link) const {
    if (!HasSheet(sheet, link))
        return {};
    return link == OwnBook ? FManager.Worksheets[sheet].Name : LinkedBook(FManager, link)->SheetNames[sheet];
}

int TFormulaBook::FindSheet(QStringView name, int link) const {
    const TXc12XExternalBook* book = LinkedBook(FManager, link);
    return link == OwnBook ? FManager.Worksheets.Find(name) : book ? book->FindSheetName(name) : -1;
}

int TFormulaBook::LinkCount() const {
    return int(FManager.XLinks.size());
}

QString TFormulaBook::LinkFileName(int link) const {
    const TXc12XExternalBook* book = LinkedBook(FManager, link);
    return book ? ShownBookName(book->Filename) : QString();
}

int TFormulaBook::FindLink(QStringView fileName) const {
    return FManager.XLinks.FindBook(fileName);
}

QString TFormulaBook::LinkedNameDefinition(int link, QStringView name) const {
    const TXc12XExternalBook* book = LinkedBook(FManager, link);
    const auto isMeant = [&](const TXc12XDefinedName& known) { return SameText(known.Name, name); };
    const int index = book ? IndexWhere(book->DefinedNames, isMeant) : -1;
    return index < 0 ? QString() : book->DefinedNames[index].RefersTo;
}

int TFormulaBook::FindName(QStringView text, int sheet) const {
    return FManager.Workbook.DefinedNames.FindId(text, sheet);
}

std::optional<TNameDefinition> TFormulaBook::Name(int index) const {
    const TXc12DefinedNames& names = FManager.Workbook.DefinedNames;
    if (!names.Has(index) || names[index].Deleted)
        return std::nullopt;
    return TNameDefinition{names[index].Name, std::max(names[index].LocalSheetId, OwnSheet),
                           AsBytes(names[index].Ptgs)};
}

std::optional<TTableShape> TFormulaBook::FindTable(QStringView name) const {
    const std::optional<TXc12TablePlace> place = FManager.FindTable(name);
    return place ? ShapeOf(FManager, place->SheetIndex, place->Index) : std::nullopt;
}

std::optional<TTableShape> TFormulaBook::FindTableAt(int sheet, int col, int row) const {
    const int index = HasSheet(sheet) ? FManager.Worksheets[sheet].Tables.Find(col, row) : -1;
    return index < 0 ? std::nullopt : ShapeOf(FManager, sheet, index);
}

TValue TFormulaBook::CellValue(const TSheetArea& cell) const {
    if (const TXc12DataWorksheet* sheet = SheetOf(FManager, cell)) {
        const auto item = sheet->Cells.FindCell(cell.Col1, cell.Row1);
        return item ? ValueOf(sheet->Cells, *item) : TValue();
    }
    const TXLSCellValue* value = FManager.XLinks.GetValue(cell.Link, cell.Sheet, cell.Col1, cell.Row1);
    return value ? TValue::From(*value) : TValue();
}

void TFormulaBook::VisitCells(const TSheetArea& area, const TCellVisitor& visitor) const {
    if (const TXc12DataWorksheet* sheet = SheetOf(FManager, area)) {
        sheet->Cells.ForEachCell(area.Rectangle(), [&](int row, const TXLSCellItem& cell) {
            return cell.CellType() == xctBlank || visitor(cell.Col(), row, ValueOf(sheet->Cells, cell));
        });
    } else if (const TXc12XExternalBook* book = LinkedBook(FManager, area.Link)) {
        if (const TXc12XSheetData* linked = book->FindSheet(area.Sheet))
            VisitLinkedCells(*linked, area, visitor);
    }
}

bool TFormulaBook::IsRowHidden(const TSheetArea& cell) const {
    const TXc12DataWorksheet* sheet = SheetOf(FManager, cell);
    const auto header = sheet ? sheet->Cells.FindRow(cell.Row1) : std::nullopt;
    return header && header->Options.Has(xroHidden);
}

// A cell without a style of its own takes that of its row, or else that of its column.
std::optional<TCellFormatting> TFormulaBook::CellFormatting(const TSheetArea& cell) const {
    // The padding of a column is five pixels where a digit is seven wide.
    constexpr double Padding = 5.0 / 7;
    constexpr double LargestWidth = 255;
    const TXc12DataWorksheet* sheet = SheetOf(FManager, cell);
    if (!sheet)
        return std::nullopt;
    const auto item = sheet->Cells.FindCell(cell.Col1, cell.Row1);
    const auto header = item ? std::nullopt : sheet->Cells.FindRow(cell.Row1);
    const TXc12Column* column = sheet->Columns.Find(cell.Col1);
    const int style = item ? item->Style() : header && header->Style != 0 ? header->Style : column ? column->Style : 0;
    const TXc12DataStyleSheet& styles = FManager.StyleSheet;
    const TXc12SheetFormatPr& format = sheet->SheetFormatPr;
    const double defaultWidth = format.DefaultColWidth > 0 ? format.DefaultColWidth : format.BaseColWidth + 1.140625;
    const double width = column && column->Width >= 0 ? column->Width : defaultWidth;
    const TXc12XF& xf = styles.XFs[style];
    return TCellFormatting{styles.NumberFormatOf(style), xf.Alignment.HorizAlignment, xf.Protection.Has(cpLocked),
                           std::clamp(width - Padding, 0.0, LargestWidth)};
}

bool TFormulaBook::IsRowFiltered(const TSheetArea& cell) const {
    const auto decides = [&](const TXc12AutoFilter& filter) {
        return !filter.FilterColumns.empty() && cell.Row1 > filter.Ref.Row1 && cell.Row1 <= filter.Ref.Row2;
    };
    const TXc12DataWorksheet* sheet = SheetOf(FManager, cell);
    return sheet &&
           (decides(sheet->Autofilter) || std::ranges::any_of(sheet->Tables, decides, &TXc12Table::AutoFilter));
}

std::optional<TFormulaCell> TFormulaBook::Formula(const TSheetArea& cell) const {
    const TXc12DataWorksheet* sheet = SheetOf(FManager, cell);
    const auto item = sheet ? sheet->Cells.FindCell(cell.Col1, cell.Row1) : std::nullopt;
    return item ? FormulaOf(*sheet, cell.Row1, *item) : std::nullopt;
}

std::optional<TFormulaCell> TFormulaBook::FormulaFilling(const TSheetArea& cell) const {
    const TXc12DataWorksheet* sheet = SheetOf(FManager, cell);
    const std::optional<TXLSCellItem> item = sheet ? sheet->Cells.FindCell(cell.Col1, cell.Row1) : std::nullopt;
    const std::optional<TXLSCellFormula> formula = item ? sheet->Cells.GetFormula(*item) : std::nullopt;
    if (!formula || !formula->IsChild())
        return Formula(cell);
    const std::optional<TFormulaCell> owner =
        Formula(TSheetArea::OfCell(cell.Sheet, formula->Parent.Col, formula->Parent.Row));
    return owner && owner->IsArray && owner->Cells.Rectangle().Contains(cell.Col1, cell.Row1) ? owner : std::nullopt;
}

bool TFormulaBook::IsFilledBesides(const TSheetArea& cell, const TSheetArea& formula) const {
    const TXc12DataWorksheet* sheet = SheetOf(FManager, cell);
    const std::optional<TXLSCellItem> item = sheet ? sheet->Cells.FindCell(cell.Col1, cell.Row1) : std::nullopt;
    if (!item || item->CellType() == xctBlank)
        return false;
    const std::optional<TXLSCellFormula> child = sheet->Cells.GetFormula(*item);
    return !child || !child->IsChild() || child->Parent != TXLSCellRef{formula.Col1, formula.Row1};
}

void TFormulaBook::VisitFormulas(const std::function<void(const TFormulaCell&)>& visitor) const {
    for (int index = 0; index < FManager.Worksheets.Count(); ++index) {
        const TXc12DataWorksheet& sheet = FManager.Worksheets[index];
        sheet.Cells.ForEachCell(TXLSCellArea::OfSheet(), [&](int row, const TXLSCellItem& cell) {
            if (const std::optional<TFormulaCell> formula = FormulaOf(sheet, row, cell))
                visitor(*formula);
        });
    }
}

void TFormulaBook::StoreResult(const TSheetArea& cells, const TValue& value, int col, int row) {
    TXLSCellMMU& store = FManager.Worksheets[cells.Sheet].Cells;
    col += cells.Col1;
    row += cells.Row1;
    const auto cell = store.FindCell(col, row);
    if (cell && cell->IsFormula())
        return store.AddFormulaVal(col, row, value.ToCellValue());
    // Files hold the other cells of an array formula as plain values, or not at all.
    store.StoreFormula(col, row, cell ? cell->Style() : 0,
                       {.FormulaType = xcftArrayChild, .Parent = {cells.Col1, cells.Row1}}, value.ToCellValue());
}

bool TFormulaBook::IsFreeForSpill(const TSheetArea& area, const TSheetArea& anchor) const {
    const TXc12DataWorksheet* sheet = SheetOf(FManager, area);
    if (!sheet)
        return false;
    const TXLSCellRef owner{anchor.Col1, anchor.Row1};
    const bool isFree = sheet->Cells.ForEachCell(area.Rectangle(), [&](int row, const TXLSCellItem& cell) {
        if (TXLSCellRef{cell.Col(), row} == owner || cell.CellType() == xctBlank)
            return true;
        const std::optional<TXLSCellFormula> formula = sheet->Cells.GetFormula(cell);
        return formula && formula->IsChild() && formula->Parent == owner;
    });
    if (!isFree || area.IsCell())
        return isFree;
    const auto covers = [&](const TXLSCellArea& other) {
        return ValidCellArea(other) && NormalizeArea(other).Overlaps(area.Rectangle());
    };
    return std::ranges::none_of(sheet->MergedCells, covers) &&
           std::ranges::none_of(sheet->Tables, covers, &TXc12Table::Ref);
}

void TFormulaBook::PlaceSpill(const TSheetArea& anchor, const TSheetArea& area, const TSheetArea& kept) {
    TXLSCellMMU& store = FManager.Worksheets[anchor.Sheet].Cells;
    const auto findFormula = [&] {
        const auto cell = store.FindCell(anchor.Col1, anchor.Row1);
        return cell ? store.GetFormula(*cell) : std::nullopt;
    };
    const std::optional<TXLSCellFormula> formula = findFormula();
    if (!formula)
        return;
    const TXLSCellRef owner{anchor.Col1, anchor.Row1};
    std::vector<TXLSCellRef> left;
    const TXLSCellArea before =
        ValidCellArea(formula->TargetRef) ? formula->TargetRef : TXLSCellArea::OfCell(owner.Col, owner.Row);
    store.ForEachCell(before, [&](int row, const TXLSCellItem& cell) {
        const std::optional<TXLSCellFormula> child = store.GetFormula(cell);
        if (child && child->IsChild() && child->Parent == owner && !kept.Rectangle().Contains(cell.Col(), row))
            left.push_back({cell.Col(), row});
    });
    for (const TXLSCellRef& cell : left)
        store.ClearCell(cell.Col, cell.Row);
    if (std::optional<TXLSCellFormula> moved = findFormula()) {
        moved->TargetRef = area.Rectangle();
        store.SetFormula(owner.Col, owner.Row, *moved);
    }
}
