#include "image/io/vector/Annotations.h"

#include "base/CodePages.h"
#include "base/MappedFile.h"
#include "base/Rounding.h"
#include "image/codecs/tiff/IfdReader.h"
#include "image/core/Settings.h"
#include "image/io/PackedDib.h"

namespace {

/// A mark's font height is this many times what is drawn, and has the other sign.
constexpr double FontScale = -7.5;

constexpr int BoldWeight = 700;
constexpr int NormalWeight = 400;
constexpr uint8_t HighlighterTransparency = 127;

/// A line below this is stored as a highlighter's.
constexpr uint8_t LeastSolidTransparency = 200;

TIEVectorObject LineOf(const TIEImagingObject& mark, TIEVectorObject object) {
    const bool isStraight = mark.attrib.uType == TImagingMark::Line;
    object.Kind = isStraight ? iekLINE : iekPOLYLINE;
    object.Points = QPolygon(mark.points.mid(0, isStraight ? 2 : -1)).translated(object.Rect.topLeft());
    object.Transparency = mark.attrib.bHighlighting ? HighlighterTransparency : 255;
    return object;
}

TIEVectorObject BoxOf(const TMarkAttributes& mark, TIEVectorObject object) {
    object.Kind = iekBOX;
    object.BoxHighlight = mark.bHighlighting;
    if (mark.uType == TImagingMark::FilledRectangle)
        std::swap(object.PenColor, object.BrushColor);
    return object;
}

TIEVectorObject MemoOf(const TIEImagingObject& mark, TIEVectorObject object) {
    const TMarkAttributes& attrib = mark.attrib;
    object.Kind = iekMEMO;
    object.Text = QString::fromUtf8(mark.text).remove(u'\r');
    object.Font = {DecodeText(AsBytes(attrib.FaceName), CodePage::Ansi),
                   int(attrib.FontHeight / FontScale),
                   attrib.FontWeight >= BoldWeight,
                   attrib.Italic,
                   attrib.Underline,
                   attrib.StrikeOut};
    if (attrib.uType == TImagingMark::Note)
        object.BrushColor = std::exchange(object.PenColor, attrib.rgbColor2);
    return object;
}

std::optional<TIEVectorObject> PictureOf(const TIEImagingObject& mark) {
    try {
        return TIEVectorObject{
            .Kind = iekBITMAP, .Rect = mark.attrib.lrBounds, .Bitmap = CopyFromDIB(AsBytes(mark.image))};
    } catch (const EError&) {
        // A damaged picture costs only its own mark.
        return {};
    }
}

std::optional<TIEVectorObject> ObjectOf(const TIEImagingObject& mark) {
    const TMarkAttributes& attrib = mark.attrib;
    const TIEVectorObject plain{.Rect = attrib.lrBounds,
                                .PenColor = attrib.rgbColor1,
                                .PenWidth = int(std::min<uint32_t>(attrib.uLineSize, INT_MAX))};
    switch (attrib.uType) {
    case TImagingMark::Image:
        return PictureOf(mark);
    case TImagingMark::Line:
    case TImagingMark::Freehand:
        return LineOf(mark, plain);
    case TImagingMark::HollowRectangle:
    case TImagingMark::FilledRectangle:
        return BoxOf(attrib, plain);
    case TImagingMark::Text:
    case TImagingMark::TextFromFile:
    case TImagingMark::TextStamp:
    case TImagingMark::Note:
        return MemoOf(mark, plain);
    default:
        return {};
    }
}

void StoreLine(const TIEVectorObject& object, TIEImagingObject& mark) {
    TMarkAttributes& attrib = mark.attrib;
    attrib.uType = object.Kind == iekLINE ? TImagingMark::Line : TImagingMark::Freehand;
    attrib.lrBounds = object.Points.boundingRect();
    attrib.rgbColor1 = object.PenColor.value_or(BlackRGB);
    attrib.uLineSize = object.PenWidth;
    attrib.bHighlighting = object.Transparency < LeastSolidTransparency;
    mark.points = object.Points.translated(-attrib.lrBounds.topLeft());
}

void StoreBox(const TIEVectorObject& object, TMarkAttributes& mark) {
    mark.uType = object.BrushColor ? TImagingMark::FilledRectangle : TImagingMark::HollowRectangle;
    mark.uLineSize = object.BrushColor ? 0 : object.PenWidth;
    mark.bHighlighting = object.BoxHighlight;
}

void StoreText(const TIEVectorObject& object, TIEImagingObject& mark) {
    TMarkAttributes& attrib = mark.attrib;
    const TIEVectorFont& font = object.Font;
    attrib.uType = object.BrushColor ? TImagingMark::Note : TImagingMark::Text;
    if (object.BrushColor)
        attrib.rgbColor2 = object.PenColor.value_or(BlackRGB);
    attrib.FontHeight = Round(std::trunc(font.Height * FontScale));
    attrib.FaceName = EncodeText(font.Name, CodePage::Ansi);
    attrib.FontWeight = font.Bold ? BoldWeight : NormalWeight;
    attrib.Italic = font.Italic;
    attrib.Underline = font.Underline;
    attrib.StrikeOut = font.StrikeOut;
    mark.text = object.Text.toUtf8().replace("\n", "\r\n");
}

TIEImagingObject MarkOf(const TIEVectorObject& object) {
    TIEImagingObject mark;
    mark.attrib.lrBounds = QRect::span(object.Rect.topLeft(), object.Rect.bottomRight());
    mark.attrib.rgbColor1 = object.BrushColor.value_or(object.PenColor.value_or(BlackRGB));
    if (object.Kind == iekLINE || object.Kind == iekPOLYLINE) {
        StoreLine(object, mark);
    } else if (object.Kind == iekBOX) {
        StoreBox(object, mark.attrib);
    } else if (object.Kind == iekBITMAP) {
        mark.attrib.uType = TImagingMark::Image;
        mark.image = object.Bitmap.IsEmpty() ? QByteArray() : CreateDIB(object.Bitmap);
    } else {
        StoreText(object, mark);
    }
    return mark;
}

} // namespace

