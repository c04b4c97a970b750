#pragma once

#include "readers/documents/DocXmlEngine.h"
#include "readers/documents/ZipArchive.h"

#include <map>

/// A part of a Word package, and the way to the parts that it refers to. Failures throw EFormatError.
class TPackagePart {
public:
    /// The empty name stands for the package itself.
    TPackagePart(const TZipArchive& package, const QString& name);

    /// The part that a relationship leads to, by its id or by the last word of its type. None for an outside target.
    std::optional<TPackagePart> ById(std::string_view id) const;
    std::optional<TPackagePart> ByType(std::string_view type) const;

    /// The whole type of a relationship, by its id; empty where there is none.
    std::string_view RelationshipType(std::string_view id) const;

    /// The address that a relationship leads to outside the package; else empty.
    QString OutsideTarget(std::string_view id) const;

    const QString& Name() const { return FName; }
    /// The parts of the package that this one refers to.
    std::vector<TPackagePart> InsideParts() const;
    /// The file that lists this part's relationships, as it is; empty where it has none.
    QByteArray RelationshipsContent() const;
    /// The media type that the package gives the part; empty where it gives none.
    QByteArray ContentType() const;
    QByteArray Content() const { return FPackage->DecompressFileName(FName); }

private:
    struct TRelationship {
        std::string Type; ///< The last word of its type.
        QString Target;
        bool IsOutside = false;
        std::string WholeType;
    };

    std::optional<TPackagePart> Follow(const TRelationship& relationship) const;

    const TZipArchive* FPackage;
    QString FName;
    std::map<std::string, TRelationship, std::less<>> FRelationships;
};

/// Loads the part of that type into `engine`. One that is missing or damaged leaves the engine empty.
void LoadRelatedPart(const TPackagePart& source, std::string_view type, TDocXMLEngine& engine);
