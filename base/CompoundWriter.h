#pragma once

#include "base/CompoundFile.h"

#include <list>

/// A storage of a compound file that is being built.
struct TCompoundStorage {
    struct TStream {
        QString Name;
        QByteArray Content;
    };

    QString Name;
    TClassId ClassId = {};
    std::vector<TStream> Streams;
    std::list<TCompoundStorage> Storages;

    void AddStream(const QString& name, const QByteArray& content) { Streams.push_back({name, content}); }
    TCompoundStorage& AddStorage(const QString& name);

    /// A copy of a storage of `file`, with all that it holds.
    static TCompoundStorage CopyOf(const TCompoundFile& file, const TCompoundEntry& storage);
};

/// A version 3 compound file with `root` as its root storage.
QByteArray WriteCompoundFile(const TCompoundStorage& root);
