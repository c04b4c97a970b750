#include "spreadsheet/formula/evaluation/References.h"

#include "spreadsheet/formula/text/Tokenizer.h"

namespace {

TValue TableRows(const TTableShape& table, int specials, int formulaRow) {
    using namespace TableSpecial;
    TSheetArea area = table.Area;
    const int firstData = area.Row1 + table.HeaderRows;
    const int lastData = area.Row2 - table.TotalsRows;
    if (specials & ThisRow) {
        area.Row1 = area.Row2 = formulaRow;
        return formulaRow >= firstData && formulaRow <= lastData ? TValue(area) : errValue;
    }
    if (!(specials & (All | Headers)))
        area.Row1 = specials == Totals ? lastData + 1 : firstData;
    if (!(specials & (All | Totals)))
        area.Row2 = specials == Headers ? firstData - 1 : lastData;
    return area.Height() > 0 && table.Area.Contains(area) ? TValue(area) : errRef;
}

TValue ResolveLinkedName(const TFormulaBook& book, int link, const QString& name, const TFormulaPlace& place) {
    const QString definition = book.LinkedNameDefinition(link, name);
    TXLSTokenizer tokenizer(QStringView(definition).mid(definition.startsWith(u'=')), {});
    TXLSToken token;
    try {
        tokenizer.Next(token);
    } catch (const EFormulaSyntax&) {
        return errRef;
    }
    token.Ref.Link = link;
    token.Ref.Sheet1 = token.Ref.Sheet2 = book.FindSheet(token.Sheet1, link);
    if (token.Type != TXLSTokenType::Reference || token.Ref.Sheet1 < 0)
        return errRef;
    return ResolveReference(book, token.Ref, place.ForName());
}

} // namespace

TValue ResolveReference(const TFormulaBook& book, const TPtgRef& ref, const TFormulaPlace& place) {
    const int sheet1 = ref.Sheet1 == OwnSheet ? place.Sheet : std::min(ref.Sheet1, ref.Sheet2);
    const int sheet2 = ref.Sheet1 == OwnSheet ? place.Sheet : std::max(ref.Sheet1, ref.Sheet2);
    if (ref.IsLost || !book.HasSheet(sheet1, ref.Link) || !book.HasSheet(sheet2, ref.Link))
        return errRef;
    const auto col = [&](const TPtgCell& c) { return c.AbsCol ? c.Col : (c.Col + place.ColShift) & XLSMaxCol; };
    const auto row = [&](const TPtgCell& c) { return c.AbsRow ? c.Row : (c.Row + place.RowShift) & XLSMaxRow; };
    const auto [col1, col2] = std::minmax({col(ref.First), col(ref.Last)});
    const auto [row1, row2] = std::minmax({row(ref.First), row(ref.Last)});
    TSheetArea area{sheet1, col1, row1, col2, row2, ref.Link};
    if (sheet1 == sheet2)
        return area;
    TSheetAreas areas;
    for (; area.Sheet <= sheet2; ++area.Sheet)
        areas.push_back(area);
    return areas;
}

TValue ResolveTableRef(const TFormulaBook& book, const TPtgTableRef& ref, const TFormulaPlace& place) {
    const std::optional<TTableShape> table =
        ref.Table.isEmpty() ? book.FindTableAt(place.Sheet, place.Col, place.Row) : book.FindTable(ref.Table);
    if (!table)
        return errName;
    const TValue rows = TableRows(*table, ref.Specials, place.Row);
    if (rows.IsError() || ref.FirstColumn.isEmpty())
        return rows;
    const int first = table->FindColumn(ref.FirstColumn);
    const auto [left, right] =
        std::minmax({first, ref.LastColumn.isEmpty() ? first : table->FindColumn(ref.LastColumn)});
    if (left < 0 || right >= rows.Width())
        return errRef;
    return rows.Area().Part(left, 0, right - left + 1, rows.Height());
}

int ResolveName(const TFormulaBook& book, const TPtg& ptg, const TFormulaPlace& place) {
    if (ptg.Id == xptgName)
        return ptg.Index;
    if (ptg.Ref.Link != OwnBook)
        return -1;
    return book.FindName(ptg.Text(), ptg.Ref.Sheet1 == OwnSheet ? place.Sheet : ptg.Ref.Sheet1);
}

TValue ResolveOtherName(const TFormulaBook& book, const TPtg& ptg, const TFormulaPlace& place) {
    if (ptg.Id != xptgNameText || ptg.Text().isEmpty())
        return errName;
    if (ptg.Ref.Link != OwnBook)
        return ResolveLinkedName(book, ptg.Ref.Link, ptg.Text(), place);
    return ResolveTableRef(book, {ptg.Text()}, place);
}

std::optional<TSheetArea> IntersectArea(const TSheetArea& area, const TFormulaPlace& place) {
    const TSheetArea cell =
        area.Part(area.Width() == 1 ? 0 : place.Col - area.Col1, area.Height() == 1 ? 0 : place.Row - area.Row1);
    return area.Contains(cell) ? std::optional(cell) : std::nullopt;
}
