#include "image/io/ResourceExtractor.h"

#include "base/InputFile.h"

namespace {

constexpr std::pair<uint32_t, const char*> FriendlyTypes[] = {
    {1, "Cursor"},     {2, "Bitmap"},   {3, "Icon"},        {4, "Menu"},      {5, "Dialog"},        {6, "String"},
    {7, "FontDir"},    {8, "Font"},     {9, "Accelerator"}, {10, "RCData"},   {11, "MessageTable"}, {12, "GroupCursor"},
    {14, "GroupIcon"}, {16, "Version"}, {17, "DlgInclude"}, {19, "PlugPlay"}, {20, "VXD"},          {21, "AniCursor"},
    {22, "AniIcon"},   {23, "HTML"},    {24, "Manifest"},
};

/// A group's friendly name is that of its members with this in front.
const QString GroupPrefix = QStringLiteral("Group");

constexpr uint64_t GroupHeaderSize = 6;
constexpr uint64_t GroupEntrySize = 14;

TResourceFrame ReadFrame(TByteReader in, bool isIcon) {
    const auto iconSide = [](uint8_t side) { return side == 0 ? 256 : side; };
    TResourceFrame frame;
    frame.Width = isIcon ? iconSide(in.U8()) : in.U16();
    frame.Height = isIcon ? iconSide(in.U8()) : in.U16() / 2;
    in.Skip(isIcon ? 4 : 2); // an icon's colour count and reserved byte; the planes
    frame.Depth = in.U16();
    in.Skip(4); // size
    frame.Name = IntResourceName(in.U16());
    return frame;
}

/// -1 when none has that name.
template <class TItems> int IndexOfName(const TItems& items, const QString& name) {
    const auto found = std::ranges::find_if(
        items, [&](const auto& item) { return item.Name.compare(name, Qt::CaseInsensitive) == 0; });
    return found == items.end() ? -1 : int(found - items.begin());
}

} // namespace

TIEResourceExtractor::TIEResourceExtractor(const QString& fileName) {
    try {
        FModule = ReadFile(fileName);
        FTypes = ReadModuleResources(AsBytes(FModule));
        FIsValid = true;
    } catch (const EError&) {
        FModule.clear();
    }
}

const TModuleResource* TIEResourceExtractor::Find(int typeIndex, int nameIndex) const {
    if (size_t(typeIndex) >= FTypes.size() || size_t(nameIndex) >= FTypes[size_t(typeIndex)].Resources.size())
        return nullptr;
    return &FTypes[size_t(typeIndex)].Resources[size_t(nameIndex)];
}

QString TIEResourceExtractor::GetFriendlyTypes(int typeIndex) const {
    const QString name = size_t(typeIndex) < FTypes.size() ? FTypes[size_t(typeIndex)].Name : QString();
    for (const auto& [id, friendly] : FriendlyTypes)
        if (name == IntResourceName(id))
            return QString::fromLatin1(friendly);
    return name;
}

int TIEResourceExtractor::IndexOfType(const QString& typeName) const {
    int index = IndexOfName(FTypes, typeName);
    for (const auto& [id, friendly] : FriendlyTypes)
        if (index < 0 && typeName == QLatin1String(friendly))
            index = IndexOfName(FTypes, IntResourceName(id));
    return index;
}

TBytes TIEResourceExtractor::GetBuffer(const QString& typeName, const QString& name) const {
    const int typeIndex = IndexOfType(typeName);
    return typeIndex < 0 ? TBytes() : GetBuffer({typeIndex, IndexOfName(FTypes[size_t(typeIndex)].Resources, name)});
}

TBytes TIEResourceExtractor::GetBuffer(const TIEResourceBookmark& bookmark) const {
    if (bookmark.FrameIndex < 0) {
        const TModuleResource* resource = Find(bookmark.TypeIndex, bookmark.NameIndex);
        return resource ? resource->Data : TBytes();
    }
    const std::vector<TResourceFrame> frames = GetGroupFrames(bookmark.TypeIndex, bookmark.NameIndex);
    if (size_t(bookmark.FrameIndex) >= frames.size())
        return {};
    return GetBuffer(GetFriendlyTypes(bookmark.TypeIndex).mid(GroupPrefix.size()),
                     frames[size_t(bookmark.FrameIndex)].Name);
}

bool TIEResourceExtractor::GetIsGroup(int typeIndex) const {
    const QString type = GetFriendlyTypes(typeIndex);
    return type == u"GroupIcon" || type == u"GroupCursor";
}

bool TIEResourceExtractor::GetIsGrouped(int typeIndex) const {
    const QString type = GetFriendlyTypes(typeIndex);
    return type == u"Icon" || type == u"Cursor";
}

std::vector<TResourceFrame> TIEResourceExtractor::GetGroupFrames(int typeIndex, int nameIndex) const {
    TByteReader in(GetBuffer({typeIndex, nameIndex}));
    if (!GetIsGroup(typeIndex) || in.Size() < GroupHeaderSize)
        return {};
    const bool isIcon = GetFriendlyTypes(typeIndex) == u"GroupIcon";
    in.Skip(4); // reserved, kind
    std::vector<TResourceFrame> frames;
    for (int count = in.U16(); count > 0 && in.Remaining() >= GroupEntrySize; --count)
        frames.push_back(ReadFrame(in.Sub(GroupEntrySize), isIcon));
    return frames;
}

TIEResourceBookmark TIEResourceExtractor::GetGroupAndFrame(int typeIndex, int nameIndex) const {
    const TModuleResource* member = Find(typeIndex, nameIndex);
    if (!member || !GetIsGrouped(typeIndex))
        return {};
    const int groupType = IndexOfType(GroupPrefix + GetFriendlyTypes(typeIndex));
    for (int group = 0; Find(groupType, group); ++group)
        if (const int frame = IndexOfName(GetGroupFrames(groupType, group), member->Name); frame >= 0)
            return {groupType, group, frame};
    return {};
}

bool LoadFromResource(TDavadOvIO& io, const QString& modulePath, const QString& resourceType,
                      const QString& resourceName, TIOFileType type) {
    const TIEResourceExtractor module(modulePath);
    io.Params.IsResource = true;
    const bool loaded = io.LoadFromBuffer(module.GetBuffer(resourceType, resourceName), type);
    io.Params.IsResource = false;
    return loaded;
}
