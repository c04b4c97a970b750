#include "image/core/metadata/ImagingAnnot.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Rounding.h"
#include "image/core/Settings.h"

namespace {

enum class TRecord : uint32_t { DefaultBlock = 2, Mark = 5, MarkBlock = 6 };

constexpr uint32_t Format32Bit = 1;
constexpr int AttributesSize = 164;
constexpr int BlockNameSize = 8;
constexpr int BlockHeaderSize = BlockNameSize + 4;
constexpr int FaceNameSize = 32;
constexpr int UnitScale = 1000;
constexpr int AnnotationCreationScale = 7500;
constexpr uint32_t AllPermissions = 0x000FF83F;

QByteArray UpToNul(TBytes bytes) {
    return ToByteArray(bytes.first(std::min(AsText(bytes).find('\0'), bytes.size())));
}

bool IsLine(TImagingMark type) {
    return type == TImagingMark::Line || type == TImagingMark::Freehand;
}

bool IsText(TImagingMark type) {
    return type >= TImagingMark::Text && type <= TImagingMark::Note;
}

TRGB ReadQuad(TByteReader& in) {
    const TBytes quad = in.Bytes(4);
    return {quad[0], quad[1], quad[2]};
}

TMarkAttributes ReadAttributes(TByteReader in) {
    TMarkAttributes mark;
    mark.Stored = ToByteArray(in.Data());
    mark.uType = TImagingMark(in.U32());
    mark.lrBounds.setTopLeft(ReadMarkPoint(in));
    mark.lrBounds.setBottomRight(ReadMarkPoint(in));
    mark.rgbColor1 = ReadQuad(in);
    mark.rgbColor2 = ReadQuad(in);
    mark.bHighlighting = in.U32() != 0;
    mark.bTransparent = in.U32() != 0;
    mark.uLineSize = in.U32();
    in.Skip(8); // reserved
    mark.FontHeight = in.I32();
    in.Skip(12); // the font's width, escapement and orientation
    mark.FontWeight = in.I32();
    mark.Italic = in.U8() != 0;
    mark.Underline = in.U8() != 0;
    mark.StrikeOut = in.U8() != 0;
    in.Skip(5); // character set, precisions, quality, pitch
    mark.FaceName = UpToNul(in.Bytes(FaceNameSize));
    in.Skip(8); // reserved, time
    mark.bVisible = in.U32() != 0;
    return mark;
}

QByteArray AttributeRecord(const TMarkAttributes& mark) {
    const QByteArray stored = mark.Stored.leftJustified(AttributesSize, '\0', true);
    TByteWriter out;
    const auto carry = [&](size_t count) { out.Bytes(AsBytes(stored).subspan(out.Size(), count)); };
    const QRect& bounds = mark.lrBounds;
    out.U32(uint32_t(mark.uType)).I32(bounds.left()).I32(bounds.top()).I32(bounds.right()).I32(bounds.bottom());
    for (const TRGB color : {mark.rgbColor1, mark.rgbColor2})
        out.U8(color.b).U8(color.g).U8(color.r).U8(0);
    out.U32(mark.bHighlighting).U32(mark.bTransparent).U32(mark.uLineSize);
    carry(8);
    out.I32(mark.FontHeight);
    carry(12);
    out.I32(mark.FontWeight).U8(mark.Italic).U8(mark.Underline).U8(mark.StrikeOut);
    carry(5);
    out.Bytes(mark.FaceName.left(FaceNameSize - 1).leftJustified(FaceNameSize, '\0'));
    carry(8);
    out.U32(mark.bVisible);
    if (mark.Stored.isEmpty())
        out.U32(AllPermissions);
    carry(AttributesSize - out.Size());
    return out.Take();
}

void ReadText(TByteReader in, TIEImagingObject& mark) {
    in.Skip(8); // orientation, reserved
    const int32_t creationScale = in.I32();
    in.Skip(4); // length
    mark.text = UpToNul(in.Rest());
    if (creationScale != 0 && creationScale != AnnotationCreationScale)
        mark.attrib.FontHeight = Round(double(mark.attrib.FontHeight) * AnnotationCreationScale / creationScale);
}

void ReadMarkBlock(const QByteArray& name, TByteReader in, TIEImagingObject& mark) {
    const TImagingMark type = mark.attrib.uType;
    if (name == "OiDIB" && type == TImagingMark::Image) {
        mark.image = ToByteArray(in.Rest());
    } else if (name == "OiAnText" && IsText(type)) {
        ReadText(in, mark);
    } else if (name == "OiAnoDat" && IsLine(type)) {
        in.Skip(4); // the most points that fit
        for (uint32_t count = in.U32(); count > 0; --count)
            mark.points << ReadMarkPoint(in);
    }
}

void WriteBlock(TByteWriter& out, TRecord record, const char* name, const QByteArray& data) {
    out.U32(uint32_t(record)).U32(BlockHeaderSize).Bytes(QByteArray(name).leftJustified(BlockNameSize, '\0'));
    out.U32(uint32_t(data.size())).Bytes(data);
}

void WriteGroupAndIndex(TByteWriter& out, TRecord record, size_t index) {
    WriteBlock(out, record, "OiGroup", QByteArray("0") + '\0');
    WriteBlock(out, record, "OiIndex", QByteArray::number(qulonglong(index)) + '\0');
}

void WriteMarkContent(TByteWriter& out, const TIEImagingObject& mark) {
    TByteWriter data;
    if (mark.attrib.uType == TImagingMark::Image) {
        const int dpiX = GetGlobalImageSettings().SystemDPIX;
        const int dpiY = GetGlobalImageSettings().SystemDPIY;
        constexpr int Upright = 1;
        data.I32(Upright).I32(UnitScale).I32(dpiX).I32(dpiY).I32(dpiX).I32(dpiY).Fill(8 * sizeof(int32_t));
        WriteBlock(out, TRecord::MarkBlock, "OiAnoDat", data.Data());
        WriteBlock(out, TRecord::MarkBlock, "OiDIB", mark.image);
    } else if (IsLine(mark.attrib.uType)) {
        data.U32(uint32_t(mark.points.size())).U32(uint32_t(mark.points.size()));
        for (const QPoint& point : mark.points)
            data.I32(point.x()).I32(point.y());
        WriteBlock(out, TRecord::MarkBlock, "OiAnoDat", data.Data());
    } else if (IsText(mark.attrib.uType)) {
        data.I32(0).I32(UnitScale).I32(AnnotationCreationScale).U32(uint32_t(mark.text.size())).Bytes(mark.text).U8(0);
        WriteBlock(out, TRecord::MarkBlock, "OiAnText", data.Data());
    }
}

void ReadRecords(TByteReader in, std::vector<TIEImagingObject>& marks) {
    in.Skip(4);
    const bool hasPaddedBlocks = in.U32() != Format32Bit;
    while (!in.AtEnd()) {
        const auto record = TRecord(in.U32());
        in.Skip(4); // the record's size, which writers disagree about
        if (record == TRecord::Mark) {
            marks.push_back({ReadAttributes(in.Sub(AttributesSize))});
        } else if (record == TRecord::MarkBlock || record == TRecord::DefaultBlock) {
            const QByteArray name = UpToNul(in.Bytes(BlockNameSize));
            const uint32_t size = in.U32();
            in.Skip(hasPaddedBlocks ? 4 : 0);
            const TByteReader block = in.Sub(size);
            if (record == TRecord::MarkBlock && !marks.empty())
                ReadMarkBlock(name, block, marks.back());
        }
    }
}

} // namespace

