#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <deque>
#include <functional>

enum class TXc12ImageType : uint8_t { x12itJPEG, x12itPNG, x12itEMF, x12itWMF, x12itUnknown };
using enum TXc12ImageType;

/// Gives the bytes of a picture's file, which may stay compressed until then. It may throw EFormatError.
using TXc12ImageSource = std::function<QByteArray()>;

/// A picture, held as the bytes of its file.
struct TXc12GraphicImage {
    int Index = 0;
    TXc12ImageType ImageType = x12itUnknown;
    TXc12ImageSource Source;
    QString FileId; ///< Its name in the package, or a made-up one.
    QString Descr;  ///< The file that it was loaded from.

    /// The bytes of its file; empty when they are damaged.
    QByteArray Image() const;

    /// "jpeg", "png", "emf" or "wmf"; for another type that of FileId when it is harmless, else "bin".
    QString TypeExt() const;

    /// "Image001.png".
    QString UniqueName() const;
};

/// All pictures of a workbook, each once. Drawings refer to them by index.
class TXc12GraphicImages {
public:
    /// Takes an extension or a whole file name.
    static TXc12ImageType TypeFromExt(QStringView name);

    int Count() const { return int(FItems.size()); }

    /// Null for an index outside the list.
    const TXc12GraphicImage* Find(int index) const { return size_t(index) < FItems.size() ? &FItems[index] : nullptr; }

    // These give an index, or -1.
    int FindByFileId(const QString& fileId) const { return FByFileId.value(fileId, -1); }
    int FindByDescr(QStringView descr) const;

    /// Adds a part of a package, unless it is known. The name tells the type.
    int Xc12_Add(const TXc12ImageSource& source, const QString& fileId);

    int Add(const QByteArray& bytes, TXc12ImageType type, const QString& descr = {});

private:
    int Append(TXc12GraphicImage image);

    std::deque<TXc12GraphicImage> FItems;
    QHash<QString, int> FByFileId;
};
