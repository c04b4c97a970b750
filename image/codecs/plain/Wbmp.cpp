#include "image/codecs/plain/Wbmp.h"

#include "base/ByteReader.h"
#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"

namespace {

constexpr int GroupBits = 7;
constexpr uint8_t Continues = 1 << GroupBits;

uint32_t ReadMultiByte(TByteReader& in) {
    uint32_t value = 0;
    uint8_t byte = 0;
    do {
        byte = in.U8();
        value = value << GroupBits | byte % Continues;
    } while (byte & Continues);
    return value;
}

void WriteMultiByte(TByteWriter& out, uint32_t value, uint8_t flag = 0) {
    if (value >= Continues)
        WriteMultiByte(out, value >> GroupBits, Continues);
    out.U8(value % Continues | flag);
}

} // namespace

void WBMPLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    TByteReader in(data);
    if (ReadMultiByte(in) != 0 || ReadMultiByte(in) != 0)
        ThrowUnsupported("WBMP");
    const uint32_t width = ReadMultiByte(in);
    DescribeImage(params, width, ReadMultiByte(in), 1, 1);
    if (preview)
        return;
    // In memory a row takes its bits, and a byte a pixel of the alpha that marks the lost rows.
    const uint64_t rowSize = (uint64_t(params.Width) + 7) / 8;
    const int rows = int(StoredRowsHeld(in, params.Height, rowSize, rowSize, rowSize + params.Width));
    bitmap.Allocate(params.Width, params.Height, ie1g);
    progress.Start(params.Height);
    for (int y = 0; y < rows; ++y) {
        std::ranges::copy(in.Bytes(bitmap.PackedRowLen()), bitmap.ScanLine(y));
        progress.Advance();
    }
    if (rows < params.Height && !KeepDecodedRows(bitmap, params, 0, rows))
        ThrowCutOff();
}

void WBMPSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals&, TProgressRec& progress) {
    progress.Start(1);
    for (const int field : {0, 0, bitmap.Width(), bitmap.Height()})
        WriteMultiByte(out, field);
    out.Bytes(PackedRows(ReducedToBilevel(bitmap)));
    progress.Advance();
}
