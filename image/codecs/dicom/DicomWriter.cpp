#include "image/codecs/Writing.h"
#include "image/codecs/coding/BitStreams.h"
#include "image/codecs/coding/PackBits.h"
#include "image/codecs/dicom/Dicom.h"
#include "image/codecs/dicom/DicomFile.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/jpeg/Jpeg2000.h"

#include <QUuid>

using namespace Dicom;

namespace {

constexpr TTag MetaVersion{MetaGroup, 1};
constexpr TTag MediaClass{MetaGroup, 2};
constexpr TTag MediaInstance{MetaGroup, 3};
constexpr TTag ImplementationClass{MetaGroup, 0x12};
constexpr TTag SopClass{8, 0x16};
constexpr TTag SopInstance{8, 0x18};
constexpr TTag LossyCompression{ImageGroup, 0x2110};
constexpr char SecondaryCapture[] = "1.2.840.10008.5.1.4.1.1.7";
constexpr char OwnImplementation[] = "2.25.166427302175118943650270398521174930417";

/// Ranges of the image group that describe the stored values, which have been replaced by the shown ones: their
/// extremes and padding, the window, the rescale, the palettes and the lookup tables.
constexpr std::pair<uint16_t, uint16_t> StaleElements[] = {
    {0x6, 0x6}, {0x104, 0x121}, {0x1050, 0x1056}, {0x1100, 0x1224}, {0x3000, 0x3010}};

bool IsStale(const TIEDicomTag& tag) {
    const auto covers = [&](const auto& range) { return tag.Element >= range.first && tag.Element <= range.second; };
    return tag.Element == 0 || tag.Group >= PixelData.Group ||
           (tag.Group == ImageGroup && std::ranges::any_of(StaleElements, covers));
}

/// PS3.5 B.2: a UID from a random number.
QByteArray NewUid() {
    const QByteArray random = QUuid::createUuid().toRfc4122();
    TByteReader in(AsBytes(random));
    return "2.25.1" + QByteArray::number(qulonglong(in.U64() >> 8)) + QByteArray::number(qulonglong(in.U64() >> 8));
}

QByteArray WritableSyntax(const TIEDicomTags& tags) {
    const QByteArray wanted = TextOf(tags, TransferSyntax);
    const bool isWritable =
        wanted == BigEndianSyntax || wanted == BaselineJpegSyntax || wanted == Jpeg2000Syntax || wanted == RleSyntax;
    return isWritable ? wanted : ExplicitSyntax;
}

TIEPixelFormat ChooseFormat(std::span<const TIEBitmap* const> frames, const TIOParamsVals& params, TCoding coding) {
    const TIEPixelFormat own = frames[0]->PixelFormat();
    const auto isOwn = [=](const TIEBitmap* frame) { return frame->PixelFormat() == own; };
    if (std::ranges::all_of(frames, isOwn) &&
        ((own == ie1g && coding == TCoding::Plain) || (own == ie16g && coding != TCoding::Jpeg)))
        return own;
    const bool mayBeGray = frames[0]->ChannelCount() == 1 || params.SamplesPerPixel == 1;
    return mayBeGray && std::ranges::all_of(frames, &TIEBitmap::IsGrayScale) ? ie8g : ie24RGB;
}

void PrepareDicomTags(TIOParamsVals& params, const QByteArray& syntax, int frameCount) {
    TIEDicomTags& tags = params.DICOM_Tags;
    const auto setText = [&](TTag tag, const QByteArray& text) { tags.SetTagString(tag.Group, tag.Element, text); };
    const auto setNumber = [&](TTag tag, int number) { tags.SetTagNumeric(tag.Group, tag.Element, number); };
    const auto textOr = [&](TTag tag, const QByteArray& fallback) {
        return TextOf(tags, tag).isEmpty() ? fallback : TextOf(tags, tag);
    };
    for (int index = tags.Count() - 1; index >= 0; --index) {
        if (IsStale(*tags.GetTag(index)))
            tags.DeleteTag(index);
    }
    const TCoding coding = CodingOf(syntax);
    const bool isLossy = coding == TCoding::Jpeg || coding == TCoding::Jpeg2000;
    const char* colors = coding == TCoding::Jpeg ? "YBR_FULL_422" : coding == TCoding::Jpeg2000 ? "YBR_RCT" : "RGB";
    setText(SopClass, textOr(SopClass, SecondaryCapture));
    setText(SopInstance, textOr(SopInstance, NewUid()));
    tags.SetTagByteBuffer(MetaVersion.Group, MetaVersion.Element, QByteArray("\0\1", 2));
    setText(MediaClass, TextOf(tags, SopClass));
    setText(MediaInstance, TextOf(tags, SopInstance));
    setText(ImplementationClass, textOr(ImplementationClass, OwnImplementation));
    setText(TransferSyntax, syntax);
    setText(LossyCompression, isLossy ? "01" : textOr(LossyCompression, "00"));
    setText(PhotometricInterpretation, params.SamplesPerPixel == 1 ? "MONOCHROME2" : colors);
    setText(NumberOfFrames, QByteArray::number(frameCount));
    if (params.SamplesPerPixel > 1)
        setNumber(PlanarConfiguration, coding == TCoding::Rle);
    setNumber(SamplesPerPixel, params.SamplesPerPixel);
    setNumber(Columns, params.Width);
    setNumber(Rows, params.Height);
    setNumber(BitsAllocated, params.BitsPerSample);
    setNumber(BitsStored, params.BitsPerSample);
    setNumber(HighBit, params.BitsPerSample - 1);
    setNumber(PixelRepresentation, 0);
}

void WriteItem(TByteWriter& out, const QByteArray& content) {
    out.U16(Item.Group).U16(Item.Element).U32(uint32_t(content.size())).Bytes(content);
}

void WriteDicomTag(TByteWriter& out, const TIEDicomTag& tag) {
    const bool isTooLong = tag.Data.size() >= UINT16_MAX && !HasLongLength(tag.DataType);
    const TIEDicomTagType type = tag.DataType >= dvUSorSS || isTooLong ? dvUN : tag.DataType;
    TByteWriter value(out.Order());
    for (const TIEDicomTags& item : tag.Children) {
        TByteWriter content(out.Order());
        for (const TIEDicomTag& child : item.Tags()) {
            if (child.Element != 0)
                WriteDicomTag(content, child);
        }
        WriteItem(value, content.Data());
    }
    value.Bytes(out.Order() == TByteOrder::Big ? SwappedValue(type, tag.Data) : tag.Data).Align(2);
    out.U16(tag.Group).U16(tag.Element).Text(DicomTagTypeToText(type));
    if (HasLongLength(type))
        out.U16(0).U32(uint32_t(value.Size()));
    else
        out.U16(uint16_t(value.Size()));
    out.Bytes(value.Data());
}

void WriteDataSet(TByteWriter& out, const TIEDicomTags& tags, TByteOrder order) {
    TByteWriter meta;
    TByteWriter body(order);
    for (const TIEDicomTag& tag : tags.Tags())
        WriteDicomTag(tag.Group == MetaGroup ? meta : body, tag);
    out.SetOrder(TByteOrder::Little);
    out.Fill(PreambleSize).Text(Signature);
    WriteDicomTag(out, {MetaGroup, 0, dvUL, TByteWriter().U32(uint32_t(meta.Size())).Take()});
    out.Bytes(meta.Data()).Bytes(body.Data()).SetOrder(order);
}

/// The highest byte of a pixel comes first, which for colours is red.
QByteArray EncodeRle(const TIEBitmap& frame) {
    const int segments = frame.BitCount() / 8;
    TByteWriter out;
    out.U32(segments).Fill(4 * MaxRleSegments);
    for (int segment = 0; segment < segments; ++segment) {
        QByteArray packed;
        for (int y = 0; y < frame.Height(); ++y)
            PackBits(BytePlane(frame, y, segments - 1 - segment), packed);
        out.PatchU32(4 * (segment + 1), uint32_t(out.Size()));
        out.Bytes(packed).Align(2);
    }
    return out.Take();
}

QByteArray EncodeFrame(TIEBitmap frame, TCoding coding, const TIOParamsVals& params) {
    frame.RemoveAlphaChannel();
    if (coding == TCoding::Rle)
        return EncodeRle(frame);
    if (coding == TCoding::Jpeg)
        return EncodeJPEG(frame, {.JPEG_ColorSpace = frame.ChannelCount() == 1 ? ioJPEG_GRAYLEV : ioJPEG_YCbCr,
                                  .JPEG_Quality = params.DICOM_JPEGQuality,
                                  .JPEG_CromaSubsampling = ioJPEG_MEDIUM});
    TIOParamsVals options;
    options.J2000_Rate = params.DICOM_J2000Rate;
    TByteWriter out;
    TProgressRec silent;
    J2KSaveStream(out, frame, options, silent);
    return out.Take();
}

void WriteEncapsulated(TByteWriter& out, std::span<const TIEBitmap* const> frames, TIEPixelFormat format,
                       TCoding coding, const TIOParamsVals& params, TProgressRec& progress) {
    TByteWriter offsets;
    TByteWriter fragments;
    for (const TIEBitmap* frame : frames) {
        offsets.U32(uint32_t(fragments.Size()));
        QByteArray coded = EncodeFrame(frame->Converted(format), coding, params);
        WriteItem(fragments, coded.append(coded.size() % 2, '\0'));
        progress.Advance();
    }
    out.U16(PixelData.Group).U16(PixelData.Element).Text(DicomTagTypeToText(dvOB)).U16(0).U32(UndefinedLength);
    WriteItem(out, offsets.Data());
    out.Bytes(fragments.Data()).U16(SequenceEnd.Group).U16(SequenceEnd.Element).U32(0);
}

/// Single bits run on across rows and frames, from the low end of each byte.
void WritePlain(TByteWriter& out, std::span<const TIEBitmap* const> frames, TIEPixelFormat format,
                TProgressRec& progress) {
    TBitWriter<TBitOrder::LowFirst> bits;
    QByteArray bytes;
    for (const TIEBitmap* frame : frames) {
        for (int y = 0; y < frame->Height() && format == ie1g; ++y) {
            for (int x = 0; x < frame->Width(); ++x)
                bits.Write(GetBit(frame->ScanLine(y), x), 1);
        }
        if (format != ie1g)
            bytes.append(PackedRows(*TBitmapInFormat(*frame, {format})));
        progress.Advance();
    }
    if (bytes.size() >= UndefinedLength)
        throw EError("The images are too large for the DICOM format.");
    WriteDicomTag(out,
                  {PixelData.Group, PixelData.Element, format == ie16g ? dvOW : dvOB, bytes.append(bits.Finish())});
}

} // namespace

