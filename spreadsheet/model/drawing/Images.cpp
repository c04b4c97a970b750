#include "spreadsheet/model/drawing/Images.h"

#include "base/Errors.h"
#include "spreadsheet/model/Lookup.h"

#include <array>

namespace {

/// In the order of TXc12ImageType.
constexpr std::array<QStringView, 4> TypeExtensions = {u"jpeg", u"png", u"emf", u"wmf"};
constexpr std::array<QStringView, 4> OtherExtensions = {u"gif", u"bmp", u"tif", u"tiff"};

int IndexOfExtension(const std::array<QStringView, 4>& extensions, QStringView name) {
    const QStringView extension = name.sliced(name.lastIndexOf(u'.') + 1);
    return IndexWhere(extensions, [&](QStringView known) {
        return SameText(known, SameText(extension, u"jpg") ? QStringView(u"jpeg") : extension);
    });
}

} // namespace

QByteArray TXc12GraphicImage::Image() const {
    try {
        return Source();
    } catch (const EFormatError&) {
        return {};
    }
}

QString TXc12GraphicImage::TypeExt() const {
    if (ImageType < x12itUnknown)
        return TypeExtensions[size_t(ImageType)].toString();
    const int other = IndexOfExtension(OtherExtensions, FileId);
    return other < 0 ? QStringLiteral("bin") : OtherExtensions[other].toString();
}

QString TXc12GraphicImage::UniqueName() const {
    return QStringLiteral("Image%1.%2").arg(Index + 1, 3, 10, QChar(u'0')).arg(TypeExt());
}

TXc12ImageType TXc12GraphicImages::TypeFromExt(QStringView name) {
    const int index = IndexOfExtension(TypeExtensions, name);
    return index < 0 ? x12itUnknown : TXc12ImageType(index);
}

int TXc12GraphicImages::FindByDescr(QStringView descr) const {
    return IndexWhere(FItems, [&](const TXc12GraphicImage& image) { return SameText(image.Descr, descr); });
}

int TXc12GraphicImages::Xc12_Add(const TXc12ImageSource& source, const QString& fileId) {
    const int known = FindByFileId(fileId);
    return known >= 0 ? known : Append({Count(), TypeFromExt(fileId), source, fileId});
}

int TXc12GraphicImages::Add(const QByteArray& bytes, TXc12ImageType type, const QString& descr) {
    TXc12GraphicImage image{Count(), type, [bytes] { return bytes; }, {}, descr};
    for (int number = Count() + 1; image.FileId.isEmpty() || FByFileId.contains(image.FileId); ++number)
        image.FileId = QStringLiteral("Image%1.%2").arg(number).arg(image.TypeExt());
    return Append(std::move(image));
}

int TXc12GraphicImages::Append(TXc12GraphicImage image) {
    FByFileId.insert(image.FileId, image.Index);
    return FItems.emplace_back(std::move(image)).Index;
}
