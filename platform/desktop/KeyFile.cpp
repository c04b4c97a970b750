#include "platform/desktop/KeyFile.h"

#include "base/AtomicFile.h"
#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/InputFile.h"
#include "base/Log.h"

#include <QDir>

TKeyFile TKeyFile::Load(const QString& path) {
    TKeyFile file;
    if (QFileInfo::exists(path))
        file.FLines = DecodeTextFile(AsBytes(ReadFile(path))).split(u'\n');
    if (!file.FLines.isEmpty() && file.FLines.last().isEmpty())
        file.FLines.removeLast();
    return file;
}

TKeyFile TKeyFile::LoadOrEmpty(const QString& path) {
    try {
        return Load(path);
    } catch (const EError& error) {
        qCDebug(Log) << error.Message();
        return {};
    }
}

TKeyFile::TPlace TKeyFile::Find(const QString& section, const QString& key) const {
    const QString header = u'[' + section + u']';
    TPlace place;
    bool inside = false;
    for (qsizetype index = 0; index < FLines.size(); ++index) {
        const QStringView line = QStringView(FLines[index]).trimmed();
        if (line.startsWith(u'['))
            inside = line.compare(header, Qt::CaseInsensitive) == 0;
        if (!inside || line.isEmpty())
            continue;
        place.SectionEnd = index + 1;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.first(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return {.Line = index};
    }
    return place;
}

QString TKeyFile::Value(const QString& section, const QString& key, const QString& fallback) const {
    const qsizetype line = Find(section, key).Line;
    return line < 0 ? fallback : FLines[line].section(u'=', 1).trimmed();
}

QStringList TKeyFile::List(const QString& section, const QString& key) const {
    return Value(section, key).split(u';', Qt::SkipEmptyParts);
}

void TKeyFile::SetValue(const QString& section, const QString& key, const QString& value) {
    const TPlace place = Find(section, key);
    const QString line = key + u'=' + value;
    if (place.Line >= 0)
        FLines[place.Line] = line;
    else if (place.SectionEnd >= 0)
        FLines.insert(place.SectionEnd, line);
    else
        FLines << u'[' + section + u']' << line;
}

void TKeyFile::SetList(const QString& section, const QString& key, const QStringList& items) {
    if (!items.isEmpty())
        SetValue(section, key, items.join(u';') + u';');
    else if (const qsizetype line = Find(section, key).Line; line >= 0)
        FLines.removeAt(line);
}

void TKeyFile::Save(const QString& path) const {
    QDir().mkpath(QFileInfo(path).path());
    SaveFile(path, (FLines.join(u'\n') + u'\n').toUtf8());
}
