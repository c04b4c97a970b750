#include "spreadsheet/formula/functions/Routines.h"

#include <QHash>

namespace {

constexpr char16_t VoicedMark = 0x3099;
constexpr char16_t SemiVoicedMark = 0x309A;

/// The wide and the narrow forms of the characters that have both, as the character tables pair them.
struct TWidthForms {
    QHash<char16_t, char16_t> Narrow;
    QHash<char16_t, char16_t> Wide;

    TWidthForms() {
        for (char32_t code = 0x3000; code <= 0xFFEF; ++code) {
            const QChar c(char16_t(code & 0xFFFF));
            const QChar::Decomposition tag = c.decompositionTag();
            if (tag != QChar::Narrow && tag != QChar::Wide)
                continue;
            const QString other = c.decomposition();
            if (other.size() != 1)
                continue;
            const QChar wide = tag == QChar::Wide ? c : other[0];
            const QChar narrow = tag == QChar::Wide ? other[0] : c;
            Narrow.insert(wide.unicode(), narrow.unicode());
            Wide.insert(narrow.unicode(), wide.unicode());
        }
    }
};

const TWidthForms& WidthForms() {
    static const TWidthForms forms;
    return forms;
}

/// ASC: full-width letters, digits, signs and katakana become half-width ones; a voiced katakana becomes its
/// half-width letter and mark.
QString DoAsc(const QString& text) {
    const QHash<char16_t, char16_t>& narrow = WidthForms().Narrow;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (const auto found = narrow.constFind(c.unicode()); found != narrow.constEnd()) {
            result += QChar(*found);
            continue;
        }
        if (c == QChar(char16_t(VoicedMark + 2)) || c == QChar(char16_t(SemiVoicedMark + 2))) {
            result += QChar(narrow[char16_t(c.unicode() - 2)]);
            continue;
        }
        const QString parts = c.decomposition();
        const bool isVoiced = c.decompositionTag() == QChar::Canonical && parts.size() == 2 &&
                              (parts[1] == QChar(VoicedMark) || parts[1] == QChar(SemiVoicedMark));
        if (isVoiced && narrow.contains(parts[0].unicode())) {
            result += QChar(narrow[parts[0].unicode()]);
            result += QChar(narrow[parts[1].unicode()]);
        } else {
            result += c;
        }
    }
    return result;
}

/// DBCS and JIS: the other way; a half-width katakana and the mark after it become one voiced letter.
QString DoDbcs(const QString& text) {
    const QHash<char16_t, char16_t>& wide = WidthForms().Wide;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const QChar widened = QChar(wide.value(c.unicode(), c.unicode()));
        const bool isMark = widened == QChar(VoicedMark) || widened == QChar(SemiVoicedMark);
        if (isMark && !result.isEmpty()) {
            const QString voiced = (QString(result.back()) + widened).normalized(QString::NormalizationForm_C);
            if (voiced.size() == 1) {
                result.back() = voiced[0];
                continue;
            }
        }
        // A mark that voices nothing keeps the spacing form that stands alone.
        result += isMark ? QChar(char16_t(widened.unicode() + 2)) : widened;
    }
    return result;
}

} // namespace

TRoutines CharacterWidthRoutines() {
    return {
        {"ASC", DoAsc},
        {"DBCS JIS", DoDbcs},
    };
}
