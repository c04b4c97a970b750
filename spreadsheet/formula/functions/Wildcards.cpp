#include "spreadsheet/formula/functions/Wildcards.h"

namespace {

bool IsSpecial(QChar c) {
    return c == u'*' || c == u'?' || c == u'~';
}

bool FitsAt(QStringView text, qsizetype position, QStringView piece) {
    const auto fits = [](QChar wanted, QChar c) { return wanted.isNull() || wanted == c.toCaseFolded(); };
    return position >= 0 && position + piece.size() <= text.size() &&
           std::equal(piece.begin(), piece.end(), text.begin() + position, fits);
}

qsizetype FindPiece(QStringView text, qsizetype from, QStringView piece) {
    for (; from + piece.size() <= text.size(); ++from) {
        if (FitsAt(text, from, piece))
            return from;
    }
    return -1;
}

} // namespace

TWildcardMask::TWildcardMask(QStringView pattern) : FPieces(1) {
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'~')
            FPieces.last() += pattern.mid(++i, 1).toString().toCaseFolded();
        else if (pattern[i] == u'*')
            FPieces.emplace_back();
        else
            FPieces.last() += pattern[i] == u'?' ? QChar() : pattern[i].toCaseFolded();
    }
}

bool TWildcardMask::IsPattern(QStringView text) {
    return std::ranges::any_of(text, IsSpecial);
}

// Each piece is placed as early as it can be, which never rules out a match.
qsizetype TWildcardMask::Match(QStringView text, bool whole) const {
    qsizetype start = -1;
    qsizetype next = 0;
    for (qsizetype i = 0; i < FPieces.size(); ++i) {
        const QString& piece = FPieces[i];
        qsizetype position = i == FPieces.size() - 1 ? text.size() - piece.size() : 0;
        if (!whole || (i > 0 && i < FPieces.size() - 1))
            position = FindPiece(text, next, piece);
        if (position < next || !FitsAt(text, position, piece))
            return -1;
        start = i == 0 ? position : start;
        next = position + piece.size();
    }
    return start;
}
