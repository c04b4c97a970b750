#include "spreadsheet/model/sheet/Columns.h"

#include "base/Errors.h"
#include "spreadsheet/model/CellRefs.h"

#include <algorithm>

namespace {

void CheckColumns(int col1, int col2) {
    if (col1 < 0 || col1 > col2 || col2 > XLSMaxCol)
        throw EError("Invalid columns");
}

TXc12Column Part(TXc12Column column, int col1, int col2) {
    column.Min = std::max(column.Min, col1);
    column.Max = std::min(column.Max, col2);
    return column;
}

} // namespace

void TXc12Columns::Add(TXc12Column column) {
    column = Part(column, 0, XLSMaxCol);
    if (column.Min > column.Max)
        return;
    if (const TXc12Column* left = Find(column.Min - 1); left && left->EqualProps(column))
        column.Min = left->Min;
    if (const TXc12Column* right = Find(column.Max + 1); right && right->EqualProps(column))
        column.Max = right->Max;
    ClearColumns(column.Min, column.Max);
    if (!column.EqualProps({}))
        FRecords[column.Max] = column;
}

const TXc12Column* TXc12Columns::Find(int col) const {
    const auto found = FRecords.lower_bound(col);
    return found != FRecords.end() && found->second.Min <= col ? &found->second : nullptr;
}

std::vector<TXc12Column> TXc12Columns::CopyHitList(int col1, int col2) const {
    std::vector<TXc12Column> parts;
    for (auto at = FRecords.lower_bound(col1); at != FRecords.end() && at->second.Min <= col2; ++at)
        parts.push_back(Part(at->second, col1, col2));
    return parts;
}

void TXc12Columns::Change(int col1, int col2, const std::function<void(TXc12Column&)>& change) {
    CheckColumns(col1, col2);
    std::vector<TXc12Column> parts;
    int next = col1;
    for (const TXc12Column& part : CopyHitList(col1, col2)) {
        if (part.Min > next)
            parts.push_back({next, part.Min - 1});
        parts.push_back(part);
        next = part.Max + 1;
    }
    if (next <= col2)
        parts.push_back({next, col2});
    std::ranges::for_each(parts, change);
    Paste(parts, 0);
}

void TXc12Columns::ClearColumns(int col1, int col2) {
    CheckColumns(col1, col2);
    for (auto at = FRecords.lower_bound(col1); at != FRecords.end() && at->second.Min <= col2;) {
        const TXc12Column cut = at->second;
        at = FRecords.erase(at);
        if (cut.Min < col1)
            FRecords[col1 - 1] = Part(cut, 0, col1 - 1);
        if (cut.Max > col2)
            FRecords[cut.Max] = Part(cut, col2 + 1, XLSMaxCol);
    }
}

void TXc12Columns::CopyColumns(const TXc12Columns& source, int col1, int col2, int destCol) {
    CheckColumns(col1, col2);
    const auto parts = source.CopyHitList(col1, col2);
    Add({destCol, destCol + col2 - col1});
    Paste(parts, destCol - col1);
}

void TXc12Columns::MoveColumns(int col1, int col2, int destCol) {
    const TXc12Columns before = *this;
    ClearColumns(col1, col2);
    CopyColumns(before, col1, col2, destCol);
}

void TXc12Columns::InsertColumns(int col, int count) {
    MoveColumns(col, XLSMaxCol, col + std::clamp(count, 0, XLSMaxCol + 1));
}

void TXc12Columns::DeleteColumns(int col1, int col2) {
    ClearColumns(col1, col2);
    if (col2 < XLSMaxCol)
        MoveColumns(col2 + 1, XLSMaxCol, col1);
}

void TXc12Columns::Paste(const std::vector<TXc12Column>& columns, int offset) {
    for (TXc12Column column : columns) {
        column.Min += offset;
        column.Max += offset;
        Add(column);
    }
}
