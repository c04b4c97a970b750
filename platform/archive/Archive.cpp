#include "platform/archive/Archive.h"

#include "base/FileNames.h"
#include "base/Log.h"
#include "base/Module.h"
#include "platform/archive/rar/RarModule.h"
#include "platform/process/HelperProcess.h"

#include <QDir>
#include <QRegularExpression>
#include <cerrno>

namespace {

/// Reads what `7z l -slt` prints: the archive's properties, a rule, and a paragraph of "Key = value" per item.
class TListingParser {
public:
    /// A bare compressed stream stores no name; it gets the name of the archive that holds it without its extension.
    TListingParser() = default;

    void Add(const QByteArray& output) {
        FPending += output;
        qsizetype start = 0;
        for (qsizetype end; (end = FPending.indexOf('\n', start)) >= 0; start = end + 1)
            ReadLine(std::string_view(FPending.constData() + start, size_t(end - start)));
        FPending.remove(0, start);
    }

    QString Format;
    std::vector<TArchiveItem> Items;

private:
    void ReadLine(std::string_view line) {
        constexpr std::string_view Equals = " = ";
        const size_t equals = line.find(Equals);
        if (line == "----------")
            FInItems = true;
        else if (line.empty())
            FInParagraph = false;
        else if (equals != line.npos)
            ReadProperty(line.substr(0, equals), line.substr(equals + Equals.size()));
    }

    void ReadProperty(std::string_view key, std::string_view value) {
        const auto text = [value] { return QString::fromUtf8(value.data(), qsizetype(value.size())); };
        if (!FInItems) {
            if (key == "Type" && Format.isEmpty())
                Format = text();
            // The last one is the innermost archive, as in a Debian package's data.tar.xz.
            if (key == "Path")
                FDefaultName = QFileInfo(text()).completeBaseName();
            return;
        }
        if (!std::exchange(FInParagraph, true))
            Items.push_back({FDefaultName});
        TArchiveItem& item = Items.back();
        if (key == "Path" && !value.empty())
            item.PackedName = text();
        else if (key == "CRC" && !value.empty())
            item.Crc = text().toUInt(nullptr, 16);
        else if (key == "Encrypted")
            item.Encrypted = value == "+";
        else if ((key == "Folder" && value == "+") || (key == "Attributes" && value.starts_with('D')))
            item.IsFolder = true;
    }

    QString FDefaultName;
    QByteArray FPending;
    bool FInItems = false;
    bool FInParagraph = false;
};

[[noreturn]] void ThrowFailure(const QString& messages) {
    static const QRegularExpression wrongPassword(
        QStringLiteral(R"(^ERROR: (Wrong password|.*(encrypted file|encrypted archive)\. Wrong password\?))"),
        QRegularExpression::MultilineOption);
    if (messages.contains(wrongPassword))
        throw EArchivePassword();
    constexpr int LinesShown = 4;
    const QString reason = messages.split(u'\n', Qt::SkipEmptyParts).mid(0, LinesShown).join(u'\n');
    static const QRegularExpression cannotWrite(
        QString::asprintf("errno=(%d|%d|%d|%d) ", ENOSPC, EDQUOT, EFBIG, EROFS));
    if (messages.contains(cannotWrite))
        throw EFileError(reason);
    throw EFormatError(reason.isEmpty() ? QStringLiteral("The archive is damaged.") : reason);
}

} // namespace

TDecompressArchive::TDecompressArchive(const QString& filePath) : FFilePath(QFileInfo(filePath).absoluteFilePath()) {}

void TDecompressArchive::ListFiles(const TArchiveProgress& progress) {
    // Given a folder, 7z would list the archives in it.
    if (!QFileInfo(TReachablePath(FFilePath).Path()).isFile())
        throw EFileError("The archive is not a file.");
    TListingParser parser;
    try {
        Run7z({"l", "-slt"}, {}, [&](const QByteArray& output) {
            parser.Add(output);
            return progress(0);
        });
    } catch (const EFormatError& error) {
        qCDebug(Log) << "Cannot list" << FFilePath << error.Message();
        throw EFormatError("The file is not an archive, or it is damaged.");
    }
    FFormat = parser.Format;
    FItems = std::move(parser.Items);
    // 7z opens the tarball of a package's files itself when it can decompress it, and lists the package's members
    // otherwise (zstd, or none): that tarball stands for them, as it does then.
    const auto data = std::ranges::find_if(
        FItems, [](const TArchiveItem& item) { return item.PackedName.startsWith(u"data.tar") && !item.IsFolder; });
    if (FFormat == u"Ar" && FItems.size() > 1 && FFilePath.endsWith(u".deb", Qt::CaseInsensitive) &&
        data != FItems.end()) {
        FPackageData = data->PackedName;
        FItems = {{QStringLiteral("data.tar")}};
    }
}

bool TDecompressArchive::HasEncryptedItems() const {
    return std::ranges::any_of(FItems, &TArchiveItem::Encrypted);
}

void TDecompressArchive::ExtractAll(const QString& target, const TArchiveProgress& progress) const {
    if (!MakeFolders(target))
        throw EFileError(QStringLiteral("Cannot create \"%1\".").arg(ShownFileName(target)));
    // Qt and the programs that it starts reach a folder whose name is not UTF-8 through a descriptor of it.
    const TReachablePath reachable(target);
    const QString& folder = reachable.Path();
    if (!FPackageData.isEmpty()) {
        return ModuleFunction<decltype(ExtractPackageData)>("rar", "ExtractPackageData")(FFilePath, FPackageData,
                                                                                         folder, progress);
    }
    // Debian's 7z reads RAR headers but lacks the decoder; libarchive has the decoder but cannot decrypt.
    if (FFormat.startsWith(u"Rar") && !HasEncryptedItems())
        return ModuleFunction<decltype(ExtractRar)>("rar", "ExtractRar")(*this, folder, progress);

    static const QRegularExpression percentage(QStringLiteral(R"((?:^|[\x08\r\n]) *(\d{1,3})%)"));
    int percent = 0;
    Run7z({"x", "-y", "-bso0", "-bsp1"}, folder, [&](const QByteArray& output) {
        for (const auto& match : percentage.globalMatch(QString::fromLatin1(output)))
            percent = match.captured(1).toInt();
        return progress(percent);
    });
}

void TDecompressArchive::Run7z(const QStringList& command, const QString& folder,
                               const std::function<bool(const QByteArray&)>& onOutput) const {
    constexpr int PollMilliseconds = 100;
    constexpr qsizetype MessagesKept = 1 << 20;
    THelperProcess process;
    // The switch -o would replace an asterisk in the folder's name.
    process.setWorkingDirectory(folder);
    // -spd: the name holds no wildcards.
    process.Launch("7z", command + QStringList{"-spd", "-sccUTF-8", "--", FFilePath});
    process.write(Password.toUtf8() + '\n');
    process.closeWriteChannel();
    QByteArray messages;
    do {
        process.waitForReadyRead(PollMilliseconds);
        messages += process.readAllStandardError().left(MessagesKept - messages.size());
        if (!onOutput(process.readAllStandardOutput()))
            throw EArchiveCancelled();
    } while (process.state() != QProcess::NotRunning);
    if (!process.Succeeded())
        ThrowFailure(QString::fromUtf8(messages));
}
