#include "image/codecs/coding/BitStreams.h"
#include "image/codecs/coding/Ccitt.h"
#include "image/codecs/coding/CcittCodes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

using namespace Ccitt;

namespace {

/// What the next bits mean, and how many of them say so. A length of 0 marks bits that are no code.
struct TMeaning {
    int16_t Value = 0;
    int16_t Length = 0;
};

template <int Bits> struct TLookup {
    std::array<TMeaning, 1 << Bits> Entries;

    constexpr void Add(TCode code, int value) {
        const int spare = Bits - code.Length;
        std::fill_n(&Entries[code.Bits << spare], 1 << spare, TMeaning{int16_t(value), int16_t(code.Length)});
    }

    TMeaning Read(THighFirstReader& in) const {
        const TMeaning meaning = Entries[in.Peek(Bits)];
        in.Skip(meaning.Length);
        return meaning;
    }
};

constexpr auto MakeRunLookup(bool black) {
    TLookup<13> lookup;
    for (int index = 0; index < RunCodeCount; ++index)
        lookup.Add(RunCode(black, index), RunOfIndex(index));
    return lookup;
}

constexpr std::array RunLookups = {MakeRunLookup(false), MakeRunLookup(true)};

/// The modes that are not a vertical distance.
enum TMode { PassMode = MaxVertical + 1, HorizontalMode, UncompressedMode };

constexpr auto ModeLookup = [] {
    TLookup<Uncompressed.Length> lookup;
    for (int distance = -MaxVertical; distance <= MaxVertical; ++distance)
        lookup.Add(VerticalCodes[distance + MaxVertical], distance);
    lookup.Add(Pass, PassMode);
    lookup.Add(Horizontal, HorizontalMode);
    lookup.Add(Uncompressed, UncompressedMode);
    return lookup;
}();

void SetBits(uint8_t* row, int begin, int end) {
    if (begin >= end)
        return;
    const int first = begin / 8;
    const int last = (end - 1) / 8;
    const uint8_t head = 0xFF >> begin % 8;
    const uint8_t tail = uint8_t(0xFF << (7 - (end - 1) % 8));
    if (first == last) {
        row[first] |= head & tail;
        return;
    }
    row[first] |= head;
    std::fill(row + first + 1, row + last, 0xFF);
    row[last] |= tail;
}

/// Decodes rows into the lists of the columns at which their colour changes, starting from white.
class TRowDecoder {
public:
    TRowDecoder(TBytes coded, int width) : FIn(coded), FWidth(width) {}

    /// False when the data holds no further row.
    bool ReadRow(TCcittScheme scheme) {
        std::swap(FReference, FChanges);
        FReference.insert(FReference.end(), ReferencePadding, FWidth);
        FChanges.clear();
        FHasEnded = FHasEnded || AtEndOfPage(scheme);
        switch (scheme) {
        case TCcittScheme::ModifiedHuffman:
            FIn.AlignToByte();
            return ReadRuns() && !FIn.Overran();
        case TCcittScheme::Group4:
            return ReadModes() && !FIn.Overran();
        default:
            return ReadGroup3Row(scheme == TCcittScheme::Group3TwoD);
        }
    }

    /// Whether the code that ends a page was met, with no sound row after it.
    bool HasEnded() const { return FHasEnded; }

    void Paint(uint8_t* row) const {
        for (size_t i = 0; i < FChanges.size(); i += 2)
            SetBits(row, FChanges[i], i + 1 < FChanges.size() ? FChanges[i + 1] : FWidth);
    }

private:
    static constexpr int ReferencePadding = 4;
    static constexpr int EndOfLineZeros = EndOfLine.Length - 1;

    bool IsBlack() const { return FChanges.size() % 2; }

    /// A change that follows a run of no pixels takes back the one before.
    void ChangeAt(int column) {
        if (!FChanges.empty() && FChanges.back() >= column)
            FChanges.pop_back();
        else if (column < FWidth)
            FChanges.push_back(column);
    }

    bool AtEndOfLine() const { return FIn.Peek(EndOfLineZeros) == 0; }

    /// False when the data ends before the code does.
    static bool SkipEndOfLine(THighFirstReader& in) {
        while (!in.AtEnd()) {
            if (in.Read(1))
                return true;
        }
        return false;
    }

    /// T.4 ends a page with six end-of-line codes, and T.6 with two.
    bool AtEndOfPage(TCcittScheme scheme) const {
        THighFirstReader in = FIn;
        for (int count = scheme == TCcittScheme::Group4 ? 2 : 6; count > 0; --count) {
            if (in.Peek(EndOfLineZeros) != 0 || !SkipEndOfLine(in))
                return false;
            in.Skip(scheme == TCcittScheme::Group3TwoD);
        }
        return true;
    }

