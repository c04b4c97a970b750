#pragma once

#include <QString>

/// A pattern in which "*" is any run of characters, "?" any one, and "~" makes the next one stand for itself. Case
/// does not matter.
class TWildcardMask {
public:
    explicit TWildcardMask(QStringView pattern);

    /// Whether a text is more than itself as a pattern.
    static bool IsPattern(QStringView text);

    bool Matches(QStringView text) const { return Match(text, true) == 0; }

    /// Where the first match inside the text begins, or -1.
    qsizetype Find(QStringView text) const { return Match(text, false); }

private:
    qsizetype Match(QStringView text, bool whole) const;

    /// What lies between the asterisks, with case folded and a null character for each "?".
    QList<QString> FPieces;
};
