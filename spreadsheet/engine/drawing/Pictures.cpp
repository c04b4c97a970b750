#include "spreadsheet/engine/drawing/Pictures.h"

#include "base/ByteReader.h"
#include "base/MappedFile.h"
#include "base/Rounding.h"

#include <QBuffer>
#include <QImageReader>

namespace {

constexpr double MetafilePixelsPerInch = 96;

QSize PixelSize(double width, double height, double unitsPerInch) {
    const double scale = MetafilePixelsPerInch / unitsPerInch;
    return {Round(std::abs(width) * scale), Round(std::abs(height) * scale)};
}

// [MS-EMF] 2.2.9: the frame is in hundredths of a millimetre.
QSize EmfSize(TByteReader in) {
    constexpr int FrameOffset = 24;
    constexpr uint32_t Signature = 0x464D4520;
    constexpr double UnitsPerInch = 2540;
    in.Seek(FrameOffset);
    const double left = in.I32(), top = in.I32(), right = in.I32(), bottom = in.I32();
    return in.U32() == Signature ? PixelSize(right - left, bottom - top, UnitsPerInch) : QSize();
}

// [MS-WMF] 2.3.2.3: only a placeable metafile has a size.
QSize WmfSize(TByteReader in) {
    constexpr int BoxOffset = 6;
    constexpr uint32_t Key = 0x9AC6CDD7;
    if (in.U32() != Key)
        return {};
    in.Seek(BoxOffset);
    const double left = in.I16(), top = in.I16(), right = in.I16(), bottom = in.I16();
    const int unitsPerInch = in.U16();
    return unitsPerInch > 0 ? PixelSize(right - left, bottom - top, unitsPerInch) : QSize();
}

} // namespace

QSize GetImageSize(const QByteArray& bytes, TXc12ImageType type) {
    if (type == x12itJPEG || type == x12itPNG) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, type == x12itPNG ? "PNG" : "JPEG");
        reader.setAutoDetectImageFormat(false);
        return reader.canRead() ? reader.size() : QSize();
    }
    try {
        const TByteReader in(AsBytes(bytes));
        return type == x12itEMF ? EmfSize(in) : type == x12itWMF ? WmfSize(in) : QSize();
    } catch (const EFormatError&) {
        return {};
    }
}

int LoadPictureFromStream(TXc12Manager& manager, const QByteArray& bytes, const QString& name) {
    const TXc12ImageType type = TXc12GraphicImages::TypeFromExt(name);
    if (const int known = manager.Images.FindByDescr(name); known >= 0 && type != x12itUnknown)
        return known;
    if (!GetImageSize(bytes, type).isEmpty())
        return manager.Images.Add(bytes, type, name);
    manager.Errors.Warning(name, type == x12itUnknown ? TXLSMessage::UnknownImageType : TXLSMessage::ImageError);
    return -1;
}

int LoadPictureFromFile(TXc12Manager& manager, const QString& filename) {
    const QByteArray bytes = ToByteArray(TMappedFile(filename).Bytes());
    if (!filename.endsWith(u".bmp", Qt::CaseInsensitive))
        return LoadPictureFromStream(manager, bytes, filename);
    QBuffer png;
    QImage::fromData(bytes, "BMP").save(&png, "PNG");
    return LoadPictureFromStream(manager, png.data(), filename.chopped(3) + "png");
}
