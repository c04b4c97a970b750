#include "richtext/docx/TableReader.h"

#include "richtext/docx/Vocabulary.h"

#include <numeric>

namespace {

using TItems = std::vector<const TDocXMLItem*>;

/// Widths of the type "pct" count fiftieths of a per cent.
constexpr int FullWidth = 5000;

/// Half an inch between two cells is more than any table has.
constexpr int MaxCellSpacing = 720;

/// Rows and cells may lie inside content controls and other wrappers.
TItems Collect(const TDocXMLItem& parent, std::string_view name) {
    TItems items;
    for (const auto& item : parent.Items) {
        if (item->LocalName() == name)
            items.push_back(item.get());
        else if (item->LocalName() != "tbl")
            std::ranges::copy(Collect(*item, name), std::back_inserter(items));
    }
    return items;
}

/// 0 when the element leaves the width open.
int WidthOf(const TDocXMLItem& element, int whole) {
    const int value = std::clamp(NumberOf(element, "w"), 0, MaxLength);
    const std::string_view type = element.Attribute("type").value_or("dxa");
    return type == "pct" ? std::min(value, 2 * FullWidth) * whole / FullWidth : type == "dxa" ? value : 0;
}

class TDocxTableReader {
public:
    TDocxTableReader(const TDocXMLItem& element, TDocxStyles& styles, int availableWidth,
                     const TDocxCellReader& readCell, const TDocxRevisionReader& readRevision)
        : FStyle(styles.Chain(TextOf(element["tblPr"]["tblStyle"]), "table")), FRows(Collect(element, "tr")),
          FReadCell(readCell), FReadRevision(readRevision), FIndentsToBorder(styles.IndentsToTableBorder()) {
        for (const TDocXMLItem* layer : FStyle)
            ApplyTableProperties((*layer)["tblPr"]);
        const TDocXMLItem& change = element["tblPr"]["tblPrChange"];
        std::shared_ptr<const TStoryTable> before;
        if (change) {
            // The properties before the change lie over the table's style as its own do.
            const auto kept = std::tuple(FTable, FBorders, FIndent);
            ApplyTableProperties(change["tblPr"]);
            before = std::make_shared<const TStoryTable>(FTable);
            std::tie(FTable, FBorders, FIndent) = kept;
        }
        ApplyTableProperties(element["tblPr"]);
        FTable.LookChange = PropertyChangeOf(change);
        FTable.LookChange.TableBefore = std::move(before);
        FLook = QByteArray(element["tblPr"]["tblLook"].Attribute("val").value_or("04A0").data()).toInt(nullptr, 16);
        FWidth = WidthOf(element["tblPr"]["tblW"], availableWidth);
        if (FWidth == 0)
            FWidth = availableWidth;
        for (const auto& column : element["tblGrid"].Items)
            FGrid.push_back(std::clamp(NumberOf(*column, "w"), 0, MaxLength));
    }

    TStoryTable Read() {
        for (size_t index = 0; index < FRows.size(); ++index) {
            TTableBorders borders = FBorders;
            ApplyBorders((*FRows[index])["tblPrEx"]["tblBorders"], borders);
            AppendRow(FTable, ReadRow(index), borders);
        }
        return std::move(FTable);
    }

private:
    /// A w:tblPrChange, w:trPrChange, w:tcPrChange or w:cellMerge: who changed the properties and when.
    TPropertyChange PropertyChangeOf(const TDocXMLItem& change) const {
        if (!change)
            return {};
        const TRevisionMark mark = FReadRevision(change, TRevision::Inserted);
        return {true, mark.Author, mark.Time};
    }

    void ApplyTableProperties(const TDocXMLItem& properties) {
        ApplyBorders(properties["tblBorders"], FBorders);
        FIndent = NumberOf(properties["tblInd"], "w", FIndent);
        const TDocXMLItem& margins = properties["tblCellMar"];
        FTable.CellPadding = std::clamp(NumberOf(margins["left"], "w", FTable.CellPadding), 0, MaxLength);
        FTable.CellPaddingAbove = std::clamp(NumberOf(margins["top"], "w", FTable.CellPaddingAbove), 0, MaxLength);
        FTable.CellPaddingBelow = std::clamp(NumberOf(margins["bottom"], "w", FTable.CellPaddingBelow), 0, MaxLength);
        ApplyCellSpacing(properties["tblCellSpacing"]);
        if (const TDocXMLItem& order = properties["bidiVisual"])
            FTable.RightToLeft = IsOn(order);
        if (const TDocXMLItem& alignment = properties["jc"])
            FTable.Alignment = Docx::ValueOf(Docx::Alignments, TextOf(alignment));
    }

    /// Word keeps half the room between two cells, at each side of each; Qt's spacing is the whole of it.
    void ApplyCellSpacing(const TDocXMLItem& spacing) {
        if (spacing && spacing.Attribute("type").value_or("dxa") == "dxa")
            FTable.CellSpacing = 2 * std::clamp(NumberOf(spacing, "w"), 0, MaxCellSpacing);
    }

    int GridWidth(size_t column, size_t span) const {
        if (column + span > FGrid.size())
            return 0;
        return int(
            std::min<int64_t>(std::accumulate(&FGrid[column], FGrid.data() + column + span, int64_t()), MaxLength));
    }

