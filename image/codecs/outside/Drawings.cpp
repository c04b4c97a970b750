#include "image/codecs/outside/Drawings.h"

#include "base/ByteReader.h"
#include "base/Deflate.h"
#include "base/Rounding.h"
#include "image/codecs/Reading.h"
#include "image/codecs/outside/Rasters.h"
#include "image/codecs/plain/Pxm.h"
#include "image/codecs/png/Png.h"
#include "image/codecs/wmf/EmbeddedWmf.h"
#include "image/codecs/wmf/Emf.h"
#include "image/codecs/wmf/Wmf.h"
#include "image/core/Settings.h"

namespace {

/// Moves the bar as the records of a metafile of `size` bytes are played, and stops them once the caller wants.
std::function<void(size_t)> FollowRecords(TProgressRec& progress, size_t size) {
    progress.Start(int64_t(size));
    return [&progress, size, reached = size_t(0)](size_t played) mutable {
        played = std::clamp(played, reached, size);
        progress.Advance(int64_t(played - std::exchange(reached, played)));
    };
}

QByteArray MetafileAsSvg(TBytes data, bool& isIncomplete, TProgressRec& progress) {
    if (!EMFProbe(data)) {
        if (const std::optional<QByteArray> emf = EnhancedMetafileInEscapes(data); emf && EMFProbe(AsBytes(*emf))) {
            try {
                return EmfToSvg(AsBytes(*emf), &isIncomplete, WmfSize(data),
                                FollowRecords(progress, size_t(emf->size())));
            } catch (const EFormatError&) {
                // The records beside it draw it too.
            }
        }
        return WmfToSvg(data, &isIncomplete, FollowRecords(progress, data.size()));
    }
    if (const std::optional<TBytes> wmf = EmbeddedWindowsMetafile(data); wmf && WMFProbe(*wmf)) {
        try {
            return WmfToSvg(*wmf, &isIncomplete, FollowRecords(progress, wmf->size()));
        } catch (const EFormatError&) {
            // The records beside it may still show something.
        }
    }
    return EmfToSvg(data, &isIncomplete, {}, FollowRecords(progress, data.size()));
}

TRaster Draw(TBytes svg, QSize size, bool preview, TProgressRec& progress) {
    return DrawSvg({svg, size, GetGlobalImageSettings().MaxImageEMFSize, preview}, FollowPercent(progress));
}

QSize CompletedSize(QSize wanted, QSize own) {
    if (wanted.width() < 0)
        wanted.setWidth(std::max(Round(std::trunc(1.0 * wanted.height() * own.width() / own.height())), 1));
    if (wanted.height() < 0)
        wanted.setHeight(std::max(Round(std::trunc(1.0 * wanted.width() * own.height() / own.width())), 1));
    return wanted;
}

void DeliverMetafile(TBytes data, const TRaster& raster, TIEBitmap& bitmap, TIOParamsVals& params) {
    DeliverRaster(raster, bitmap, params);
    DescribeImage(params, raster.Width, raster.Height, 8, 3);
    params.FileType = EMFProbe(data) ? ioEMF : ioWMF;
}

/// An encapsulated PostScript file with a preview picture begins with a binary header that says where its PostScript
/// lies.
constexpr std::string_view PreviewHeaderMagic = "\xC5\xD0\xD3\xC6";

TBytes PostScriptText(TBytes data) {
    if (!StartsWith(data, PreviewHeaderMagic))
        return data;
    TByteReader in(data);
    in.Skip(PreviewHeaderMagic.size());
    const uint32_t offset = in.U32();
    return TByteReader(data).At(offset).Bytes(in.U32());
}

size_t FirstLineLength(TBytes text) {
    return std::min(AsText(text).find_first_of("\r\n"), text.size());
}

bool IsEncapsulated(TBytes text) {
    return AsText(text).substr(0, FirstLineLength(text)).find("EPSF") != std::string_view::npos;
}

/// Whether the comments at the head of a document give a bounding box, and at most one page.
bool HasOnePageInABox(TBytes text) {
    constexpr size_t SearchedSize = 1 << 16;
    const QList<QByteArray> lines = ToByteArray(text.first(std::min(text.size(), SearchedSize))).split('\n');
    bool hasBox = false;
    for (const QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("%%EndComments") || !trimmed.startsWith('%'))
            break;
        if (trimmed.startsWith("%%Pages:") && trimmed.mid(8).trimmed().toInt() > 1)
            return false;
        if (const QList<QByteArray> box = trimmed.mid(14).simplified().split(' ');
            trimmed.startsWith("%%BoundingBox:") && box.size() == 4)
            hasBox = box[2].toDouble() > box[0].toDouble() && box[3].toDouble() > box[1].toDouble();
    }
    return hasBox;
}

