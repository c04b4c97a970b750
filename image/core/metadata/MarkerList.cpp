#include "image/core/metadata/MarkerList.h"

using namespace std::string_view_literals;

namespace {

constexpr std::string_view XmpNamespace = "http://ns.adobe.com/xap/1.0/\0"sv;
constexpr std::string_view IccSignature = "ICC_PROFILE\0"sv;

int RankWithinType(const TJpegMarker& marker) {
    if (marker.IsExif())
        return -1;
    return marker.IsIccChunk() ? uint8_t(marker.Data[IccSignature.size()]) : 0;
}

} // namespace

bool TJpegMarker::IsExif() const {
    return Type == JpegApp1 && StartsWith(AsBytes(Data), "Exif\0"sv);
}

bool TJpegMarker::IsXmp() const {
    return Type == JpegApp1 && SkipXMPHeader(AsBytes(Data));
}

bool TJpegMarker::IsIccChunk() const {
    return Type == JpegApp2 && size_t(Data.size()) > IccSignature.size() + 1 && StartsWith(AsBytes(Data), IccSignature);
}

int TIEMarkerList::IndexOf(uint8_t type) const {
    const auto found = std::ranges::find(*this, type, &TJpegMarker::Type);
    return found == end() ? -1 : int(found - begin());
}

void TIEMarkerList::DeleteMarkerInstances(uint8_t type) {
    std::erase_if(*this, [=](const TJpegMarker& marker) { return marker.Type == type; });
}

void TIEMarkerList::Sort() {
    std::ranges::stable_sort(*this, {},
                             [](const TJpegMarker& marker) { return std::pair(marker.Type, RankWithinType(marker)); });
}

std::optional<TBytes> SkipXMPHeader(TBytes body) {
    const std::string_view anyVersion = XmpNamespace.substr(0, XmpNamespace.find("1.0/"));
    if (body.size() <= XmpNamespace.size() || !StartsWith(body, anyVersion))
        return std::nullopt;
    const size_t end = AsText(body).find('\0');
    if (end == std::string_view::npos)
        return std::nullopt;
    return body.subspan(end + 1);
}

QByteArray BuildXMPMarker(const QByteArray& packet) {
    return ToByteArray(AsBytes(XmpNamespace)) + packet;
}
