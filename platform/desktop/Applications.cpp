#include "platform/desktop/Applications.h"

#include "base/Paths.h"
#include <QDirIterator>
#include <QLocale>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>

namespace {

QStringList ListPathsIn(const QString& folder) {
    QStringList paths;
    if (folder.isEmpty())
        return paths;
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        paths << folder + u'/' + desktop.toLower() + "-mimeapps.list";
    return paths << folder + "/mimeapps.list";
}

QStringList ApplicationFolders() {
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

std::optional<TDesktopApplication> ReadEntry(const QString& id, const TKeyFile& entry) {
    if (entry.Value(EntrySection, "Hidden") == u"true")
        return std::nullopt;
    const QString locale = QLocale().name();
    QString name = entry.Value(EntrySection, "Name", id);
    for (const QString& language : {locale.section(u'_', 0, 0), locale})
        name = entry.Value(EntrySection, "Name[" + language + u']', name);
    return TDesktopApplication{id, name, entry.Value(EntrySection, "Icon"), entry.Value(EntrySection, "Exec")};
}

bool TakesFiles(const QString& exec) {
    return exec.contains(u"%f", Qt::CaseInsensitive) || exec.contains(u"%u", Qt::CaseInsensitive);
}

// Desktop Entry Specification, "The Exec key": backslashes are escaped once for the file and once inside quotes.
QStringList SplitExec(QString exec) {
    exec.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    QStringList words{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] == u'"')
            quoted = !quoted;
        else if (exec[i] == u'\\' && i + 1 < exec.size())
            words.last() += exec[++i];
        else if (exec[i] == u' ' && !quoted)
            words << QString();
        else
            words.last() += exec[i];
    }
    words.removeAll(QString());
    return words;
}

QString ExpandFieldCodes(const QString& word, const QString& filePath) {
    QString expanded;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] != u'%' || i + 1 == word.size())
            expanded += word[i];
        else if (const QChar code = word[++i].toLower(); code == u'f' || code == u'u')
            expanded += filePath;
        else if (code == u'%')
            expanded += code;
    }
    return expanded;
}

} // namespace

QMimeType MimeTypeOfExtension(const QString& extension) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile("file." + extension, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QMimeType() : type;
}

std::optional<TDesktopApplication> FindApplication(const QString& id) {
    // An entry in a subfolder has the folder's name and a hyphen in front of its own.
    QString nested = id;
    if (const qsizetype hyphen = id.indexOf(u'-'); hyphen > 0)
        nested[hyphen] = u'/';
    for (const QString& name : {id, nested}) {
        if (const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name); !path.isEmpty())
            return ReadEntry(id, TKeyFile::LoadOrEmpty(path));
    }
    return std::nullopt;
}

TKeyFile DesktopEntryOf(const TDesktopApplication& application) {
    TKeyFile entry;
    entry.SetValue(EntrySection, "Type", "Application");
    entry.SetValue(EntrySection, "Name", application.Name);
    entry.SetValue(EntrySection, "Icon", application.Icon);
    entry.SetValue(EntrySection, "Exec", application.Exec);
    return entry;
}

QString QuoteForExec(const QString& path) {
    QString quoted;
    for (const QChar c : path) {
        if (QStringView(u"\"`$\\").contains(c))
            quoted += u'\\';
        quoted += c;
    }
    return u'"' + quoted.replace(u'\\', QLatin1String("\\\\")).replace(u'%', QLatin1String("%%")) + u'"';
}

std::vector<TDesktopApplication> ListApplications() {
    std::vector<TDesktopApplication> applications;
    QSet<QString> seen;
    for (const QString& folder : ApplicationFolders()) {
        for (QDirIterator files(folder, {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            const QString id = QDir(folder).relativeFilePath(files.next()).replace(u'/', u'-');
            if (seen.contains(id))
                continue;
            seen.insert(id);
            const TKeyFile entry = TKeyFile::LoadOrEmpty(files.filePath());
            const bool offered =
                entry.Value(EntrySection, "NoDisplay") != u"true" && entry.Value(EntrySection, "Terminal") != u"true";
            if (const auto application = ReadEntry(id, entry); offered && application && TakesFiles(application->Exec))
                applications.push_back(*application);
        }
    }
    std::ranges::sort(applications, [](const auto& a, const auto& b) { return a.Name.localeAwareCompare(b.Name) < 0; });
    return applications;
}

QStringList CommandToOpen(const TDesktopApplication& application, const QString& filePath) {
    QStringList command;
    for (const QString& word : SplitExec(application.Exec))
        command << ExpandFieldCodes(word, QFileInfo(filePath).absoluteFilePath());
    command.removeAll(QString());
    return command;
}

TMimeApps::TMimeApps() {
    const QStringList applicationFolders = ApplicationFolders();
    const QStringList configFolders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString& folder : configFolders + applicationFolders) {
        for (const QString& path : ListPathsIn(folder))
            FLists.push_back(TKeyFile::LoadOrEmpty(path));
    }
    for (const QString& folder : applicationFolders)
        FCaches.push_back(TKeyFile::LoadOrEmpty(folder + "/mimeinfo.cache"));
}

QStringList TMimeApps::UserListPaths() {
    return ListPathsIn(UserFolder(QStandardPaths::GenericConfigLocation));
}

QStringList TMimeApps::ChosenIds(const QString& typeName) const {
    QStringList ids;
    for (const TKeyFile& list : FLists)
        ids << list.List(DefaultsSection, typeName);
    return ids;
}

QStringList TMimeApps::CandidateIds(const QString& typeName) const {
    QStringList others;
    QStringList removed;
    for (const TKeyFile& list : FLists) {
        others << list.List(AddedSection, typeName);
        removed << list.List("Removed Associations", typeName);
    }
    for (const TKeyFile& cache : FCaches)
        others << cache.List("MIME Cache", typeName);
    others.removeIf([&](const QString& id) { return removed.contains(id); });
    return ChosenIds(typeName) + others;
}

std::optional<TDesktopApplication> TMimeApps::DefaultApplication(const QMimeType& type) const {
    if (!type.isValid())
        return std::nullopt;
    QStringList names = QStringList{type.name()} + type.allAncestors();
    names.removeAll(QLatin1String("application/octet-stream"));
    for (const QString& name : names) {
        for (const QString& id : CandidateIds(name)) {
            if (auto application = FindApplication(id))
                return application;
        }
    }
    return std::nullopt;
}
