#include "spreadsheet/model/CellAreas.h"

#include "base/Errors.h"
#include "spreadsheet/model/Lookup.h"

#include <QStringList>
#include <algorithm>

namespace {

[[noreturn]] void RefuseToCut() {
    throw EError("Can not change part of a merged cell");
}

} // namespace

std::vector<TXLSCellArea> SplitAreaAround(const TXLSCellArea& area, const TXLSCellArea& hole) {
    std::vector<TXLSCellArea> pieces;
    const int top = std::max(area.Row1, hole.Row1);
    const int bottom = std::min(area.Row2, hole.Row2);
    if (area.Row1 < hole.Row1)
        pieces.push_back({area.Col1, area.Row1, area.Col2, hole.Row1 - 1});
    if (area.Row2 > hole.Row2)
        pieces.push_back({area.Col1, hole.Row2 + 1, area.Col2, area.Row2});
    if (area.Col1 < hole.Col1)
        pieces.push_back({area.Col1, top, hole.Col1 - 1, bottom});
    if (area.Col2 > hole.Col2)
        pieces.push_back({hole.Col2 + 1, top, area.Col2, bottom});
    return pieces;
}

int TBaseCellAreas::CellInAreas(int col, int row) const {
    return IndexWhere(*this, [&](const TXLSCellArea& area) { return area.Contains(col, row); });
}

int TBaseCellAreas::FindArea(const TXLSCellArea& area) const {
    return IndexWhere(*this, [&](const TXLSCellArea& other) { return other == area; });
}

bool TBaseCellAreas::AreaInAreas(const TXLSCellArea& area) const {
    return std::ranges::any_of(*this, [&](const TXLSCellArea& other) { return other.Overlaps(area); });
}

std::vector<TCellAreaHit> TBaseCellAreas::FillAndClipHitList(const TXLSCellArea& window) const {
    std::vector<TCellAreaHit> hits;
    for (size_t i = 0; i < size(); ++i)
        if (const auto overlap = IntersectCellAreas((*this)[i], window))
            hits.push_back({*overlap, int(i)});
    return hits;
}

TXLSCellArea TBaseCellAreas::TotExtent() const {
    TXLSCellArea extent;
    for (const TXLSCellArea& area : *this)
        extent = UnionCellAreas(extent, area);
    return extent;
}

int64_t TBaseCellAreas::CellCount() const {
    int64_t count = 0;
    for (const TXLSCellArea& area : *this)
        count += area.CellCount();
    return count;
}

int TBaseCellAreas::MaxWidth() const {
    return empty() ? 0 : std::ranges::max(*this, {}, &TXLSCellArea::Width).Width();
}

int TBaseCellAreas::MaxHeight() const {
    return empty() ? 0 : std::ranges::max(*this, {}, &TXLSCellArea::Height).Height();
}

void TBaseCellAreas::NormalizeAll() {
    std::ranges::transform(*this, begin(), NormalizeArea);
}

QString TBaseCellAreas::DelimitedText() const {
    QStringList references;
    for (const TXLSCellArea& area : *this)
        references << CellAreaToRefStr(area);
    return references.join(u' ');
}

void TBaseCellAreas::SetDelimitedText(QStringView text, QChar delimiter) {
    clear();
    for (QStringView reference : text.tokenize(delimiter))
        if (const auto area = ParseAreaRef(reference))
            Add(NormalizeArea(*area));
}

void TCellAreas::Copy(const TXLSCellArea& source, int deltaCol, int deltaRow) {
    TCellAreas parts = *this;
    parts.Include(source);
    parts.Move(deltaCol, deltaRow);
    Place(parts);
}

void TCellAreas::Delete(const TXLSCellArea& area) {
    std::vector<TXLSCellArea> pieces;
    for (const TXLSCellArea& other : *this)
        if (other.Overlaps(area))
            std::ranges::copy(SplitAreaAround(other, area), std::back_inserter(pieces));
    std::erase_if(*this, [&](const TXLSCellArea& other) { return other.Overlaps(area); });
    insert(end(), pieces.begin(), pieces.end());
}

