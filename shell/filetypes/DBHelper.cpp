#include "shell/filetypes/DBHelper.h"

#include "BuildSettings.h"
#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Rc4.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "services/LocalizedTexts.h"

#include <QCryptographicHash>

namespace {

constexpr int MostStars = 5;
constexpr int KeySize = 16;

QString GetPopularityString(int common) {
    const int filled = common >= 1 && common <= MostStars ? common : 3;
    return QString(filled, u'★') + QString(MostStars - filled, u'☆');
}

TDBRecord ToRecord(const QByteArrayList& row) {
    const auto text = [&](int column) {
        return TDBHelper::CryptString(row[column], BuildSettings::FtdPassPhrase, false);
    };
    const QString company = text(3);
    return {text(0), text(1), text(2), company.isEmpty() ? QStringLiteral("N/A") : company, row[4].toInt()};
}

} // namespace

TDBHelper::TDBHelper() = default;
TDBHelper::~TDBHelper() = default;

std::optional<std::vector<TDBRecord>> TDBHelper::GetMatchingFileInfo(const QString& extension) {
    constexpr char query[] =
        "SELECT Ext, Type, Category, Company, Common FROM Extensions WHERE Ext = ? ORDER BY Common DESC";
    if (extension.isEmpty())
        return std::nullopt;
    try {
        if (!FDatabase)
            FDatabase = std::make_unique<TSqliteDatabase>(LibraryPath("ftd.dat"));
        const QByteArray key = CryptString(extension.toLower(), BuildSettings::FtdPassPhrase, true).toLatin1();
        std::vector<TDBRecord> records;
        std::ranges::transform(FDatabase->Select(query, {key}), std::back_inserter(records), ToRecord);
        return records;
    } catch (const EError& error) {
        qCDebug(Log) << "Could not connect to db:" << error.Message();
        return std::nullopt;
    }
}

TFileInfoGroup TDBHelper::GetFigRepresentation(const std::vector<TDBRecord>& records) {
    TFileInfoGroup group{GetLocalizedString(108)};
    for (const TDBRecord& record : records) {
        group.AddInfo(GetLocalizedLabel(112), record.TheType);
        group.AddInfo(GetLocalizedLabel(113), record.Category);
        group.AddInfo(GetLocalizedLabel(114), GetPopularityString(record.Common));
        group.AddInfo(GetLocalizedLabel(115), record.Company);
        group.AddInfo({}, {});
    }
    return group;
}

QString TDBHelper::GetPlainTextPopularityString(const QString& popularity) {
    for (int stars = 1; stars <= MostStars; ++stars) {
        if (popularity == GetPopularityString(stars))
            return QStringLiteral("%1/%2").arg(stars).arg(MostStars);
    }
    return popularity;
}

QString TDBHelper::CryptString(const QString& input, const QString& password, bool encrypt) {
    const QByteArray hash = QCryptographicHash::hash(EncodeText(password, CodePage::Ansi), QCryptographicHash::Sha1);
    QByteArray bytes = encrypt ? EncodeText(input, CodePage::Ansi) : QByteArray::fromBase64(input.toLatin1());
    TRc4(AsBytes(hash).first(KeySize)).Apply({reinterpret_cast<uint8_t*>(bytes.data()), size_t(bytes.size())});
    return encrypt ? QString::fromLatin1(bytes.toBase64()) : DecodeText(AsBytes(bytes), CodePage::Ansi);
}
