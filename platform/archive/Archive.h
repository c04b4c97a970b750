#pragma once

#include "base/Errors.h"

#include <functional>
#include <optional>
#include <vector>

struct TArchiveItem {
    QString PackedName;
    bool IsFolder = false;
    bool Encrypted = false;
    std::optional<uint32_t> Crc;
};

/// The password is missing or wrong.
class EArchivePassword : public EError {
public:
    EArchivePassword() : EError("The password is not correct.") {}
};

/// The progress handler asked to stop.
class EArchiveCancelled : public EError {
public:
    EArchiveCancelled() : EError("The work was cancelled.") {}
};

/// Told the percentage done, several times a second; returns false to cancel.
using TArchiveProgress = std::function<bool(int percent)>;

/// An archive of any format that 7-Zip knows. The work blocks, so it belongs on a thread. Failures throw EError.
class TDecompressArchive {
public:
    explicit TDecompressArchive(const QString& filePath);

    const QString& FilePath() const { return FFilePath; }

    void ListFiles(const TArchiveProgress& progress);
    const std::vector<TArchiveItem>& Items() const { return FItems; }
    bool HasEncryptedItems() const;

    /// Extracts a listed archive into a folder that holds no links. Nothing is written outside that folder.
    void ExtractAll(const QString& folder, const TArchiveProgress& progress) const;

    QString Password;

private:
    void Run7z(const QStringList& command, const QString& folder,
               const std::function<bool(const QByteArray& output)>& onOutput) const;

    QString FFilePath;
    QString FFormat;
    /// Of a Debian package whose tarball 7z cannot decompress: that member, which libarchive writes as data.tar.
    QString FPackageData;
    std::vector<TArchiveItem> FItems;
};