void TCellAreas::Include(const TXLSCellArea& area) {
    const auto hits = FillAndClipHitList(area);
    clear();
    for (const TCellAreaHit& hit : hits)
        Add(hit.Area);
}

void TCellAreas::Move(int deltaCol, int deltaRow) {
    for (TXLSCellArea& area : *this)
        area = area.Shifted(deltaCol, deltaRow);
    Include(TXLSCellArea::OfSheet());
}

void TCellAreas::Move(const TXLSCellArea& source, int deltaCol, int deltaRow) {
    TCellAreas parts = *this;
    parts.Include(source);
    parts.Move(deltaCol, deltaRow);
    Delete(source);
    Place(parts);
}

void TCellAreas::Place(const TCellAreas& parts) {
    for (const TXLSCellArea& part : parts) {
        if (!Absorb(part)) {
            Delete(part);
            Add(part);
        }
    }
}

// Grows the first area that forms one rectangle together with the new one.
bool TCellAreas::Absorb(const TXLSCellArea& area) {
    for (TXLSCellArea& other : *this) {
        const bool stacked = other.Col1 == area.Col1 && other.Col2 == area.Col2 && area.Row1 <= other.Row2 + 1 &&
                             other.Row1 <= area.Row2 + 1;
        const bool abreast = other.Row1 == area.Row1 && other.Row2 == area.Row2 && area.Col1 <= other.Col2 + 1 &&
                             other.Col1 <= area.Col2 + 1;
        if (stacked || abreast || other.Contains(area)) {
            other = UnionCellAreas(other, area);
            return true;
        }
    }
    return false;
}

bool TSolidCellAreas::Copy(const TSolidCellAreas& from, const TXLSCellArea& source, int deltaCol, int deltaRow) {
    std::vector<TXLSCellArea> copies;
    for (const TXLSCellArea& area : from) {
        const TXLSCellArea copy = area.Shifted(deltaCol, deltaRow);
        if (!source.Contains(area) || !ValidCellArea(copy) || FindArea(copy) >= 0)
            continue;
        if (AreaInAreas(copy))
            return false;
        copies.push_back(copy);
    }
    insert(end(), copies.begin(), copies.end());
    return true;
}

void TSolidCellAreas::Delete(const TXLSCellArea& area) {
    TSolidCellAreas kept;
    for (const TXLSCellArea& other : *this) {
        const auto pieces = other.Overlaps(area) ? SplitAreaAround(other, area) : std::vector{other};
        if (pieces.size() > 1)
            RefuseToCut();
        kept.insert(kept.end(), pieces.begin(), pieces.end());
    }
    swap(kept);
}

TXLSCellArea TSolidCellAreas::Include(TXLSCellArea area) {
    const auto join = [&](const TXLSCellArea& other) {
        const bool overlaps = other.Overlaps(area);
        if (overlaps)
            area = UnionCellAreas(area, other);
        return overlaps;
    };
    // The grown area may reach others that it did not touch before.
    while (std::erase_if(*this, join) > 0) {
    }
    Add(area);
    return area;
}

void TSolidCellAreas::Move(const TXLSCellArea& source, int deltaCol, int deltaRow) {
    TSolidCellAreas moved;
    for (TXLSCellArea area : *this) {
        if (source.CornerInArea({area.Col1 + 1, area.Row1 + 1, area.Col2 - 1, area.Row2 - 1}))
            RefuseToCut();
        if (area.Overlaps(source)) {
            for (int* col : {&area.Col1, &area.Col2})
                *col += *col >= source.Col1 && *col <= source.Col2 ? deltaCol : 0;
            for (int* row : {&area.Row1, &area.Row2})
                *row += *row >= source.Row1 && *row <= source.Row2 ? deltaRow : 0;
        } else if (source.Shifted(deltaCol, deltaRow).Contains(area)) {
            continue;
        }
        if (const auto clipped = ClipAreaToSheet(area))
            moved.Add(*clipped);
    }
    swap(moved);
}
