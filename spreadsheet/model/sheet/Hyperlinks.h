#pragma once

#include "spreadsheet/model/CellRefs.h"

#include <vector>

enum class TXLSHyperlinkType : uint8_t { xhltUnknown, xhltURL, xhltFile, xhltUNC, xhltWorkbook };
using enum TXLSHyperlinkType;

/// A link from an area of cells.
struct TXc12Hyperlink {
    TXLSCellArea Ref;
    TXLSHyperlinkType HyperlinkType = xhltUnknown;
    QString Address;
    QString Location; ///< The place inside the target.
    QString Display;
    QString Tooltip;
    QString TargetFrame;
    QString ScreenTip;

    /// Stores the address and tells its type from its form. An absolute path gets "file:///" in front; a relative
    /// one stays as it is until ResolveAgainst.
    void SetAddress(const QString& address);

    /// Turns a relative path into the address of a file in `folder`.
    void ResolveAgainst(const QString& folder);

    /// For an address that is known to lie in the workbook, such as a defined name.
    void SetWorkbookAddress(const QString& address);

    /// The cell that a link inside the workbook leads to, and the sheet that it names, if any.
    std::optional<TXLSCellRef> GetWorkbookTarget() const;
    QString TargetSheetName() const;
};

/// A sheet's links. They follow their cells when those are edited.
class TXc12Hyperlinks : public std::vector<TXc12Hyperlink> {
public:
    TXc12Hyperlink& Add() { return emplace_back(); }

    /// The first link that covers the cell, or null.
    const TXc12Hyperlink* Find(int col, int row) const;
    TXc12Hyperlink* Find(int col, int row);

    void Copy(const TXc12Hyperlinks& from, const TXLSCellArea& source, int deltaCol, int deltaRow);
    void Delete(const TXLSCellArea& area);
    void Move(const TXLSCellArea& source, int deltaCol, int deltaRow);

private:
    std::vector<TXc12Hyperlink> ShiftedParts(const TXLSCellArea& source, int deltaCol, int deltaRow) const;
    void Place(const std::vector<TXc12Hyperlink>& links);
};