void DICOMSaveFrames(TByteWriter& out, std::span<const TIEBitmap* const> frames, TIOParamsVals& params,
                     TProgressRec& progress) {
    if (params.DICOM_Range != iedrAdjust)
        throw EError("DICOM_Range = iedrSetBlackWhite not supported for saving");
    const auto differs = [&](const TIEBitmap* frame) {
        return frame->Width() != frames[0]->Width() || frame->Height() != frames[0]->Height();
    };
    if (frames.empty() || std::ranges::any_of(frames, differs))
        throw EError("The frames of a DICOM file must have one size.");
    RequireSides(*frames[0], UINT16_MAX, "DICOM");
    const QByteArray syntax = WritableSyntax(params.DICOM_Tags);
    const TCoding coding = CodingOf(syntax);
    const TIEPixelFormat format = ChooseFormat(frames, params, coding);
    params.Width = frames[0]->Width();
    params.Height = frames[0]->Height();
    params.SamplesPerPixel = ChannelCountOf(format);
    params.BitsPerSample = BitsPerPixelOf(format) / ChannelCountOf(format);
    PrepareDicomTags(params, syntax, int(frames.size()));
    WriteDataSet(out, params.DICOM_Tags, syntax == BigEndianSyntax ? TByteOrder::Big : TByteOrder::Little);
    progress.Start(std::ssize(frames));
    if (coding == TCoding::Plain)
        WritePlain(out, frames, format, progress);
    else
        WriteEncapsulated(out, frames, format, coding, params, progress);
}

void DICOMSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    DICOMSaveFrames(out, std::array{&bitmap}, params, progress);
}
