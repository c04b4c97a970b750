#pragma once

#include "image/io/ImageIO.h"
#include "image/io/ModuleResources.h"

/// One resource, or one frame of an icon or cursor group.
struct TIEResourceBookmark {
    int TypeIndex = -1;
    int NameIndex = -1;
    int FrameIndex = -1; ///< Negative for the resource itself.
    bool operator==(const TIEResourceBookmark&) const = default;
};

/// One image of an icon or cursor group.
struct TResourceFrame {
    int Width = 0;
    int Height = 0;
    int Depth = 0;
    QString Name; ///< Of the "Icon" or "Cursor" resource that holds it.
};

/// Finds the resources of a Windows module. Whatever is not there, or is asked for by a wrong index, comes back empty.
class TIEResourceExtractor {
public:
    explicit TIEResourceExtractor(const QString& fileName);

    bool IsValid() const { return FIsValid; }
    const std::vector<TModuleResourceType>& Types() const { return FTypes; }

    /// "Bitmap", "GroupIcon" and so on for the standard types; otherwise the type's own name.
    QString GetFriendlyTypes(int typeIndex) const;

    /// By its own name in any letter case, or by its friendly name; -1 when there is none.
    int IndexOfType(const QString& typeName) const;

    // The bytes last as long as the extractor.
    TBytes GetBuffer(const QString& typeName, const QString& name) const;
    TBytes GetBuffer(const TIEResourceBookmark& bookmark) const;

    bool GetIsGroup(int typeIndex) const;
    bool GetIsGrouped(int typeIndex) const;
    std::vector<TResourceFrame> GetGroupFrames(int typeIndex, int nameIndex) const;

    /// The frame of a group that an "Icon" or "Cursor" resource is.
    TIEResourceBookmark GetGroupAndFrame(int typeIndex, int nameIndex) const;

private:
    const TModuleResource* Find(int typeIndex, int nameIndex) const;

    QByteArray FModule;
    std::vector<TModuleResourceType> FTypes;
    bool FIsValid = false;
};

/// With the type ioUnknown the content decides, which works only for resources that are whole image files.
bool LoadFromResource(TDavadOvIO& io, const QString& modulePath, const QString& resourceType,
                      const QString& resourceName, TIOFileType type);
