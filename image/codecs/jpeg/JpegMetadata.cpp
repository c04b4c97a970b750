#include "image/codecs/jpeg/JpegMetadata.h"

#include "image/codecs/Writing.h"
#include "image/codecs/coding/JpegMarkers.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/psd/Psd.h"
#include "image/codecs/tiff/ExifBlock.h"
#include "image/core/Settings.h"

using namespace std::string_view_literals;

namespace {

constexpr std::string_view IccHeader = "ICC_PROFILE\0"sv;
constexpr qsizetype IccChunkSize = 32000;
constexpr std::string_view PhotoshopHeader = "Photoshop 3.0"sv;

bool IsAnnotation(const TJpegMarker& marker) {
    return marker.Type == Jpeg::App1 && TIEDavadOvAnnot::BufferContainsDavadOvAnnot(AsBytes(marker.Data));
}

bool IsPhotoshop(const TJpegMarker& marker) {
    return marker.Type == Jpeg::App13 && StartsWith(AsBytes(marker.Data), PhotoshopHeader);
}

void CollectMarkers(TBytes stream, TIEMarkerList& markers) {
    markers.clear();
    TByteReader in(stream, TByteOrder::Big);
    for (auto segment = Jpeg::NextSegment(in); segment && segment->Code != Jpeg::StartOfScan;
         segment = Jpeg::NextSegment(in)) {
        const bool isJfifHeader = segment->Code == Jpeg::App0 && StartsWith(segment->Data, "JFIF");
        if (segment->Code == Jpeg::Comment ||
            (segment->Code >= Jpeg::App0 && segment->Code <= Jpeg::App15 && !isJfifHeader))
            markers.AddMarker(segment->Code, ToByteArray(segment->Data));
    }
}

/// Empty unless every chunk is there.
QByteArray JPEGReadICCMarkers(const TIEMarkerList& markers) {
    std::map<uint8_t, QByteArray> chunks;
    size_t count = 0;
    for (const TJpegMarker& marker : markers) {
        if (marker.IsIccChunk() && size_t(marker.Data.size()) >= IccHeader.size() + 2) {
            chunks.emplace(marker.Data[IccHeader.size()], marker.Data.sliced(IccHeader.size() + 2));
            count = uint8_t(marker.Data[IccHeader.size() + 1]);
        }
    }
    QByteArray profile;
    for (const auto& [number, chunk] : chunks)
        profile.append(chunk);
    return chunks.size() == count ? profile : QByteArray();
}

void JPEGAddICCMarkers(TIEMarkerList& markers, const QByteArray& profile) {
    const qsizetype count = (profile.size() + IccChunkSize - 1) / IccChunkSize;
    for (qsizetype i = 0; i < count && count <= UINT8_MAX; ++i) {
        TByteWriter chunk;
        chunk.Text(IccHeader).U8(uint8_t(i + 1)).U8(uint8_t(count)).Bytes(profile.mid(i * IccChunkSize, IccChunkSize));
        markers.AddMarker(Jpeg::App2, chunk.Take());
    }
}

/// Photoshop prefers its own resource to the JFIF header.
void UpdatePhotoshopResolution(QByteArray& resources, const QByteArray& value) {
    constexpr std::string_view Unnamed = "8BIM\x03\xED\0\0\0\0\0\x10"sv;
    const size_t found = AsText(AsBytes(resources)).find(Unnamed);
    if (found != std::string_view::npos && found + Unnamed.size() + value.size() <= size_t(resources.size()))
        resources.replace(qsizetype(found + Unnamed.size()), value.size(), value);
}

/// The EXIF block, without its thumbnail and then its maker note if a segment cannot hold them.
QByteArray FittingEXIFBlock(TIOParamsVals params) {
    const auto fits = [&] { return BuildEXIFBlock(params, true).size() <= TJpegMarker::MaxSize; };
    if (!params.EXIF_HasEXIFData)
        return {};
    if (!fits())
        params.EXIF_Bitmap.FreeImage();
    if (!fits())
        params.EXIF_MakerNote = {};
    return BuildEXIFBlock(params, true);
}

void ReplaceMarker(TIEMarkerList& markers, uint8_t type, auto isOld, const QByteArray& data) {
    std::erase_if(markers, [&](const TJpegMarker& marker) { return std::invoke(isOld, marker); });
    if (!data.isEmpty() && data.size() <= TJpegMarker::MaxSize)
        markers.AddMarker(type, data);
}

/// Copies a file without the segments that `isOld` names. The new one goes after the application segments that
/// have lower numbers.
QByteArray Inject(TBytes data, uint8_t type, auto isOld, const QByteArray& body) {
    TByteReader in(data, TByteOrder::Big);
    if (in.U16() != (Jpeg::MarkerPrefix << 8 | Jpeg::StartOfImage))
        throw EFormatError("The file is not a JPEG image.");
    TByteWriter out(TByteOrder::Big);
    out.Bytes(data.first(in.Position()));
    for (bool isPending = !body.isEmpty();;) {
        const auto segment = Jpeg::NextSegment(in);
        if (!segment)
            throw EFormatError("The JPEG image is cut off.");
        if ((segment->Code < Jpeg::App0 || segment->Code >= type) && std::exchange(isPending, false))
            Jpeg::WriteSegment(out, type, AsBytes(body));
        if (!std::invoke(isOld, TJpegMarker{segment->Code, ToByteArray(segment->Data)}))
            Jpeg::WriteSegment(out, segment->Code, segment->Data);
        if (segment->Code == Jpeg::StartOfScan)
            return out.Bytes(in.Rest()).Take();
    }
}

} // namespace

