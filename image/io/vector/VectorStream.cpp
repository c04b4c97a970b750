// The members of TDavadOvVect that store its objects.

#include "image/core/bitmap/RawDump.h"
#include "image/core/metadata/ImagingAnnot.h"
#include "image/io/vector/VectorLayer.h"

namespace {

constexpr std::string_view Signature = "LXVECT1";

/// Stands for a clear pen or brush.
constexpr TColor NoColor = 0xFFFFFFFF;

void WritePoint(TByteWriter& out, QPoint point) {
    out.I32(point.x()).I32(point.y());
}

std::optional<TRGB> ReadColor(TByteReader& in) {
    const TColor color = in.U32();
    return color != NoColor ? std::optional(ColorToTRGB(color)) : std::nullopt;
}

void WriteObject(TByteWriter& out, const TIEVectorObject& object) {
    out.U8(uint8_t(object.Kind));
    WritePoint(out, object.Rect.topLeft());
    WritePoint(out, object.Rect.bottomRight());
    out.U32(uint32_t(object.Points.size()));
    for (const QPoint& point : object.Points)
        WritePoint(out, point);
    for (const std::optional<TRGB>& color : {object.PenColor, object.BrushColor})
        out.U32(color ? TRGBToColor(*color) : NoColor);
    out.I32(object.PenWidth).U8(object.Transparency).U8(object.BoxHighlight);
    const TIEVectorFont& font = object.Font;
    for (const QString& text : {object.Text, font.Name})
        out.U32(uint32_t(text.size())).Utf16(text);
    out.I32(font.Height).U8(font.Bold).U8(font.Italic).U8(font.Underline).U8(font.StrikeOut);
    if (object.Kind == iekBITMAP)
        SaveRAWToBufferOrStream(object.Bitmap, out);
}

TIEVectorObject ReadObject(TByteReader& in) {
    TIEVectorObject object{in.Enum8<TIEVObjectKind>()};
    if (object.Kind > iekMEMO)
        throw EFormatError("The drawing holds an unknown kind of object.");
    object.Rect.setTopLeft(ReadMarkPoint(in));
    object.Rect.setBottomRight(ReadMarkPoint(in));
    for (uint32_t count = in.U32(); count > 0; --count)
        object.Points << ReadMarkPoint(in);
    object.PenColor = ReadColor(in);
    object.BrushColor = ReadColor(in);
    object.PenWidth = in.I32();
    object.Transparency = in.U8();
    object.BoxHighlight = in.U8() != 0;
    object.Text = in.Utf16(in.U32());
    object.Font = {in.Utf16(in.U32()), in.I32(), in.U8() != 0, in.U8() != 0, in.U8() != 0, in.U8() != 0};
    if (object.Kind == iekBITMAP)
        object.Bitmap = LoadRAWFromBufferOrStream(in);
    return object;
}

} // namespace

void TDavadOvVect::SaveToStream(TByteWriter& out) const {
    out.Text(Signature).U32(uint32_t(Objects.size()));
    for (const TIEVectorObject& object : Objects)
        WriteObject(out, object);
}

void TDavadOvVect::LoadFromStream(TByteReader& in) {
    if (AsText(in.Bytes(Signature.size())) != Signature)
        throw EFormatError("The data is not a drawing.");
    std::vector<TIEVectorObject> objects;
    for (uint32_t count = in.U32(); count > 0; --count)
        objects.push_back(ReadObject(in));
    Objects = std::move(objects);
}