    bool ReadGroup3Row(bool tagged) {
        // Some writers leave out the end-of-line codes. Where they are used, a row starts after the next one.
        FHasEndOfLines |= AtEndOfLine();
        bool twoDimensional = false;
        if (FHasEndOfLines) {
            while (!AtEndOfLine())
                FIn.Skip(1);
            SkipEndOfLine(FIn);
        }
        if (tagged)
            twoDimensional = FIn.Read(1) == 0;
        if (FIn.AtEnd())
            return false;
        const bool intact = twoDimensional ? ReadModes() : ReadRuns();
        FHasEnded = FHasEnded && !intact;
        if (!intact && IsBlack())
            ChangeAt(std::max(FColumn, FChanges.back()));
        return (intact || FHasEndOfLines) && !FIn.Overran();
    }

    /// Reads one run of the current colour and changes the colour after it.
    bool ReadRun(bool black) {
        for (;;) {
            const TMeaning code = RunLookups[black].Read(FIn);
            if (code.Length == 0)
                return false;
            FColumn = std::min(FColumn + code.Value, FWidth);
            if (code.Value < MakeUpStep) {
                ChangeAt(FColumn);
                return true;
            }
        }
    }

    bool ReadRuns() {
        FColumn = 0;
        while (FColumn < FWidth) {
            if (!ReadRun(IsBlack()))
                return false;
        }
        return true;
    }

    bool ReadModes() {
        size_t b1 = 0;
        for (FColumn = -1; FColumn < FWidth;) {
            b1 = FindChangeAbove(b1);
            const TMeaning mode = ModeLookup.Read(FIn);
            if (mode.Length == 0)
                return false;
            FColumn = std::max(FColumn, 0);
            if (mode.Value <= MaxVertical) {
                FColumn = std::clamp(FReference[b1] + mode.Value, FColumn, FWidth);
                ChangeAt(FColumn);
            } else if (mode.Value == PassMode) {
                FColumn = FReference[b1 + 1];
            } else if (mode.Value == HorizontalMode) {
                const bool black = IsBlack();
                if (!ReadRun(black) || !ReadRun(!black))
                    return false;
            } else if (!ReadUncompressed()) {
                return false;
            }
        }
        return true;
    }

    /// The index of b1: the first change of the row above that lies past the column and is to the other colour.
    size_t FindChangeAbove(size_t index) const {
        while (index > 0 && FReference[index - 1] > FColumn)
            --index;
        index += (index ^ FChanges.size()) & 1;
        while (FReference[index] <= FColumn)
            index += 2;
        return index;
    }

    void AddPixels(bool black, int count) {
        if (count > 0 && black != IsBlack())
            ChangeAt(FColumn);
        FColumn = std::min(FColumn + count, FWidth);
    }

    /// T.4 table 5: white pixels up to a black one, five white pixels, or the last white pixels and the next colour.
    bool ReadUncompressed() {
        constexpr int AllWhite = 5;
        while (!AtEndOfLine()) {
            const int zeros = std::countl_zero(FIn.Peek(32));
            FIn.Skip(zeros + 1);
            AddPixels(false, zeros > AllWhite ? zeros - AllWhite - 1 : zeros);
            if (zeros < AllWhite)
                AddPixels(true, 1);
            if (zeros > AllWhite) {
                if (bool(FIn.Read(1)) != IsBlack())
                    ChangeAt(FColumn);
                return true;
            }
        }
        return false;
    }

    THighFirstReader FIn;
    int FWidth;
    int FColumn = 0;
    bool FHasEndOfLines = false;
    bool FHasEnded = false;
    std::vector<int> FChanges;
    std::vector<int> FReference;
};

} // namespace

int CCITTDecode(TBytes coded, TCcittScheme scheme, int width, std::span<uint8_t> rows) {
    const size_t rowSize = PackedSize(width, 1);
    TRowDecoder decoder(coded, width);
    int count = 0;
    for (; rows.size() >= rowSize && decoder.ReadRow(scheme); ++count) {
        std::fill_n(rows.data(), rowSize, 0);
        decoder.Paint(rows.data());
        rows = rows.subspan(rowSize);
    }
    if (!decoder.HasEnded())
        return count;
    std::ranges::fill(rows, 0);
    return count + int(rows.size() / rowSize);
}
