#include "services/VersionHelper.h"

#include "BuildSettings.h"
#include "base/Log.h"

#include <QRegularExpression>

namespace {

QStringList SplitVersionText(const QString& version) {
    static const QRegularExpression separator(QStringLiteral(R"(\s*\.\s*|\s+)"));
    return version.trimmed().split(separator);
}

std::optional<int> ParseItem(const QString& item, const char* logPrefix) {
    bool isNumber = false;
    const int number = item.toInt(&isNumber);
    if (isNumber)
        return number;
    qCDebug(Log, "%sException parsing value for \"%s\"", logPrefix, qUtf8Printable(item));
    return std::nullopt;
}

} // namespace

std::optional<TVersionHelper::TVersion> TVersionHelper::ParseVersion(const QString& version) {
    const QStringList items = SplitVersionText(version);
    TVersion numbers{};
    if (items.size() > std::ssize(numbers))
        return std::nullopt;
    for (qsizetype index = 0; index < items.size(); ++index) {
        numbers[index] = ParseItem(items[index], "").value_or(-1);
        if (numbers[index] < 0)
            return std::nullopt;
    }
    return numbers;
}

QString TVersionHelper::ToString(const TVersion& version) {
    return QStringLiteral("%1.%2.%3.%4").arg(version[0]).arg(version[1]).arg(version[2]).arg(version[3]);
}

TVersionHelper::TVersion TVersionHelper::GetBuildInfo() {
    return ParseVersion(QString::fromLatin1(BuildSettings::Version)).value_or(TVersion());
}

QString TVersionHelper::GetBuildInfoAsString() {
    return ToString(GetBuildInfo());
}

QString TVersionHelper::GetShortPrintableVersion() {
    return GetPrintableVersion(GetBuildInfoAsString());
}

bool TVersionHelper::IsVersionNewer(const QString& currentVersion, const QString& checkAgainstVersion) {
    qCDebug(Log, "TVersionHelper.IsVersionNewer(%s, %s)", qUtf8Printable(currentVersion),
            qUtf8Printable(checkAgainstVersion));
    const auto current = ParseVersion(currentVersion);
    const auto candidate = ParseVersion(checkAgainstVersion);
    if (!current)
        qCDebug(Log, "Error parsing CurrentVersion: %s", qUtf8Printable(currentVersion));
    else if (!candidate)
        qCDebug(Log, "Error parsing CheckAgainstVersion: %s", qUtf8Printable(checkAgainstVersion));
    return current && candidate && *candidate > *current;
}

QString TVersionHelper::GetPrintableVersion(const QString& version) {
    const QStringList items = SplitVersionText(version);
    const auto part = [&](int index) {
        return ParseItem(items.value(index, "0"), "GetPrintableVersion: ").value_or(0);
    };
    const QString text = QStringLiteral("%1.%2").arg(part(0)).arg(part(1));
    const int release = part(2);
    return release == 0 ? text : text + u'.' + QString::number(release);
}
