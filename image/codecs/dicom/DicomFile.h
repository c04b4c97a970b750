#pragma once

#include "base/ByteReader.h"
#include "image/core/dicom/DicomTags.h"

/// The tags and transfer syntaxes that the codec itself needs.
namespace Dicom {

struct TTag {
    uint16_t Group;
    uint16_t Element;

    bool operator==(const TTag&) const = default;
};

constexpr uint16_t MetaGroup = 2;
constexpr uint16_t ImageGroup = 0x28;
constexpr TTag TransferSyntax{MetaGroup, 0x10};
constexpr TTag SamplesPerPixel{ImageGroup, 0x2};
constexpr TTag PhotometricInterpretation{ImageGroup, 0x4};
constexpr TTag PlanarConfiguration{ImageGroup, 0x6};
constexpr TTag NumberOfFrames{ImageGroup, 0x8};
constexpr TTag Rows{ImageGroup, 0x10};
constexpr TTag Columns{ImageGroup, 0x11};
constexpr TTag BitsAllocated{ImageGroup, 0x100};
constexpr TTag BitsStored{ImageGroup, 0x101};
constexpr TTag HighBit{ImageGroup, 0x102};
constexpr TTag PixelRepresentation{ImageGroup, 0x103};
constexpr TTag WindowCenter{ImageGroup, 0x1050};
constexpr TTag WindowWidth{ImageGroup, 0x1051};
constexpr TTag RescaleIntercept{ImageGroup, 0x1052};
constexpr TTag RescaleSlope{ImageGroup, 0x1053};
constexpr TTag RedPaletteDescriptor{ImageGroup, 0x1101};
constexpr TTag RedPaletteData{ImageGroup, 0x1201};
constexpr TTag PixelData{0x7FE0, 0x10};
constexpr TTag Item{0xFFFE, 0xE000};
constexpr TTag ItemEnd{0xFFFE, 0xE00D};
constexpr TTag SequenceEnd{0xFFFE, 0xE0DD};

constexpr uint32_t UndefinedLength = 0xFFFFFFFF;
constexpr size_t PreambleSize = 128;
constexpr std::string_view Signature = "DICM";
constexpr size_t MaxRleSegments = 15;

enum class TCoding { Plain, Rle, Jpeg, LosslessJpeg, Jpeg2000, Unsupported };

constexpr char ImplicitSyntax[] = "1.2.840.10008.1.2";
constexpr char ExplicitSyntax[] = "1.2.840.10008.1.2.1";
constexpr char DeflatedSyntax[] = "1.2.840.10008.1.2.1.99";
constexpr char BigEndianSyntax[] = "1.2.840.10008.1.2.2";
constexpr char BaselineJpegSyntax[] = "1.2.840.10008.1.2.4.50";
constexpr char Jpeg2000Syntax[] = "1.2.840.10008.1.2.4.91";
constexpr char RleSyntax[] = "1.2.840.10008.1.2.5";

TCoding CodingOf(const QByteArray& transferSyntax);
[[noreturn]] void ThrowUnsupportedCoding();

/// Whether an explicit element of this type has a 32-bit length.
bool HasLongLength(TIEDicomTagType type);

/// A value in the other byte order.
QByteArray SwappedValue(TIEDicomTagType type, QByteArray value);

/// Without its padding.
QByteArray TextOf(const TIEDicomTags& tags, TTag tag);

/// The first value of a binary or a decimal number.
double NumberOf(const TIEDicomTags& tags, TTag tag, double fallback);

} // namespace Dicom

/// The data set of a DICOM file, up to its pixel data.
struct TDicomFile {
    /// Throws EFormatError. `data` must outlive this object.
    explicit TDicomFile(TBytes data);

    TIEDicomTags Tags;

    /// From the start of the pixel data's value to the end of the file; empty when there is none.
    TByteReader Pixels;
    bool IsEncapsulated = false;
    bool HasWordPixels = false;
};
