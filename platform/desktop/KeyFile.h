#pragma once

#include <QStringList>

/// A file of "[Section]" and "key=value" lines. Names are compared without regard to case. Whatever is not changed,
/// comments included, is written back as it was.
class TKeyFile {
public:
    bool operator==(const TKeyFile&) const = default;

    /// A missing file is an empty one; one that cannot be read throws EFileError.
    static TKeyFile Load(const QString& path);

    /// For looking things up, where a file that cannot be read counts as empty too.
    static TKeyFile LoadOrEmpty(const QString& path);

    QString Value(const QString& section, const QString& key, const QString& fallback = {}) const;

    /// The items of a value such as "a;b;".
    QStringList List(const QString& section, const QString& key) const;

    void SetValue(const QString& section, const QString& key, const QString& value);

    /// An empty list removes the key.
    void SetList(const QString& section, const QString& key, const QStringList& items);

    /// Replaces the file atomically, creating its folder if need be. Throws EFileError.
    void Save(const QString& path) const;

private:
    struct TPlace {
        qsizetype Line = -1;       ///< Of the key.
        qsizetype SectionEnd = -1; ///< After the section's last line that is not blank.
    };

    TPlace Find(const QString& section, const QString& key) const;

    QStringList FLines;
};
