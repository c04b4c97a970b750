#pragma once

#include <QByteArrayList>
#include <QString>
#include <memory>
#include <vector>

struct sqlite3;

/// An SQLite file, opened for reading. Every failure throws EFileError.
class TSqliteDatabase {
public:
    explicit TSqliteDatabase(const QString& path);

    /// The rows of a query, each column as text. `parameters` are bound to its question marks.
    std::vector<QByteArrayList> Select(const char* query, const QByteArrayList& parameters) const;

private:
    [[noreturn]] void Fail() const;

    std::unique_ptr<sqlite3, int (*)(sqlite3*)> FHandle;
};
