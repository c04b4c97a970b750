#include "image/codecs/coding/BitStreams.h"
#include "image/codecs/coding/Ccitt.h"
#include "image/codecs/coding/CcittCodes.h"

#include <algorithm>
#include <vector>

using namespace Ccitt;

namespace {

/// The columns at which a row changes colour, starting from white, and then its width a few times over.
using TChanges = std::vector<int>;

TChanges FindChanges(TBytes row, int width) {
    constexpr int Padding = 4;
    TChanges changes;
    for (int x = 0; x < width; ++x) {
        const bool black = changes.size() % 2;
        if (x % 8 == 0 && row[x / 8] == (black ? 0xFF : 0))
            x += 7;
        else if (bool(row[x / 8] & 0x80 >> x % 8) != black)
            changes.push_back(x);
    }
    changes.insert(changes.end(), Padding, width);
    return changes;
}

void Write(THighFirstWriter& out, TCode code) {
    out.Write(code.Bits, code.Length);
}

void WriteRun(THighFirstWriter& out, bool black, int run) {
    while (run >= MakeUpStep) {
        const int steps = std::min(run, MaxMakeUp) / MakeUpStep;
        Write(out, RunCode(black, MakeUpStep - 1 + steps));
        run -= steps * MakeUpStep;
    }
    Write(out, RunCode(black, run));
}

void WriteRuns(THighFirstWriter& out, const TChanges& changes, int width) {
    for (int i = 0, column = 0; column < width; column = changes[i++])
        WriteRun(out, i % 2, changes[i] - column);
}

/// T.4 figure 7, with its names for the changing elements.
void WriteModes(THighFirstWriter& out, const TChanges& changes, const TChanges& above, int width) {
    size_t next = 0;
    size_t nextAbove = 0;
    for (int a0 = -1; a0 < width;) {
        while (above[nextAbove] <= a0)
            ++nextAbove;
        const size_t opposite = nextAbove + ((nextAbove ^ next) & 1);
        const int a1 = changes[next];
        const int b1 = above[opposite];
        const int b2 = above[opposite + 1];
        if (b2 < a1) {
            Write(out, Pass);
            a0 = b2;
        } else if (std::abs(a1 - b1) <= MaxVertical) {
            Write(out, VerticalCodes[a1 - b1 + MaxVertical]);
            a0 = changes[next++];
        } else {
            Write(out, Horizontal);
            WriteRun(out, next % 2, a1 - std::max(a0, 0));
            a0 = changes[next + 1];
            WriteRun(out, (next + 1) % 2, a0 - a1);
            next += 2;
        }
    }
}

} // namespace

QByteArray CCITTEncode(TBytes rows, TCcittScheme scheme, int width) {
    using enum TCcittScheme;
    const size_t rowSize = PackedSize(width, 1);
    THighFirstWriter out;
    TChanges above = FindChanges(std::vector<uint8_t>(rowSize), width);
    for (size_t offset = 0; offset < rows.size(); offset += rowSize) {
        TChanges changes = FindChanges(rows.subspan(offset, rowSize), width);
        const bool twoDimensional = scheme == Group4 || (scheme == Group3TwoD && offset > 0);
        if (scheme == Group3 || scheme == Group3TwoD)
            Write(out, EndOfLine);
        if (scheme == Group3TwoD)
            out.Write(!twoDimensional, 1);
        if (twoDimensional)
            WriteModes(out, changes, above, width);
        else
            WriteRuns(out, changes, width);
        if (scheme == ModifiedHuffman)
            out.AlignToByte();
        above = std::move(changes);
    }
    if (scheme != ModifiedHuffman)
        Write(out, EndOfLine);
    if (scheme == Group4)
        Write(out, EndOfLine);
    return out.Finish();
}
