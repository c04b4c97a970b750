#include "spreadsheet/formula/functions/Routines.h"

#include <QRegularExpression>

namespace {

/// A pattern, matched with or without regard to case as the argument at that place says.
QRegularExpression Pattern(const QString& pattern, const TCall& call, int caseIndex) {
    const double mode = call.Number(caseIndex, 0);
    Require(mode == 0 || mode == 1, errValue);
    QRegularExpression expression(pattern, mode == 1 ? QRegularExpression::CaseInsensitiveOption
                                                     : QRegularExpression::NoPatternOption);
    Require(expression.isValid(), errValue);
    return expression;
}

std::vector<QRegularExpressionMatch> AllMatches(const QRegularExpression& expression, const QString& text) {
    std::vector<QRegularExpressionMatch> matches;
    for (QRegularExpressionMatchIterator walk = expression.globalMatch(text); walk.hasNext();)
        matches.push_back(walk.next());
    return matches;
}

bool DoRegexTest(const QString& text, const QString& pattern, const TCall& call) {
    return Pattern(pattern, call, 2).match(text).hasMatch();
}

/// The first match, every match down a column, or the first match's groups across a row.
TValue DoRegexExtract(const QString& text, const QString& pattern, const TCall& call) {
    const double mode = call.Number(2, 0);
    Require(mode == 0 || mode == 1 || mode == 2, errValue);
    const QRegularExpression expression = Pattern(pattern, call, 3);
    if (mode == 1) {
        const std::vector<QRegularExpressionMatch> matches = AllMatches(expression, text);
        Require(!matches.empty(), errNA);
        Require(matches.size() <= size_t(MaxArraySize));
        TXLSArrayItem result(1, int(matches.size()));
        for (size_t i = 0; i < matches.size(); ++i)
            result.Values()[i] = matches[i].captured(0);
        return result;
    }
    const QRegularExpressionMatch match = expression.match(text);
    Require(match.hasMatch(), errNA);
    if (mode == 0 || match.lastCapturedIndex() < 1)
        return match.captured(0);
    TXLSArrayItem groups(match.lastCapturedIndex(), 1);
    for (int group = 1; group <= match.lastCapturedIndex(); ++group)
        groups.At(group - 1, 0) = match.captured(group);
    return groups;
}

/// The replacement for one match: $n and ${n} stand for a group, ${name} for a named one, and $$ for a dollar.
QString Expanded(QStringView replacement, const QRegularExpressionMatch& match) {
    QString text;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        const QChar next = i + 1 < replacement.size() ? replacement[i + 1] : QChar();
        if (c != u'$' || next.isNull()) {
            text += c;
        } else if (next == u'$') {
            text += u'$';
            ++i;
        } else if (next.isDigit()) {
            int group = next.digitValue();
            ++i;
            if (i + 1 < replacement.size() && replacement[i + 1].isDigit() &&
                group * 10 + replacement[i + 1].digitValue() <= match.lastCapturedIndex())
                group = group * 10 + replacement[++i].digitValue();
            text += match.captured(group);
        } else if (const qsizetype close = replacement.indexOf(u'}', i + 2); next == u'{' && close > 0) {
            const QStringView name = replacement.sliced(i + 2, close - i - 2);
            bool isNumber = false;
            const int group = name.toInt(&isNumber);
            text += isNumber ? match.captured(group) : match.captured(name);
            i = close;
        } else {
            text += c;
        }
    }
    return text;
}

/// Every match replaced, or only the n-th, counted from the end when n is negative.
QString DoRegexReplace(const QString& text, const QString& pattern, const QString& replacement, const TCall& call) {
    const double occurrence = std::trunc(call.Number(3, 0));
    const QRegularExpression expression = Pattern(pattern, call, 4);
    const std::vector<QRegularExpressionMatch> matches = AllMatches(expression, text);
    const int64_t count = int64_t(matches.size());
    const int64_t chosen = occurrence > 0 ? int64_t(occurrence) - 1 : count + int64_t(std::max(occurrence, -1e9));
    QString result;
    qsizetype copied = 0;
    for (int64_t i = 0; i < count; ++i) {
        if (occurrence != 0 && i != chosen)
            continue;
        const QRegularExpressionMatch& match = matches[size_t(i)];
        result += QStringView(text).sliced(copied, match.capturedStart() - copied);
        result += Expanded(replacement, match);
        copied = match.capturedEnd();
        Require(result.size() <= MaxTextLength, errValue);
    }
    result += QStringView(text).sliced(copied);
    Require(result.size() <= MaxTextLength, errValue);
    return result;
}

} // namespace

TRoutines PatternRoutines() {
    return {
        {"REGEXTEST", DoRegexTest},
        {"REGEXEXTRACT", DoRegexExtract},
        {"REGEXREPLACE", DoRegexReplace},
    };
}
