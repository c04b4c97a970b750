#include "image/codecs/tiff/IfdWriter.h"

#include "image/core/metadata/Numbers.h"

namespace {

constexpr size_t FieldSize = 4;
constexpr uint16_t ClassicVersion = 42;

} // namespace

uint64_t TIETIFFIFDWriter::WriteHeader(TByteWriter& out) {
    out.Text(out.Order() == TByteOrder::Little ? "II" : "MM").U16(ClassicVersion).U32(0);
    return out.Size() - FieldSize;
}

uint32_t TIETIFFIFDWriter::NextPosition() {
    if (FOut.Align(2).Size() > UINT32_MAX)
        throw EError("The image is too large for the TIFF format.");
    return uint32_t(FOut.Size());
}

void TIETIFFIFDWriter::WriteArrayOfByte(uint16_t tag, TIETagType type, TBytes data) {
    if (data.empty())
        return;
    const size_t typeSize = TIFFTypeSize(type);
    const auto count = uint32_t((data.size() + typeSize - 1) / typeSize);
    if (data.size() <= FieldSize) {
        FEntries[tag] = {type, count, ToByteArray(data).leftJustified(FieldSize, '\0')};
    } else {
        AddTag(tag, type, count, NextPosition());
        FOut.Bytes(data).Fill(count * typeSize - data.size());
    }
}

void TIETIFFIFDWriter::AddTag(uint16_t tag, TIETagType type, uint32_t count, uint32_t position) {
    FEntries[tag] = {type, count, TByteWriter(FOut.Order()).U32(position).Take()};
}

void TIETIFFIFDWriter::WriteIntegers(uint16_t tag, TIETagType type, const std::vector<uint32_t>& values) {
    TByteWriter data(FOut.Order());
    for (const uint32_t value : values) {
        if (type == ttLong)
            data.U32(value);
        else if (type == ttShort)
            data.U16(uint16_t(value));
        else
            data.U8(uint8_t(value));
    }
    WriteArrayOfByte(tag, type, AsBytes(data.Data()));
}

void TIETIFFIFDWriter::WriteRationals(uint16_t tag, const std::vector<double>& values, TIETagType type) {
    TByteWriter data(FOut.Order());
    for (const double value : values) {
        const TRational fraction = FloatToRational(value);
        if (value > INT32_MAX && type == ttRational)
            data.U32(uint32_t(std::min<double>(value, UINT32_MAX))).U32(1);
        else
            data.I32(fraction.Numerator).I32(fraction.Denominator);
        if (value < 0)
            type = ttSRational;
    }
    WriteArrayOfByte(tag, type, AsBytes(data.Data()));
}

void TIETIFFIFDWriter::WriteString(uint16_t tag, const QByteArray& text) {
    if (!text.isEmpty())
        WriteArrayOfByte(tag, ttAscii, AsBytes(QByteArray(text).append('\0')));
}

void TIETIFFIFDWriter::WriteWideString(uint16_t tag, const QString& text) {
    if (!text.isEmpty())
        WriteArrayOfByte(tag, ttByte, AsBytes(TByteWriter().Utf16(text).U16(0).Data()));
}

uint32_t TIETIFFIFDWriter::Finish(uint32_t next) {
    const uint32_t position = NextPosition();
    FOut.U16(uint16_t(FEntries.size()));
    for (const auto& [tag, entry] : FEntries)
        FOut.U16(tag).U16(uint16_t(entry.Type)).U32(entry.Count).Bytes(entry.Field);
    FOut.U32(next);
    return position;
}

uint64_t TIETIFFIFDWriter::FinishPage(uint64_t link, uint32_t next) {
    FOut.PatchU32(link, Finish(next));
    return FOut.Size() - FieldSize;
}
