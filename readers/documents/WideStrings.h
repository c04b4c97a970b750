#pragma once

#include <QStringList>

class TByteWriter;

/// The text that a document reader gives: a list of entries, each of which is a line or more.
class TWideStrings {
public:
    int Count() const { return int(FEntries.size()); }
    void Clear() { FEntries.clear(); }
    int Add(const QString& entry);

    /// Throws EError unless the index is from 0 to Count.
    void Insert(int index, const QString& entry);

    /// Empty when there is no such entry.
    QString Get(int index) const { return FEntries.value(index); }

    // -1 when there is none.
    int IndexOf(const QString& entry) const { return int(FEntries.indexOf(entry)); }
    int IndexOfIgnoreCase(const QString& entry) const;

    /// Every entry, followed by CR LF.
    QString Text() const;

    void SaveToStream(TByteWriter& stream) const;
    void SaveToFile(const QString& fileName) const;

    /// UTF-16 with a byte-order mark, rather than Windows-1252.
    bool SaveUnicode = true;

private:
    QStringList FEntries;
};