void JPEGReadMarkers(TBytes stream, TIOParamsVals& params) {
    CollectMarkers(stream, params.JPEG_MarkerList);
    const auto readFirst = [&](uint8_t type, auto read) {
        for (const TJpegMarker& marker : params.JPEG_MarkerList) {
            if (marker.Type == type && read(AsBytes(marker.Data)))
                return;
        }
    };
    readFirst(Jpeg::App13, [&](TBytes body) { return params.IPTC_Info.LoadFromStandardBuffer(body); });
    readFirst(Jpeg::App1, [&](TBytes body) { return ParseEXIFBlock(body, params); });
    readFirst(Jpeg::App1, [&](TBytes body) {
        const auto packet = SkipXMPHeader(body);
        if (packet)
            params.SetXMP_Info(ToByteArray(*packet));
        return packet.has_value();
    });
    readFirst(Jpeg::App1, [&](TBytes body) {
        params.DavadOvAnnot.LoadFromBuffer(body);
        return !params.DavadOvAnnot.IsEmpty();
    });
    // DCF: a camera names Adobe RGB by its interoperability index, without a profile.
    if (const QByteArray profile = JPEGReadICCMarkers(params.JPEG_MarkerList); !profile.isEmpty())
        params.InputICCProfile.LoadFromBuffer(AsBytes(profile));
    else if (params.EXIF_InteropIndex == "R03" && GetGlobalImageSettings().EXIFInteroperabilityIndexUsage != ieiiNone)
        params.InputICCProfile.Assign_AdobeRGB1998();
}

void JPEGUpdateMarkers(TIOParamsVals& params, const char* colorSpace) {
    TIEMarkerList& markers = params.JPEG_MarkerList;
    const auto resources = std::ranges::find_if(markers, IsPhotoshop);
    if (resources != markers.end())
        UpdatePhotoshopResolution(resources->Data, PhotoshopResolution(params));
    if (params.IPTC_Info.UserChanged() || resources == markers.end())
        ReplaceMarker(markers, Jpeg::App13, IsPhotoshop, params.IPTC_Info.SaveToStandardBuffer(true));
    if (params.EXIF_HasEXIFData)
        ReplaceMarker(markers, Jpeg::App1, &TJpegMarker::IsExif, FittingEXIFBlock(params));
    ReplaceMarker(markers, Jpeg::App1, &TJpegMarker::IsXmp,
                  params.XMP_Info.isEmpty() ? QByteArray() : BuildXMPMarker(params.XMP_Info));
    ReplaceMarker(markers, Jpeg::App1, IsAnnotation, params.DavadOvAnnot.SaveToBuffer());
    std::erase_if(markers, std::mem_fn(&TJpegMarker::IsIccChunk));
    JPEGAddICCMarkers(markers, ProfileToEmbed(params, colorSpace));
    markers.Sort();
}

QByteArray JPEGInjectIPTC(TBytes data, const TIEIPTCInfoList& iptc) {
    return Inject(data, Jpeg::App13, IsPhotoshop, iptc.SaveToStandardBuffer(true));
}

QByteArray JPEGInjectEXIF(TBytes data, const TIOParamsVals& params) {
    return Inject(data, Jpeg::App1, &TJpegMarker::IsExif, FittingEXIFBlock(params));
}