void CopyToTDavadOvVect(const TIEImagingAnnot& annotations, TDavadOvVect& target) {
    for (const TIEImagingObject& mark : annotations.Objects)
        if (std::optional<TIEVectorObject> object = ObjectOf(mark))
            target.Objects.push_back(std::move(*object));
}

void CopyToTDavadOvVect(const TIEDavadOvAnnot& annotations, TDavadOvVect& target) {
    TByteReader in(AsBytes(annotations.Data()));
    if (in.AtEnd())
        target.Objects.clear();
    else
        target.LoadFromStream(in);
}

void CopyFromTDavadOvVect(TIEImagingAnnot& annotations, const TDavadOvVect& source) {
    annotations.Objects.clear();
    std::ranges::transform(source.Objects, std::back_inserter(annotations.Objects), MarkOf);
}

void CopyFromTDavadOvVect(TIEDavadOvAnnot& annotations, const TDavadOvVect& source) {
    TByteWriter out;
    source.SaveToStream(out);
    annotations.SetData(out.Take());
}

void PaintImagingAnnot(const TIEImagingAnnot& annotations, QPainter& painter) {
    TDavadOvVect layer;
    CopyToTDavadOvVect(annotations, layer);
    layer.Paint(painter);
}

bool TIFFContainsDavadOvAnnot(TBytes data, int imageIndex) {
    const auto tag = uint16_t(GetGlobalImageSettings().ObjectsTIFFTag);
    return TIEDavadOvAnnot::BufferContainsDavadOvAnnot(TTiffFile(data).Page(imageIndex).ReadRawData(tag));
}

bool TIFFContainsDavadOvAnnot(const QString& fileName, int imageIndex) {
    return TIFFContainsDavadOvAnnot(TMappedFile(fileName).Bytes(), imageIndex);
}
