#pragma once

#include "services/FileInformation.h"

#include <memory>
#include <optional>

class TSqliteDatabase;

/// One kind of file that uses an extension.
struct TDBRecord {
    QString Ext;
    QString TheType;
    QString Category;
    QString Company;
    int Common = 0; ///< From 1, rare, to 5, very common.
};

/// Looks extensions up in the file-type database, lib/ftd.dat.
class TDBHelper {
public:
    TDBHelper();
    ~TDBHelper();

    /// The most common first. Nothing, as opposed to no records, without an extension or without the database.
    std::optional<std::vector<TDBRecord>> GetMatchingFileInfo(const QString& extension);

    /// Five items for each record.
    static TFileInfoGroup GetFigRepresentation(const std::vector<TDBRecord>& records);

    /// Turns a row of stars into "3/5", and leaves any other text as it is.
    static QString GetPlainTextPopularityString(const QString& popularity);

    /// The cipher of the database's texts: RC4 with a key from the SHA-1 hash of `password`, written in Base64.
    static QString CryptString(const QString& input, const QString& password, bool encrypt);

private:
    std::unique_ptr<TSqliteDatabase> FDatabase;
};
