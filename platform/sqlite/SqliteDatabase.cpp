#include "platform/sqlite/SqliteDatabase.h"

#include "base/Errors.h"

#include <sqlite3.h>

TSqliteDatabase::TSqliteDatabase(const QString& path) : FHandle(nullptr, sqlite3_close) {
    sqlite3* handle = nullptr;
    const int status = sqlite3_open_v2(qUtf8Printable(path), &handle, SQLITE_OPEN_READONLY, nullptr);
    FHandle.reset(handle);
    if (status != SQLITE_OK)
        Fail();
}

void TSqliteDatabase::Fail() const {
    throw EFileError(sqlite3_errmsg(FHandle.get()));
}

std::vector<QByteArrayList> TSqliteDatabase::Select(const char* query, const QByteArrayList& parameters) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(FHandle.get(), query, -1, &statement, nullptr) != SQLITE_OK)
        Fail();
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
    for (int index = 0; index < parameters.size(); ++index)
        sqlite3_bind_text(statement, index + 1, parameters[index].constData(), -1, SQLITE_STATIC);

    std::vector<QByteArrayList> rows;
    int status;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        QByteArrayList& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            row << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
    }
    if (status != SQLITE_DONE)
        Fail();
    return rows;
}