/// Ghostscript draws the page, as Pillow and ImageMagick do: at 72 pixels an inch unless the dictionary asks for
/// another resolution, on white.
void DrawPage(TBytes data, bool isEncapsulated, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress,
              bool preview) {
    constexpr double OwnDensity = 72;
    constexpr double MaxDensity = 2400;
    const double asked = params.Dict.Get("PDF:Density").toDouble();
    const double density = asked > 0 ? std::min(asked, MaxDensity) : OwnDensity;
    const QByteArray picture =
        DrawWithGhostscript({data, params.ImageIndex, density, isEncapsulated}, FollowPercent(progress));
    PXMLoadStream(AsBytes(picture), bitmap, params, progress, preview);
    params.PXM_Comments.clear();
    // The resolution is the one it was drawn at; PostScript states none of its own.
    DescribeResolution(params, density, density);
    params.HasOwnResolution = false;
    params.ImageCount = 1;
}

} // namespace

void SVGLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    const QByteArray inflated = StartsWith(data, "\x1F\x8B") ? Inflate(data, TDeflateWrapper::Gzip) : QByteArray();
    DeliverRaster(Draw(inflated.isEmpty() ? data : AsBytes(inflated), {}, preview, progress), bitmap, params);
}

void SVGSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    TByteWriter png;
    PNGSaveStream(png, bitmap, params, progress);
    const QByteArray size =
        QStringLiteral(R"(width="%1" height="%2")").arg(bitmap.Width()).arg(bitmap.Height()).toLatin1();
    out.Text(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )").Bytes(size);
    out.Text(">\n<image ").Bytes(size).Text(R"( xlink:href="data:image/png;base64,)").Bytes(png.Data().toBase64());
    out.Text("\"/>\n</svg>\n");
}

bool SVGProbe(TBytes data) {
    constexpr size_t SearchedSize = 4096;
    const std::string_view start = AsText(data).substr(0, SearchedSize);
    return start.find('<') < 8 && start.find("<svg") != std::string_view::npos;
}

void MetafileLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    bool isIncomplete = false;
    if (preview)
        DeliverMetafile(data, Draw(AsBytes(MetafileAsSvg(data, isIncomplete, progress)), {}, true, progress), bitmap,
                        params);
    else
        DrawMetafile(data, {}, WhiteRGB, true, bitmap, params, progress);
    params.IsIncomplete |= isIncomplete;
}

void DrawMetafile(TBytes data, QSize size, TRGB background, bool withAlpha, TIEBitmap& bitmap, TIOParamsVals& params,
                  TProgressRec& progress) {
    if (size.width() == 0 || size.height() == 0)
        throw EFormatError("The image has no pixels.");
    bool isIncomplete = false;
    const QByteArray svg = MetafileAsSvg(data, isIncomplete, progress);
    if ((size.width() < 0) != (size.height() < 0)) {
        const TRaster own = Draw(AsBytes(svg), {}, true, progress);
        size = CompletedSize(size, {own.Width, own.Height});
    }
    DeliverMetafile(data, Draw(AsBytes(svg), size, false, progress), bitmap, params);
    params.IsIncomplete |= isIncomplete;
    if (!withAlpha)
        bitmap.RemoveAlphaChannel(true, background);
    // For the formats that are saved without alpha.
    for (int y = 0; bitmap.HasAlphaChannel() && y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.GetAlpha(x, y) == 0)
                bitmap.SetPixels(x, y, background);
}

bool EMFProbe(TBytes data) {
    constexpr size_t SignaturePosition = 40;
    return data.size() > SignaturePosition && TByteReader(data).U32() == 1 &&
           StartsWith(data.subspan(SignaturePosition), " EMF");
}

void PSLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    const TBytes text = PostScriptText(data);
    if (IsEncapsulated(text) || !HasOnePageInABox(text))
        return DrawPage(text, IsEncapsulated(text), bitmap, params, progress, preview);
    // Other readers draw a document of one page within its bounding box too, as an encapsulated one.
    QByteArray marked = ToByteArray(text);
    marked.insert(qsizetype(FirstLineLength(text)), " EPSF-3.0");
    DrawPage(AsBytes(marked), true, bitmap, params, progress, preview);
}

void PDFLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    DrawPage(data, false, bitmap, params, progress, preview);
}

bool PDFProbe(TBytes data) {
    constexpr size_t SearchedSize = 1024;
    return AsText(data).substr(0, SearchedSize).find("%PDF-") != std::string_view::npos;
}

bool PSProbe(TBytes data) {
    return StartsWith(data, "%!PS") || StartsWith(data, PreviewHeaderMagic);
}
