#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// A file name on Linux is bytes, and not all of them are UTF-8. Qt turns the bytes that are not into U+FFFD, which
// names another file, or none. These keep each such byte as one of the code units U+DC80 to U+DCFF, which text never
// holds alone, so that the name's bytes come back whole on their way to the system.

/// A name or path as the system gave it, for instance on the command line.
QString DecodeFileName(const QByteArray& bytes);

/// The bytes to give the system for a name that DecodeFileName or Qt made.
QByteArray EncodeFileName(const QString& name);

/// The path of a local file's address, with the bytes that the address escapes kept: QUrl::toLocalFile makes those
/// that are not UTF-8 others. The desktop's file dialogs give such addresses. Empty for an address of another kind.
QString LocalPathOfUrl(const QUrl& address);

/// Whether the name holds bytes that are not UTF-8, which Qt's own file functions cannot reach.
bool HasForeignBytes(const QString& name);

/// QFileInfo::exists, which also reaches a name that is not UTF-8.
bool FileExists(const QString& path);

/// QDir::mkpath, which also reaches a name that is not UTF-8. False when the folder is not there afterwards.
bool MakeFolders(const QString& path);

/// The name as it is shown, with a replacement character for each byte that is not UTF-8.
QString ShownFileName(const QString& name);

/// A path by which Qt's own functions, such as QFileInfo's, reach a file whose name holds bytes that are not UTF-8, for
/// as long as this lasts: the process's link to a descriptor of it. Any other path is taken as it is.
class TReachablePath {
public:
    explicit TReachablePath(const QString& path);
    ~TReachablePath();
    TReachablePath(const TReachablePath&) = delete;
    TReachablePath& operator=(const TReachablePath&) = delete;

    const QString& Path() const { return FPath; }

private:
    int FDescriptor = -1;
    QString FPath;
};
