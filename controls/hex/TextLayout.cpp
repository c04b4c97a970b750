#include "controls/hex/TextLayout.h"

namespace {

constexpr int TabSize = 4;

// A line is broken at the start of a block when the block before holds no line break.
constexpr uint64_t BlockSize = 8 * 1024;

// The East Asian wide characters and the pictographs.
constexpr std::pair<char32_t, char32_t> WideRanges[] = {
    {0x1100, 0x115F}, {0x2E80, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x1F300, 0x1FAFF}, {0x20000, 0x3FFFD},
};

bool IsLineBreak(char32_t code) {
    return code == U'\n' || code == U'\r';
}

int WidthAt(char32_t code, int column) {
    constexpr char32_t firstCombining = 0x300;
    if (code == U'\t')
        return TabSize - column % TabSize;
    if (code < firstCombining)
        return IsLineBreak(code) ? 0 : 1;
    if (column > 0 && QChar::category(code) == QChar::Mark_NonSpacing)
        return 0;
    const auto covers = [code](const auto& range) { return code >= range.first && code <= range.second; };
    return std::ranges::any_of(WideRanges, covers) ? 2 : 1;
}

QString Appearance(char32_t code, int width) {
    if (code == U'\t' || code == 0)
        return QString(width, u' ');
    return QChar::isPrint(code) ? QString::fromUcs4(&code, 1) : QStringLiteral(".");
}

} // namespace

void TTextLayout::SetColumns(int columns) {
    FColumns = std::max(columns, TabSize);
}

bool TTextLayout::EndsLine(uint64_t offset) const {
    const char32_t unit = FFile.UnitAt(offset);
    return unit == U'\n' || (unit == U'\r' && FFile.UnitAt(offset + FFile.UnitSize()) != U'\n');
}

std::optional<uint64_t> TTextLayout::LastLineStart(TByteRange range) const {
    for (uint64_t end = range.End; end > range.Start; end -= FFile.UnitSize()) {
        if (EndsLine(end - FFile.UnitSize()))
            return end;
    }
    return std::nullopt;
}

bool TTextLayout::IsForcedBreak(uint64_t previous, uint64_t offset) const {
    const uint64_t block = offset - offset % BlockSize;
    return previous < block && !LastLineStart({block - BlockSize, block});
}

uint64_t TTextLayout::LineStart(uint64_t offset) const {
    offset = FFile.CharStart(offset);
    const uint64_t block = offset - offset % BlockSize;
    if (const auto start = LastLineStart({block - std::min(block, BlockSize), offset}))
        return *start;
    if (block == 0)
        return FFile.TextStart();
    const uint64_t straddling = FFile.CharStart(block);
    return straddling == block ? block : straddling + FFile.CharAt(straddling).Size;
}

uint64_t TTextLayout::RowStart(uint64_t offset) const {
    uint64_t start = LineStart(offset);
    for (uint64_t end = RowEnd(start); end <= offset && end < FFile.Size(); end = RowEnd(start))
        start = end;
    return start;
}

uint64_t TTextLayout::RowEnd(uint64_t start) const {
    // A character may carry any number of marks, so the columns alone do not bound a row.
    const uint64_t limit = std::min(FFile.Size(), start + BlockSize);
    uint64_t afterLastBlank = 0;
    uint64_t offset = start;
    for (int column = 0; offset < limit;) {
        const auto [code, size] = FFile.CharAt(offset);
        const bool isBlank = code == U' ' || code == U'\t';
        column += WidthAt(code, column);
        // One blank may hang over the edge.
        if (column > FColumns + (isBlank || IsLineBreak(code) ? 1 : 0))
            return afterLastBlank ? afterLastBlank : offset;
        const uint64_t previous = std::exchange(offset, offset + size);
        if ((IsLineBreak(code) && EndsLine(previous)) || IsForcedBreak(previous, offset))
            break;
        if (isBlank)
            afterLastBlank = offset;
    }
    return std::min(offset, FFile.Size());
}

TRow TTextLayout::ReadRow(uint64_t start) const {
    TRow row{{start, RowEnd(start)}};
    int column = 0;
    for (uint64_t offset = start; offset < row.Bytes.End;) {
        const auto [code, size] = FFile.CharAt(offset);
        if (IsLineBreak(code))
            break;
        const int width = WidthAt(code, column);
        if (width > 0)
            row.Cells.push_back({{offset}, column, width});
        offset += size;
        column += width;
        row.Cells.back().Bytes.End = std::min(offset, row.Bytes.End);
        row.Cells.back().Text += Appearance(code, width);
    }
    return row;
}

TByteRange TTextLayout::LineAt(uint64_t offset) const {
    TByteRange line{LineStart(offset), RowEnd(RowStart(offset))};
    while (line.End < FFile.Size() && LineStart(line.End) == line.Start)
        line.End = RowEnd(line.End);
    return line;
}
