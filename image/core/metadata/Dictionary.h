#pragma once

#include <QVariantMap>

/// Named values: texts, numbers, Booleans, lists (QVariantList) and nested dictionaries (QVariantMap).
class TIEDictionary {
public:
    TIEDictionary() = default;
    explicit TIEDictionary(const QVariantMap& entries) : FEntries(entries) {}

    const QVariantMap& Entries() const { return FEntries; }
    bool IsEmpty() const { return FEntries.isEmpty(); }
    void Clear() { FEntries.clear(); }
    void Insert(const QString& key, const QVariant& value) { FEntries.insert(key, value); }
    bool Erase(const QString& key) { return FEntries.remove(key) != 0; }

    /// Invalid when there is no such key. `recursive` also searches nested dictionaries, depth first.
    QVariant Get(const QString& key, bool recursive = false) const;
    bool HasKey(const QString& key, bool recursive = false) const { return Get(key, recursive).isValid(); }

    // These throw EError when the key is missing or its value is of another kind. An XML element stands for its text.
    QString GetString(const QString& key, bool recursive = false) const;
    int GetInteger(const QString& key, bool recursive = false) const;
    double GetDouble(const QString& key, bool recursive = false) const;
    bool GetBoolean(const QString& key, bool recursive = false) const;
    TIEDictionary GetDictionary(const QString& key, bool recursive = false) const;
    QVariantList GetList(const QString& key, bool recursive = false) const;

    /// As JSON.
    QString Dump() const;

    /// Adds a JSON object or an XML document; a key that repeats becomes a list. An element is a dictionary of its
    /// attributes, with its children and its "#text" under "#content". False when the text is malformed.
    bool Parse(const QByteArray& text);

private:
    QVariant Require(const QString& key, bool recursive) const;
    QVariant Scalar(const QString& key, bool recursive) const;
    QVariant TextOrNumber(const QString& key, bool recursive) const;

    QVariantMap FEntries;
};
