#include "image/codecs/dicom/DicomFile.h"

#include "base/Limits.h"
#include "image/codecs/dicom/Dicom.h"
#include "image/core/metadata/Numbers.h"

using namespace Dicom;

namespace {

struct TElementHeader {
    TTag Tag;
    TIEDicomTagType Type = dvUnknown;
    uint32_t Length = 0;
};

TTag PeekTag(TByteReader in) {
    return {in.U16(), in.U16()};
}

/// Files often lie about this, so the first element of a data set decides for all of it.
bool LooksExplicit(const TByteReader& in) {
    return in.Remaining() >= 6 && DicomTagTypeFromText(AsText(in.Slice(in.Position() + 4, 2).Data())) != dvUnknown;
}

TIEDicomTagType ImplicitType(TTag tag, const TIEDicomTags& siblings) {
    const auto entry = LookupDicomTag(tag.Group, tag.Element);
    if (entry && entry->Type == dvUSorSS)
        return NumberOf(siblings, PixelRepresentation, 0) == 1 ? dvSS : dvUS;
    return entry ? entry->Type : dvUN;
}

TElementHeader ReadElementHeader(TByteReader& in, bool isExplicit, const TIEDicomTags& siblings) {
    TElementHeader header{{in.U16(), in.U16()}};
    if (!isExplicit || header.Tag.Group == Item.Group) {
        header.Type = ImplicitType(header.Tag, siblings);
        header.Length = in.U32();
        return header;
    }
    header.Type = DicomTagTypeFromText(AsText(in.Bytes(2)));
    header.Length = in.U16();
    if (HasLongLength(header.Type))
        header.Length = in.U32();
    return header;
}

/// The bytes of a value or an item: a defined length is consumed at once, an undefined one as it is read.
class TExtent {
public:
    TExtent(TByteReader& in, uint32_t length)
        : FOwn(length == UndefinedLength ? TByteReader() : in.Sub(std::min<uint64_t>(length, in.Remaining()))),
          In(length == UndefinedLength ? in : FOwn) {}

private:
    TByteReader FOwn;

public:
    TByteReader& In;
};

void ReadValue(TByteReader& in, const TElementHeader& header, bool isExplicit, TIEDicomTags& tags, int depth);

TIEDicomTags ReadItem(TByteReader& in, bool isExplicit, int depth) {
    TIEDicomTags item;
    isExplicit = isExplicit && LooksExplicit(in);
    while (!in.AtEnd()) {
        const TElementHeader header = ReadElementHeader(in, isExplicit, item);
        if (header.Tag == ItemEnd)
            break;
        ReadValue(in, header, isExplicit, item, depth);
    }
    return item;
}

void ReadSequence(TByteReader& in, bool isExplicit, TIEDicomTag& tag, int depth) {
    if (depth > Limits::MaxNesting)
        throw EFormatError("The DICOM sequences are nested too deeply.");
    const bool holdsFragments = TTag{tag.Group, tag.Element} == PixelData;
    while (!in.AtEnd()) {
        const TElementHeader header = ReadElementHeader(in, false, {});
        if (header.Tag != Item)
            break;
        const TExtent item(in, header.Length);
        if (!holdsFragments)
            tag.Children.push_back(ReadItem(item.In, isExplicit, depth + 1));
    }
    if (!holdsFragments)
        tag.DataType = dvSQ;
}

void ReadValue(TByteReader& in, const TElementHeader& header, bool isExplicit, TIEDicomTags& tags, int depth) {
    TIEDicomTag tag{header.Tag.Group, header.Tag.Element, header.Type};
    if (header.Type == dvSQ || header.Length == UndefinedLength) {
        const TExtent sequence(in, header.Length);
        try {
            ReadSequence(sequence.In, isExplicit, tag, depth);
        } catch (const EFormatError&) {
            // Where the length is known, damage costs only the rest of the sequence.
            if (header.Length == UndefinedLength)
                throw;
        }
    } else {
        tag.Data = ToByteArray(in.Bytes(header.Length));
        if (in.Order() == TByteOrder::Big)
            tag.Data = SwappedValue(tag.DataType, tag.Data);
    }
    if (header.Tag.Group != Item.Group)
        tags.AddTag(std::move(tag));
}

} // namespace

