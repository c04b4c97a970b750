#include "base/ByteReader.h"

QString TByteReader::Utf16(uint64_t units) {
    Require(units, 2);
    const TBytes bytes = Bytes(units * 2);
    QString text(qsizetype(units), Qt::Uninitialized);
    if (units == 0)
        return text;
    if (FOrder == TByteOrder::Little)
        qFromLittleEndian<char16_t>(bytes.data(), text.size(), text.data());
    else
        qFromBigEndian<char16_t>(bytes.data(), text.size(), text.data());
    return text;
}

TBytes TByteReader::UntilNul() {
    const size_t end = AsText(FData).find('\0', FPosition);
    if (end == std::string_view::npos)
        ThrowTruncated();
    const TBytes bytes = Bytes(end - FPosition);
    Skip(1);
    return bytes;
}

void TByteReader::ThrowTruncated() {
    throw EFormatError("The file is damaged: its data ends too early.");
}
