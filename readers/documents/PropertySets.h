#pragma once

#include "base/ByteReader.h"

#include <QString>
#include <map>
#include <vector>

// Property sets of compound files: the summary streams of documents, whose sections map identifiers to typed values.

enum class TPropertyType : uint16_t {
    Int16 = 2,
    Int32 = 3,
    Double = 5,
    Bool = 11,
    Text = 30,
    WideText = 31,
    FileTime = 64
};

constexpr uint32_t CodePageProperty = 1;
constexpr int WideCodePage = 1200;

/// One section as read: where each property's value starts, in `Data`, and the code page of its texts.
struct TPropertySection {
    TByteReader Data;
    std::map<uint32_t, uint32_t> Offsets;
    int CodePage = 0;
};

/// The section that starts at `offset` of the set. Throws EFormatError.
TPropertySection ReadPropertySection(const TByteReader& set, uint64_t offset);

/// A text value of `length` bytes, or UTF-16 units where `isWide`, cut at its first zero.
QString PropertyText(TByteReader& data, uint32_t length, int codePage, bool isWide);

/// Windows-1252 where it holds every one of `texts`, which all readers know, else UTF-8.
int PropertyCodePage(const std::vector<QString>& texts);

QByteArray CodePageValue(int codePage);
/// A text value, with its zero, aligned to four bytes.
QByteArray TextValue(const QString& text, int codePage);

/// A section of these values, in this order.
QByteArray PropertySection(const std::vector<std::pair<uint32_t, QByteArray>>& values);

/// A whole property set of these sections, each named by the 16 bytes of its format's identifier.
QByteArray PropertySetStream(const std::vector<std::pair<const uint8_t*, QByteArray>>& sections);
