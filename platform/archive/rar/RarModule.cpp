#include "platform/archive/rar/RarModule.h"

#include "base/InputFile.h"

#include <QDir>
#include <QScopeGuard>
#include <archive.h>
#include <archive_entry.h>
#include <clocale>
#include <zlib.h>

namespace {

constexpr size_t BlockSize = 1 << 16;

/// Writes the entries of one archive below a folder.
class TRarExtraction {
public:
    TRarExtraction(const TDecompressArchive& listed, const QString& folder, const TArchiveProgress& progress)
        : FFile(listed.FilePath()), FFileSize(std::max<uint64_t>(FFile.Size(), 1)), FFolder(folder),
          FProgress(progress) {
        for (const TArchiveItem& item : listed.Items()) {
            if (item.Crc)
                FCrcs.insert(PathOf(item.PackedName.toUtf8().constData()), *item.Crc);
        }
    }

    void Run() {
        archive_read_support_format_rar(FArchive.get());
        archive_read_support_format_rar5(FArchive.get());
        Check(archive_read_open_fd(FArchive.get(), FFile.Descriptor(), BlockSize));
        archive_entry* entry = nullptr;
        while (Check(archive_read_next_header(FArchive.get(), &entry)) != ARCHIVE_EOF) {
            ReportProgress();
            Extract(entry);
        }
        MakeLinks();
    }

private:
    struct TLink {
        QString Path;
        QString Target;
    };

    la_ssize_t Check(la_ssize_t result) const {
        if (result < ARCHIVE_WARN)
            Fail();
        return result;
    }

    [[noreturn]] void Fail() const {
        const char* reason = archive_error_string(FArchive.get());
        throw EFormatError(reason ? reason : "The archive is damaged.");
    }

    [[noreturn]] static void FailToWrite(const QString& path) {
        throw EFileError(QStringLiteral("Cannot write \"%1\".").arg(path));
    }

    void ReportProgress() const {
        if (!FProgress(int(uint64_t(archive_filter_bytes(FArchive.get(), -1)) * 100 / FFileSize)))
            throw EArchiveCancelled();
    }

    /// Where an entry goes: its name, less whatever would lead out of the folder.
    QString PathOf(const char* name) const {
        QStringList parts = QString::fromUtf8(name).split(u'/', Qt::SkipEmptyParts);
        parts.removeAll(u"..");
        return FFolder + u'/' + parts.join(u'/');
    }

    static void MakeFolder(const QString& path) {
        if (!QDir().mkpath(path))
            FailToWrite(path);
    }

    void Extract(archive_entry* entry) {
        const QString path = PathOf(archive_entry_pathname(entry));
        if (archive_entry_filetype(entry) == AE_IFDIR)
            return MakeFolder(path);
        MakeFolder(QFileInfo(path).path());
        if (archive_entry_filetype(entry) == AE_IFLNK)
            FLinks.push_back({path, QString::fromUtf8(archive_entry_symlink(entry))});
        else if (!archive_entry_hardlink(entry))
            WriteFile(entry, path);
        else if (!QFile::copy(PathOf(archive_entry_hardlink(entry)), path))
            FailToWrite(path);
    }

    void WriteFile(archive_entry* entry, const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            FailToWrite(path);
        uLong crc = 0;
        while (const la_ssize_t count = archive_read_data(FArchive.get(), FBuffer.data(), FBuffer.size())) {
            if (count < 0)
                Fail();
            if (file.write(FBuffer.data(), count) != count)
                FailToWrite(path);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(FBuffer.data()), uInt(count));
            ReportProgress();
        }
        // libarchive lets some damaged entries pass.
        if (FCrcs.contains(path) && !FCrcs.contains(path, uint32_t(crc)))
            throw EFormatError(QStringLiteral("\"%1\" is damaged.").arg(path));
        if (archive_entry_perm(entry) & S_IXUSR)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
        if (archive_entry_mtime_is_set(entry))
            file.setFileTime(QDateTime::fromSecsSinceEpoch(archive_entry_mtime(entry)), QFile::FileModificationTime);
    }

    /// Links come last, so that nothing is written through one, and may only point downward.
    void MakeLinks() const {
        QString refused;
        for (const TLink& link : FLinks) {
            const bool downward = !link.Target.startsWith(u'/') && !link.Target.split(u'/').contains(u"..");
            if (!downward || !QFile::link(link.Target, link.Path))
                refused = link.Path;
        }
        if (!refused.isEmpty())
            throw EFormatError(QStringLiteral("The link \"%1\" was left out.").arg(refused));
    }

    TInputFile FFile;
    uint64_t FFileSize;
    QString FFolder;
    const TArchiveProgress& FProgress;
    std::unique_ptr<archive, decltype(&archive_read_free)> FArchive{archive_read_new(), archive_read_free};
    std::vector<char> FBuffer = std::vector<char>(BlockSize);
    std::vector<TLink> FLinks;
    QMultiHash<QString, uint32_t> FCrcs;
};

/// Reads one entry of an archive as the input of another.
la_ssize_t ReadEntry(archive*, void* outer, const void** buffer) {
    static thread_local std::vector<char> block(BlockSize);
    *buffer = block.data();
    return archive_read_data(static_cast<archive*>(outer), block.data(), block.size());
}

} // namespace

void ExtractPackageData(const QString& package, const QString& member, const QString& folder,
                        const TArchiveProgress& progress) {
    using TArchive = std::unique_ptr<archive, decltype(&archive_read_free)>;
    const auto check = [](archive* in, int result) {
        if (result < ARCHIVE_WARN) {
            const char* reason = archive_error_string(in);
            throw EFormatError(reason ? reason : "The package is damaged.");
        }
        return result;
    };
    const TInputFile file(package);
    const uint64_t size = std::max<uint64_t>(file.Size(), 1);
    const TArchive outer(archive_read_new(), archive_read_free);
    archive_read_support_format_ar(outer.get());
    check(outer.get(), archive_read_open_fd(outer.get(), file.Descriptor(), BlockSize));
    archive_entry* entry = nullptr;
    do {
        if (check(outer.get(), archive_read_next_header(outer.get(), &entry)) == ARCHIVE_EOF)
            throw EFormatError(QStringLiteral("The package holds no \"%1\".").arg(member));
    } while (QString::fromUtf8(archive_entry_pathname(entry)) != member);

    const TArchive inner(archive_read_new(), archive_read_free);
    archive_read_support_filter_all(inner.get());
    archive_read_support_format_raw(inner.get());
    check(inner.get(), archive_read_open(inner.get(), outer.get(), nullptr, ReadEntry, nullptr));
    check(inner.get(), archive_read_next_header(inner.get(), &entry));
    const QString path = folder + "/data.tar";
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileError(QStringLiteral("Cannot write \"%1\".").arg(path));
    std::vector<char> buffer(BlockSize);
    while (const la_ssize_t count = archive_read_data(inner.get(), buffer.data(), buffer.size())) {
        if (count < 0)
            check(inner.get(), ARCHIVE_FATAL);
        if (out.write(buffer.data(), count) != count)
            throw EFileError(QStringLiteral("Cannot write \"%1\".").arg(path));
        if (!progress(int(uint64_t(archive_filter_bytes(outer.get(), -1)) * 100 / size)))
            throw EArchiveCancelled();
    }
}

void ExtractRar(const TDecompressArchive& listed, const QString& folder, const TArchiveProgress& progress) {
    // libarchive gives names in the encoding of the thread's locale.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    const auto restore = qScopeGuard([before = uselocale(utf8)] { uselocale(before); });
    TRarExtraction(listed, folder, progress).Run();
}
