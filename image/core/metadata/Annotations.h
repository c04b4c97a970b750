#pragma once

#include "base/Bytes.h"

/// The image view's own objects, which travel in a TIFF tag or a JPEG segment behind a marker.
class TIEDavadOvAnnot {
public:
    static bool BufferContainsDavadOvAnnot(TBytes buffer) { return StartsWith(buffer, Marker); }

    bool IsEmpty() const { return FData.isEmpty(); }
    void Clear() { FData.clear(); }

    /// Without the marker.
    const QByteArray& Data() const { return FData; }
    void SetData(const QByteArray& data) { FData = data; }

    /// A buffer without the marker leaves it empty.
    void LoadFromBuffer(TBytes buffer) {
        FData = BufferContainsDavadOvAnnot(buffer) ? ToByteArray(buffer.subspan(Marker.size())) : QByteArray();
    }

    QByteArray SaveToBuffer() const { return IsEmpty() ? QByteArray() : ToByteArray(AsBytes(Marker)) + FData; }

private:
    static constexpr std::string_view Marker = "DAVADOVANNOT";

    QByteArray FData;
};