TCoding Dicom::CodingOf(const QByteArray& transferSyntax) {
    constexpr std::pair<const char*, TCoding> Codings[] = {
        {"", TCoding::Plain},
        {ImplicitSyntax, TCoding::Plain},
        {ExplicitSyntax, TCoding::Plain},
        {BigEndianSyntax, TCoding::Plain},
        {RleSyntax, TCoding::Rle},
        {BaselineJpegSyntax, TCoding::Jpeg},
        {"1.2.840.10008.1.2.4.51", TCoding::Jpeg},
        {"1.2.840.10008.1.2.4.57", TCoding::LosslessJpeg},
        {"1.2.840.10008.1.2.4.70", TCoding::LosslessJpeg},
        {"1.2.840.10008.1.2.4.90", TCoding::Jpeg2000},
        {Jpeg2000Syntax, TCoding::Jpeg2000},
    };
    for (const auto& [syntax, coding] : Codings) {
        if (transferSyntax == syntax)
            return coding;
    }
    return TCoding::Unsupported;
}

void Dicom::ThrowUnsupportedCoding() {
    throw EFormatError("The compression of this DICOM image is not supported.");
}

bool Dicom::HasLongLength(TIEDicomTagType type) {
    return type == dvOB || type == dvOF || type == dvOW || type == dvSQ || type == dvUN || type == dvUR || type == dvUT;
}

QByteArray Dicom::SwappedValue(TIEDicomTagType type, QByteArray value) {
    if (type == dvUS || type == dvSS || type == dvOW || type == dvAT)
        qbswap<2>(value.data(), value.size() / 2, value.data());
    else if (type == dvUL || type == dvSL || type == dvFL || type == dvOF)
        qbswap<4>(value.data(), value.size() / 4, value.data());
    else if (type == dvFD)
        qbswap<8>(value.data(), value.size() / 8, value.data());
    return value;
}

QByteArray Dicom::TextOf(const TIEDicomTags& tags, TTag tag) {
    return tags.GetTagString(tag.Group, tag.Element).trimmed();
}

double Dicom::NumberOf(const TIEDicomTags& tags, TTag tag, double fallback) {
    const double number = StrToFloatAnySeparator(TextOf(tags, tag).split('\\').front().trimmed(), fallback);
    return std::isfinite(number) ? number : fallback;
}

TDicomFile::TDicomFile(TBytes data) {
    TByteReader in(data);
    if (DICOMProbe(data))
        in.Seek(PreambleSize + Signature.size());
    for (const bool isExplicit = LooksExplicit(in); in.Remaining() >= 4 && PeekTag(in).Group == MetaGroup;)
        ReadValue(in, ReadElementHeader(in, isExplicit, Tags), isExplicit, Tags, 0);
    const QByteArray syntax = TextOf(Tags, TransferSyntax);
    if (syntax == DeflatedSyntax)
        ThrowUnsupportedCoding();
    const bool isExplicit = LooksExplicit(in);
    // Without a named syntax, a first group number that only its high byte sets betrays the byte order.
    if (syntax == BigEndianSyntax || (syntax.isEmpty() && isExplicit && in.PeekU8() == 0 && PeekTag(in).Group != 0))
        in.SetOrder(TByteOrder::Big);
    while (!in.AtEnd()) {
        const TElementHeader header = ReadElementHeader(in, isExplicit, Tags);
        if (header.Tag == PixelData) {
            Pixels = in.Sub(in.Remaining());
            IsEncapsulated = header.Length == UndefinedLength;
            HasWordPixels = header.Type == dvOW;
            return;
        }
        ReadValue(in, header, isExplicit, Tags, 0);
    }
}

bool DICOMProbe(TBytes data) {
    return data.size() > PreambleSize && StartsWith(data.subspan(PreambleSize), Signature);
}
