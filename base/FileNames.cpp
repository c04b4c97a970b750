#include "base/FileNames.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t FirstKeptByte = 0xDC80;

bool IsKeptByte(QChar c) {
    return c.unicode() >= FirstKeptByte && c.unicode() <= FirstKeptByte + 0x7F;
}

/// The length of the valid UTF-8 sequence at the start of `bytes`, or 0.
qsizetype ValidSequenceLength(const uchar* bytes, qsizetype available) {
    const uchar lead = bytes[0];
    qsizetype length = 0;
    char32_t least = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, least = 0x10000;
    else
        return 0;
    if (length > available)
        return 0;
    char32_t code = lead & (0x7F >> length);
    for (qsizetype i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (bytes[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode's end are not UTF-8.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

QString DecodeFileName(const QByteArray& bytes) {
    QString name;
    name.reserve(bytes.size());
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = ValidSequenceLength(data + at, bytes.size() - at);
        if (length == 0) {
            name += QChar(char16_t(FirstKeptByte + (data[at] - 0x80)));
            ++at;
        } else {
            name += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        }
    }
    return name;
}

QByteArray EncodeFileName(const QString& name) {
    if (!HasForeignBytes(name))
        return QFile::encodeName(name);
    QByteArray bytes;
    QString run;
    for (const QChar c : name) {
        if (IsKeptByte(c)) {
            bytes += run.toUtf8();
            run.clear();
            bytes += char(0x80 + (c.unicode() - FirstKeptByte));
        } else {
            run += c;
        }
    }
    return bytes + run.toUtf8();
}

QString LocalPathOfUrl(const QUrl& address) {
    if (!address.isLocalFile())
        return {};
    return DecodeFileName(QByteArray::fromPercentEncoding(address.path(QUrl::FullyEncoded).toLatin1()));
}

bool HasForeignBytes(const QString& name) {
    return std::ranges::any_of(name, IsKeptByte);
}

bool FileExists(const QString& path) {
    struct stat status = {};
    return !path.isEmpty() && stat(EncodeFileName(path).constData(), &status) == 0;
}

bool MakeFolders(const QString& path) {
    if (!HasForeignBytes(path))
        return QDir().mkpath(path);
    const QByteArray bytes = EncodeFileName(path);
    for (qsizetype slash = bytes.indexOf('/', 1); slash >= 0; slash = bytes.indexOf('/', slash + 1))
        mkdir(bytes.left(slash).constData(), 0777);
    mkdir(bytes.constData(), 0777);
    struct stat status = {};
    return stat(bytes.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QString ShownFileName(const QString& name) {
    QString shown = name;
    for (QChar& c : shown) {
        if (IsKeptByte(c))
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

TReachablePath::TReachablePath(const QString& path) : FPath(path) {
    if (!HasForeignBytes(path))
        return;
    FDescriptor = open(EncodeFileName(path).constData(), O_PATH | O_CLOEXEC);
    if (FDescriptor >= 0)
        FPath = QStringLiteral("/proc/self/fd/%1").arg(FDescriptor);
}

TReachablePath::~TReachablePath() {
    if (FDescriptor >= 0)
        close(FDescriptor);
}
