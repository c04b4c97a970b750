#include "services/FileIcons.h"

#include "services/Skin.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// The standard names of generic icons, and what we have for them.
constexpr std::pair<const char*, const char*> OwnIcons[] = {
    {"image-x-generic", "file-image"},
    {"audio-x-generic", "file-audio"},
    {"video-x-generic", "file-video"},
    {"package-x-generic", "file-archive"},
    {"x-office-document", "file-text"},
    {"x-office-spreadsheet", "file-spreadsheet"},
    {"text-x-generic", "file-text"},
    {"text-x-script", "file-code"},
    {"text-html", "file-code"},
    {"application-x-executable", "file-program"},
    {"x-office-presentation", "file-image"},
};

} // namespace

QIcon FileIcon(const QString& path) {
    if (QFileInfo(path).isDir())
        return QIcon::hasThemeIcon(QStringLiteral("folder")) ? QIcon::fromTheme(QStringLiteral("folder"))
                                                             : SkinIcon("folder");
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QString generic = type.genericIconName();
    for (const QString& name : {type.iconName(), generic}) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    for (const auto& [standard, own] : OwnIcons) {
        if (generic == QLatin1String(standard))
            return SkinIcon(own);
    }
    return SkinIcon("file-unknown");
}
