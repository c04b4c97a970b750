#pragma once

#include "spreadsheet/model/CellRefs.h"

#include <vector>

/// The part of a list's area that lies in a rectangle.
struct TCellAreaHit {
    TXLSCellArea Area;
    int Index = 0; ///< Of the whole area in its list.
};

/// The up to four pieces of `area` around `hole`, which must overlap it: above, below, left and right.
std::vector<TXLSCellArea> SplitAreaAround(const TXLSCellArea& area, const TXLSCellArea& hole);

/// A list of rectangles.
class TBaseCellAreas : public std::vector<TXLSCellArea> {
public:
    using vector::vector;

    void Add(const TXLSCellArea& area) { push_back(area); }

    /// The index of the first area that contains the cell, or -1.
    int CellInAreas(int col, int row) const;

    /// The index of the first equal area, or -1.
    int FindArea(const TXLSCellArea& area) const;

    bool AreaInAreas(const TXLSCellArea& area) const;
    std::vector<TCellAreaHit> FillAndClipHitList(const TXLSCellArea& window) const;

    /// The bounding box; not set for an empty list.
    TXLSCellArea TotExtent() const;

    /// Overlaps count twice.
    int64_t CellCount() const;

    // 0 for an empty list.
    int MaxWidth() const;
    int MaxHeight() const;

    void NormalizeAll();

    /// "A1 B2:C3". What is no reference is left out.
    QString DelimitedText() const;
    void SetDelimitedText(QStringView text, QChar delimiter = u' ');
};

/// Rectangles that may overlap, and that are cut when cells are deleted or moved.
class TCellAreas : public TBaseCellAreas {
public:
    using TBaseCellAreas::TBaseCellAreas;

    void Copy(const TXLSCellArea& source, int deltaCol, int deltaRow);
    void Delete(const TXLSCellArea& area);

    /// Keeps only what lies in `area`.
    void Include(const TXLSCellArea& area);

    void Move(int deltaCol, int deltaRow);
    void Move(const TXLSCellArea& source, int deltaCol, int deltaRow);

private:
    void Place(const TCellAreas& parts);
    bool Absorb(const TXLSCellArea& area);
};

/// Rectangles that never overlap and are never cut in pieces. An edit that would do so throws and changes nothing.
class TSolidCellAreas : public TBaseCellAreas {
public:
    using TBaseCellAreas::TBaseCellAreas;

    /// Copies those of a list, which may be this one, that lie in `source`. False, with nothing added, when a copy
    /// would overlap another area.
    bool Copy(const TSolidCellAreas& from, const TXLSCellArea& source, int deltaCol, int deltaRow);

    void Delete(const TXLSCellArea& area);

    /// Adds the area, joined with all that it overlaps, and returns the result.
    TXLSCellArea Include(TXLSCellArea area);

    /// Areas at the destination give way.
    void Move(const TXLSCellArea& source, int deltaCol, int deltaRow);
};

/// A list whose items each cover areas of their own, `Areas()`, and follow the cells when those are edited.
template <typename TItem> class TXLSMoveCopyList : public std::vector<TItem> {
public:
    TItem& Add() { return this->emplace_back(); }

    /// The first item that covers the cell, or null.
    const TItem* Find(int col, int row) const {
        for (const TItem& item : *this)
            if (item.Areas().CellInAreas(col, row) >= 0)
                return &item;
        return nullptr;
    }

    /// Copies of the items that cover part of the area.
    std::vector<TItem> CopyList(const TXLSCellArea& area) const {
        std::vector<TItem> items;
        for (const TItem& item : *this)
            if (item.Areas().AreaInAreas(area))
                items.push_back(item);
        return items;
    }

    /// Appends what the items cover of `source`, shifted.
    void InsertList(std::vector<TItem> items, const TXLSCellArea& source, int deltaCol, int deltaRow) {
        for (TItem& item : items) {
            item.Areas().Include(source);
            item.Areas().Move(deltaCol, deltaRow);
            this->push_back(std::move(item));
        }
    }

    void CopyLocal(const TXLSCellArea& source, int deltaCol, int deltaRow) {
        for (TItem& item : *this)
            item.Areas().Copy(source, deltaCol, deltaRow);
    }

    void DeleteLocal(const TXLSCellArea& area) {
        for (TItem& item : *this)
            item.Areas().Delete(area);
    }

    void MoveLocal(const TXLSCellArea& source, int deltaCol, int deltaRow) {
        for (TItem& item : *this)
            item.Areas().Move(source, deltaCol, deltaRow);
    }
};
