#pragma once

#include <QString>
#include <array>
#include <optional>

/// Versions are one to four numbers joined by dots; the missing ones count as 0.
class TVersionHelper {
public:
    using TVersion = std::array<int, 4>;

    static std::optional<TVersion> ParseVersion(const QString& version);

    /// All four numbers.
    static QString ToString(const TVersion& version);

    /// The running program's version.
    static TVersion GetBuildInfo();
    static QString GetBuildInfoAsString();
    static QString GetShortPrintableVersion();

    /// False when either is no version.
    static bool IsVersionNewer(const QString& currentVersion, const QString& checkAgainstVersion);

    /// The first two numbers, and the third unless it is 0. What is no number counts as 0.
    static QString GetPrintableVersion(const QString& version);
};