QPoint ReadMarkPoint(TByteReader& in) {
    // Far beyond any page.
    constexpr int Farthest = 1 << 28;
    const int x = std::clamp(in.I32(), -Farthest, Farthest);
    return {x, std::clamp(in.I32(), -Farthest, Farthest)};
}

void TIEImagingAnnot::LoadFromStandardBuffer(TBytes buffer) {
    Objects.clear();
    try {
        ReadRecords(TByteReader(buffer), Objects);
    } catch (const EFormatError&) {
        // The marks before the damage are kept.
    }
    std::erase_if(Objects, [](const TIEImagingObject& mark) { return mark.attrib.uType == TImagingMark::None; });
}

QByteArray TIEImagingAnnot::SaveToStandardBuffer() const {
    if (Objects.empty())
        return {};
    TByteWriter out;
    out.U32(0).U32(Format32Bit);
    WriteGroupAndIndex(out, TRecord::DefaultBlock, 1);
    for (size_t i = 0; i < Objects.size(); ++i) {
        out.U32(uint32_t(TRecord::Mark)).U32(AttributesSize).Bytes(AttributeRecord(Objects[i].attrib));
        WriteMarkContent(out, Objects[i]);
        WriteGroupAndIndex(out, TRecord::MarkBlock, i);
    }
    return out.Take();
}
