#include "shell/info/FileDetails.h"

#include "base/FileNames.h"
#include "base/Paths.h"
#include "platform/desktop/Applications.h"
#include "services/ByteSize.h"
#include "services/LocalizedTexts.h"

#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QMimeType>

namespace {

// Accounts below this number belong to the system and its services.
constexpr uint FirstUserId = 1000;

QString FormatFileTime(const QDateTime& time) {
    return QLocale().toString(time.toLocalTime(), GetLocalizedString(460));
}

// There is no such attribute here. The nearest is a file of the system's that the user may not change.
bool IsSystemFile(const QFileInfo& file) {
    return file.ownerId() < FirstUserId && !file.isWritable();
}

// The desktop's English names of types start in lower case ("plain text document"); beside the others in the panel
// they read as a sentence begun. A first word that is a name ("iPod firmware", "txt2tags document") stays as it is.
QString TypeName(const QMimeType& type) {
    QString name = type.comment();
    const QString firstWord = name.section(u' ', 0, 0);
    if (!firstWord.isEmpty() && firstWord == firstWord.toLower() &&
        std::ranges::all_of(firstWord, [](QChar c) { return c.isLetter() || c == u'-'; }))
        name[0] = name[0].toUpper();
    return name;
}

} // namespace

TFileDetails::TFileDetails(const QString& filePath)
    : Extension(QFileInfo(TReachablePath(filePath).Path()).isDir() ? QString() : ExtractFileExt(filePath)),
      IsFolder(QFileInfo(TReachablePath(filePath).Path()).isDir()) {
    GetFileIconsAndDescriptions();
    Location = ShownFileName(filePath.left(filePath.lastIndexOf(u'/') + 1));
    const TReachablePath reachable(filePath);
    const QFileInfo file(reachable.Path());
    if (!file.exists())
        return;
    Size = IsFolder ? -1 : file.size();
    Created = FormatFileTime(file.birthTime());
    Modified = FormatFileTime(file.lastModified());
    Accessed = FormatFileTime(file.lastRead());
    IsReadOnly = !file.isWritable() || !file.permission(QFile::WriteOwner);
    Hidden = QFileInfo(filePath).fileName().startsWith(u'.');
    System = IsSystemFile(file);
}

void TFileDetails::GetFileIconsAndDescriptions() {
    Description = QStringLiteral("File");
    FriendlyAppName = GetLocalizedString(77);
    if (Extension.isEmpty() && !IsFolder)
        return;
    const QMimeType type = IsFolder ? QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory"))
                                    : MimeTypeOfExtension(Extension.mid(1));
    Description = type.isValid() ? TypeName(type) : GetLocalizedString(420).arg(Extension.mid(1).toUpper());
    if (const auto application = TMimeApps().DefaultApplication(type))
        FriendlyAppName = application->Name;
}

QString TFileDetails::GetFileTypePrettyPrint() const {
    return Extension.isEmpty() ? Description : QStringLiteral("%1 (%2)").arg(Description, Extension);
}

QString TFileDetails::GetFileSizePrettyPrint() const {
    QLocale grouping;
    grouping.setNumberOptions(QLocale::DefaultNumberOptions);
    return FormatByteSize(Size) + " (" + GetLocalizedString(461).arg(grouping.toString(qlonglong(Size))) + u')';
}

TFileInfoGroup TFileDetails::GeneralGroup() const {
    TFileInfoGroup group{GetLocalizedString(69)};
    group.AddInfo(GetLocalizedLabel(70), GetFileTypePrettyPrint());
    group.AddInfo(GetLocalizedLabel(71), FriendlyAppName);
    if (!IsFolder)
        group.AddInfo(GetLocalizedLabel(72), GetFileSizePrettyPrint());
    group.AddInfo(GetLocalizedLabel(73), Location);
    group.AddInfo(GetLocalizedLabel(74), Created);
    group.AddInfo(GetLocalizedLabel(75), Modified);
    group.AddInfo(GetLocalizedLabel(76), Accessed);
    return group;
}

TFileInfoGroup TFileDetails::AttributesGroup() const {
    const auto yesOrNo = [](bool value) { return GetLocalizedString(value ? 4 : 5); };
    TFileInfoGroup group{GetLocalizedString(104)};
    group.AddInfo(GetLocalizedLabel(105), yesOrNo(IsReadOnly));
    group.AddInfo(GetLocalizedLabel(106), yesOrNo(Hidden));
    group.AddInfo(GetLocalizedLabel(107), yesOrNo(System));
    return group;
}
