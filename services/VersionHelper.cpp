#include "services/VersionHelper.h"

#include "BuildSettings.h"
#include "base/Log.h"

#include <QRegularExpression>

namespace {

QStringList SplitVersionText(const QString& version) {
    static const QRegularExpression separator(QStringLiteral(R"(\s*\.\s*|\s+)"));
    return version.trimmed().split(separator);
}

} // namespace

std::optional<TVersionHelper::TVersion> TVersionHelper::ParseVersion(const QString& version) {
    const QStringList items = SplitVersionText(version);
    TVersion numbers{};
    bool valid = items.size() <= std::ssize(numbers);
    for (qsizetype index = 0; valid && index < items.size(); ++index) {
        numbers[index] = items[index].toInt(&valid);
        valid = valid && numbers[index] >= 0;
    }
    if (valid)
        return numbers;
    qCDebug(Log) << "Not a version:" << version.left(100);
    return std::nullopt;
}

QString TVersionHelper::ToString(const TVersion& version) {
    return QStringLiteral("%1.%2.%3.%4").arg(version[0]).arg(version[1]).arg(version[2]).arg(version[3]);
}

QString TVersionHelper::GetBuildInfoAsString() {
    return QString::fromLatin1(BuildSettings::Version);
}

QString TVersionHelper::GetShortPrintableVersion() {
    return GetPrintableVersion(GetBuildInfoAsString());
}

bool TVersionHelper::IsVersionNewer(const QString& currentVersion, const QString& checkAgainstVersion) {
    const auto current = ParseVersion(currentVersion);
    const auto candidate = ParseVersion(checkAgainstVersion);
    return current && candidate && *candidate > *current;
}

QString TVersionHelper::GetPrintableVersion(const QString& version) {
    const QStringList items = SplitVersionText(version);
    const QString text = QStringLiteral("%1.%2").arg(items.value(0).toInt()).arg(items.value(1).toInt());
    const int release = items.value(2).toInt();
    return release == 0 ? text : text + u'.' + QString::number(release);
}