    TStoryRow ReadRow(size_t index) {
        const TDocXMLItem& properties = (*FRows[index])["trPr"];
        // Qt keeps one spacing for a table: that of its first row that has one.
        if (FTable.CellSpacing == 0)
            ApplyCellSpacing(properties["tblCellSpacing"]);
        size_t column = std::max(NumberOf(properties["gridBefore"]), 0);
        const int border = FIndentsToBorder ? FIndent : FIndent - FTable.CellPadding;
        TStoryRow row = {border + (column > 0 ? GridWidth(0, column) : 0), NumberOf(properties["trHeight"]),
                         TextOf(properties["trHeight"], "hRule") == "exact"};
        row.KeepsTogether = IsOn(properties["cantSplit"]);
        row.RepeatsAsHeader = IsOn(properties["tblHeader"]);
        if (const TDocXMLItem& change = properties["del"] ? properties["del"] : properties["ins"])
            row.Revision = FReadRevision(change, properties["del"] ? TRevision::Deleted : TRevision::Inserted);
        if (const TDocXMLItem& change = properties["trPrChange"]) {
            row.LookChange = PropertyChangeOf(change);
            const TDocXMLItem& before = change["trPr"];
            auto was = std::make_shared<TStoryRow>(
                TStoryRow{row.Left, NumberOf(before["trHeight"]), TextOf(before["trHeight"], "hRule") == "exact"});
            was->KeepsTogether = IsOn(before["cantSplit"]);
            was->RepeatsAsHeader = IsOn(before["tblHeader"]);
            row.LookChange.RowBefore = std::move(was);
        }
        const TItems cells = Collect(*FRows[index], "tc");
        for (size_t i = 0; i < cells.size(); ++i) {
            const TDocXMLItem& own = (*cells[i])["tcPr"];
            const size_t span = std::max(NumberOf(own["gridSpan"]), 1);
            int width = GridWidth(column, span);
            column += span;
            if (width == 0)
                width = WidthOf(own["tcW"], FWidth);
            if (width == 0)
                width = FWidth / int(cells.size());
            if (own["hMerge"] && TextOf(own["hMerge"]) != "restart" && !row.Cells.empty()) {
                row.Cells.back().Width = std::min(row.Cells.back().Width + width, MaxLength);
                continue;
            }
            TStoryCell& cell = row.Cells.emplace_back(TStoryCell{width});
            const TStyleLayers layers = LayersOf(index, i, cells.size());
            for (const TDocXMLItem* layer : layers)
                ApplyCellProperties((*layer)["tcPr"], cell);
            ApplyCellProperties(own, cell);
            if (const TDocXMLItem& change = own["cellDel"] ? own["cellDel"] : own["cellIns"])
                cell.Revision = FReadRevision(change, own["cellDel"] ? TRevision::Deleted : TRevision::Inserted);
            if (const TDocXMLItem& change = own["tcPrChange"]) {
                cell.LookChange = PropertyChangeOf(change);
                auto was = std::make_shared<TStoryCell>(TStoryCell{width});
                for (const TDocXMLItem* layer : layers)
                    ApplyCellProperties((*layer)["tcPr"], *was);
                ApplyCellProperties(change["tcPr"], *was);
                cell.LookChange.CellBefore = std::move(was);
            }
            if (const TDocXMLItem& merge = own["cellMerge"]) {
                // Its w:vMerge says what the cell became: "cont" merged with the one above, "rest" split from it.
                const std::string_view became = merge.Attribute("vMerge").value_or("");
                cell.Merge = became == "rest" ? TMergeChange::Split : TMergeChange::Merged;
                cell.MergeChange = PropertyChangeOf(merge);
            }
            cell.Content = FReadCell(*cells[i], layers, width);
        }
        MarkRowContent(row);
        return row;
    }

    /// The table's style, and then those of its conditional parts that the cell lies in.
    TStyleLayers LayersOf(size_t row, size_t column, size_t columnCount) const {
        enum {
            FirstRow = 0x20,
            LastRow = 0x40,
            FirstColumn = 0x80,
            LastColumn = 0x100,
            NoRowBands = 0x200,
            NoColumnBands = 0x400
        };
        const bool isHead = row == 0 && FLook & FirstRow;
        const bool isOddRow = (row + bool(FLook & FirstRow)) % 2 == 0;
        const bool isOddColumn = (column + bool(FLook & FirstColumn)) % 2 == 0;
        const std::pair<std::string_view, bool> parts[] = {
            {isOddColumn ? "band1Vert" : "band2Vert", !(FLook & NoColumnBands)},
            {isOddRow ? "band1Horz" : "band2Horz", !(FLook & NoRowBands) && !isHead},
            {"firstCol", column == 0 && FLook & FirstColumn},
            {"lastCol", column + 1 == columnCount && FLook & LastColumn},
            {"firstRow", isHead},
            {"lastRow", row + 1 == FRows.size() && FLook & LastRow}};
        TStyleLayers layers = FStyle;
        for (const auto& [type, applies] : parts)
            for (const TDocXMLItem* style : FStyle)
                for (const auto& item : style->Items)
                    if (applies && item->Attribute("type") == type)
                        layers.push_back(item.get());
        return layers;
    }

    const TStyleLayers& FStyle;
    TItems FRows;
    const TDocxCellReader& FReadCell;
    const TDocxRevisionReader& FReadRevision;
    bool FIndentsToBorder;
    TStoryTable FTable;
    TTableBorders FBorders;
    std::vector<int> FGrid;
    int FLook = 0; ///< Which conditional parts of the style are in use.
    int FIndent = 0;
    int FWidth = 0;
};

} // namespace

TStoryTable ReadDocxTable(const TDocXMLItem& element, TDocxStyles& styles, int availableWidth,
                          const TDocxCellReader& readCell, const TDocxRevisionReader& readRevision) {
    return TDocxTableReader(element, styles, availableWidth, readCell, readRevision).Read();
}
