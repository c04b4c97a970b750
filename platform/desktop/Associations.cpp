#include "platform/desktop/Associations.h"

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Paths.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

TAssociations::TAssociations(TDesktopApplication application, QString classPrefix)
    : FApplication(std::move(application)), FClassPrefix(std::move(classPrefix)) {}

QString TAssociations::OwnTypeName(const QString& extension) const {
    return "application/x-" + FClassPrefix + u'.' + extension;
}

QString TAssociations::TypeNameOf(const QString& extension) const {
    const QMimeType type = MimeTypeOfExtension(extension);
    return type.isValid() ? type.name() : OwnTypeName(extension);
}

bool TAssociations::IsAssociated(const QString& extension) const {
    return FMimeApps.ChosenIds(TypeNameOf(extension)).value(0) == FApplication.Id;
}

void TAssociations::Apply(const std::map<QString, bool>& wanted) const {
    std::map<QString, bool> changes;
    for (const auto& [extension, associated] : wanted) {
        if (associated != IsAssociated(extension))
            changes[TypeNameOf(extension)] = associated;
    }
    if (changes.empty())
        return;
    if (UserHome().isEmpty())
        throw EFileError("There is no home folder to keep the choice in.");
    EnsureDesktopEntry();
    // A list for the current desktop comes before the common one, but is not ours to create.
    const QStringList lists = TMimeApps::UserListPaths();
    for (const QString& path : lists) {
        if (path == lists.last() || QFileInfo::exists(path))
            UpdateList(path, changes);
    }
    DeclareOwnTypes(wanted);
}

void TAssociations::EnsureDesktopEntry() const {
    if (!FindApplication(FApplication.Id)) {
        const QString folder = UserFolder(QStandardPaths::ApplicationsLocation);
        DesktopEntryOf(FApplication).Save(folder + u'/' + FApplication.Id);
    }
}

// Ours goes in front of the others, so that they come back when it is taken out.
void TAssociations::UpdateList(const QString& path, const std::map<QString, bool>& changes) const {
    TKeyFile list = TKeyFile::Load(path);
    for (const auto& [typeName, associated] : changes) {
        for (const char* section : {TMimeApps::DefaultsSection, TMimeApps::AddedSection}) {
            if (section == TMimeApps::AddedSection && !path.endsWith(u"/mimeapps.list"))
                continue;
            QStringList ids = list.List(section, typeName);
            ids.removeAll(FApplication.Id);
            if (associated)
                ids.prepend(FApplication.Id);
            list.SetList(section, typeName, ids);
        }
    }
    list.Save(path);
}

void TAssociations::DeclareOwnTypes(const std::map<QString, bool>& wanted) const {
    QString types;
    for (const auto& [extension, associated] : wanted) {
        if (associated && TypeNameOf(extension) == OwnTypeName(extension))
            types +=
                QStringLiteral("<mime-type type='%1'><comment>%2 File</comment><glob pattern='*.%3'/></mime-type>\n")
                    .arg(OwnTypeName(extension), extension.toUpper(), extension);
    }
    const QString folder = UserFolder(QStandardPaths::GenericDataLocation) + "/mime";
    const QString package = folder + "/packages/" + FClassPrefix + ".xml";
    if (!types.isEmpty()) {
        QDir().mkpath(QFileInfo(package).path());
        const QString opening = "<mime-info xmlns='http://www.freedesktop.org/standards/shared-mime-info'>\n";
        SaveFile(package, QString("<?xml version='1.0'?>\n" + opening + types + "</mime-info>\n").toUtf8());
    } else if (!QFile::remove(package)) {
        return;
    }
    QProcess::execute(QStringLiteral("update-mime-database"), {folder});
}
