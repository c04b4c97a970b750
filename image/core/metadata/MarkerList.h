#pragma once

#include "base/Bytes.h"

#include <optional>
#include <vector>

constexpr uint8_t JpegApp1 = 0xE1;
constexpr uint8_t JpegApp2 = 0xE2;
constexpr uint8_t JpegApp13 = 0xED;

/// One application or comment segment of a JPEG file.
struct TJpegMarker {
    /// The length field has 16 bits and counts itself.
    static constexpr qsizetype MaxSize = 65533;

    uint8_t Type = 0;
    QByteArray Data; ///< Without the length field.

    bool IsExif() const;
    bool IsXmp() const;
    bool IsIccChunk() const;
};

/// The segments that the JPEG reader keeps and the writer puts back.
class TIEMarkerList : public std::vector<TJpegMarker> {
public:
    void AddMarker(uint8_t type, const QByteArray& data) { push_back({type, data}); }

    /// The first of that type, or -1.
    int IndexOf(uint8_t type) const;

    void DeleteMarkerInstances(uint8_t type);

    /// Puts them in writing order: by type, EXIF first of its type, and ICC chunks by their number.
    void Sort();
};

/// What the body of an EXIF segment starts with.
constexpr std::string_view ExifMarkerHeader{"Exif\0\0", 6};

/// The XMP packet in the body of an APP1 segment, if that is what it holds.
std::optional<TBytes> SkipXMPHeader(TBytes body);

QByteArray BuildXMPMarker(const QByteArray& packet);
