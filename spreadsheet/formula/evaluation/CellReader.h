#pragma once

#include "spreadsheet/formula/FormulaBook.h"

class TRangeCaches;

/// How formulas see cells. This one gives what is stored; a calculation run and a data table have their own.
class TCellReader {
public:
    explicit TCellReader(const TFormulaBook& book) : FBook(book) {}
    virtual ~TCellReader() = default;

    const TFormulaBook& Book() const { return FBook; }

    /// Announces a read. False when some of the cells have yet to be calculated: the reader is then suspended, its
    /// cells read as empty, and whatever the formula yields is thrown away.
    virtual bool Await(const TSheetArea&) { return true; }
    /// The same for cells of which only some may be read. Unlike a read, this never makes a circle.
    virtual void Anticipate(const TSheetArea&) {}
    bool IsSuspended() const { return FSuspended; }

    /// The value of an area's first cell.
    virtual TValue Value(const TSheetArea& cell) { return Await(cell.Part(0, 0)) ? FBook.CellValue(cell) : TValue(); }

    /// Walks the cells that have a value, row by row, until the visitor answers false.
    virtual void Visit(const TSheetArea& area, const TCellVisitor& visitor) {
        if (Await(area))
            FBook.VisitCells(area, visitor);
    }

    /// Where formulas share what they have worked out about a range; null where they cannot.
    virtual TRangeCaches* Caches() { return nullptr; }

protected:
    const TFormulaBook& FBook;
    bool FSuspended = false;
};
