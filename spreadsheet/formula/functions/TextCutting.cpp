#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/functions/Routines.h"

namespace {

struct TOccurrence {
    qsizetype Position = 0;
    qsizetype Length = 0;
};

/// The texts of an argument that may be one delimiter or an array of them.
QStringList Delimiters(const TCall& call, int index) {
    QStringList delimiters;
    if (!call.Has(index))
        return delimiters;
    const TXLSCellsSource source(call[index], call.Reader());
    for (int64_t position = 0; position < source.Size(); ++position)
        delimiters << Checked(ValueAsString(source.At(position), call.Conventions())).Text();
    return delimiters;
}

Qt::CaseSensitivity MatchMode(const TCall& call, int index) {
    const double mode = call.Number(index, 0);
    Require(mode == 0 || mode == 1, errValue);
    return mode == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

/// Each delimiter is sought through the whole text, which the formula pays for.
void SpendOnSearch(const TCall& call, const QString& text, qsizetype delimiters) {
    call.Evaluator().Spend(int64_t(delimiters) * (text.size() + 1) / 16);
}

/// Finds the delimiters in a text, going one way. Each delimiter's occurrence is kept until the search passes it, so
/// that a walk through the whole text reads it once for each delimiter.
class TDelimiterSearch {
public:
    TDelimiterSearch(const QString& text, const QStringList& delimiters, Qt::CaseSensitivity cs)
        : FText(text), FDelimiters(delimiters), FCs(cs), FFound(size_t(delimiters.size()), Unknown) {}

    /// The first occurrence of any of the delimiters at or after a place; of two at one place, the longer.
    std::optional<TOccurrence> FirstAfter(qsizetype from) {
        std::optional<TOccurrence> first;
        for (qsizetype i = 0; i < FDelimiters.size(); ++i) {
            const QString& delimiter = FDelimiters[i];
            qsizetype& found = FFound[size_t(i)];
            if (found == Unknown || (found != None && found < from))
                found = FText.indexOf(delimiter, from, FCs);
            if (found >= 0 &&
                (!first || found < first->Position || (found == first->Position && delimiter.size() > first->Length)))
                first = TOccurrence{found, delimiter.size()};
        }
        return first;
    }

    /// The last occurrence of any of them that ends at or before a place. A search keeps to one way.
    std::optional<TOccurrence> LastBefore(qsizetype end) {
        std::optional<TOccurrence> last;
        for (qsizetype i = 0; i < FDelimiters.size(); ++i) {
            const QString& delimiter = FDelimiters[i];
            qsizetype& found = FFound[size_t(i)];
            if (delimiter.size() > end)
                continue;
            if (found == Unknown || (found != None && found + delimiter.size() > end))
                found = QStringView(FText).left(end).lastIndexOf(delimiter, end - delimiter.size(), FCs);
            if (found >= 0 &&
                (!last || found > last->Position || (found == last->Position && delimiter.size() > last->Length)))
                last = TOccurrence{found, delimiter.size()};
        }
        return last;
    }

private:
    static constexpr qsizetype Unknown = -2;
    static constexpr qsizetype None = -1;
    const QString& FText;
    const QStringList& FDelimiters;
    Qt::CaseSensitivity FCs;
    std::vector<qsizetype> FFound;
};

/// The occurrence that TEXTBEFORE and TEXTAFTER cut at: the instance-th from the start, or from the end when the
/// instance is negative. With match_end the end of the text counts as one more.
std::optional<TOccurrence> Occurrence(const QString& text, const TCall& call) {
    const QStringList delimiters = Delimiters(call, 1);
    const double instance = std::trunc(call.Number(2, 1));
    Require(instance != 0 && std::abs(instance) <= std::max<qsizetype>(text.size(), 1), errValue);
    const Qt::CaseSensitivity cs = MatchMode(call, 3);
    const bool endMatches = call.Number(4) != 0;
    Require(!delimiters.isEmpty(), errValue);
    SpendOnSearch(call, text, delimiters.size());
    TDelimiterSearch search(text, delimiters, cs);
    const int wanted = int(std::abs(instance));
    int count = 0;
    if (instance > 0) {
        for (qsizetype from = 0; from <= text.size();) {
            const std::optional<TOccurrence> found = search.FirstAfter(from);
            if (!found)
                break;
            if (++count == wanted)
                return found;
            from = found->Position + std::max<qsizetype>(found->Length, 1);
        }
        return endMatches && count == wanted - 1 ? std::optional(TOccurrence{text.size(), 0}) : std::nullopt;
    }
    for (qsizetype end = text.size(); end >= 0;) {
        const std::optional<TOccurrence> found = search.LastBefore(end);
        if (!found)
            break;
        if (++count == wanted)
            return found;
        end = found->Position - (found->Length == 0 ? 1 : 0);
    }
    return endMatches && count == wanted - 1 ? std::optional(TOccurrence{0, 0}) : std::nullopt;
}

TValue NotFound(const TCall& call) {
    return call.Has(5) ? call[5] : TValue(errNA);
}

TValue DoTextBefore(const QString& text, const TCall& call) {
    const std::optional<TOccurrence> found = Occurrence(text, call);
    return found ? TValue(text.left(found->Position)) : NotFound(call);
}

TValue DoTextAfter(const QString& text, const TCall& call) {
    const std::optional<TOccurrence> found = Occurrence(text, call);
    return found ? TValue(text.mid(found->Position + found->Length)) : NotFound(call);
}

QStringList Split(const QString& text, const QStringList& delimiters, Qt::CaseSensitivity cs, bool skipsEmpty) {
    QStringList pieces;
    const auto add = [&](QString piece) {
        if (!skipsEmpty || !piece.isEmpty())
            pieces << std::move(piece);
    };
    TDelimiterSearch search(text, delimiters, cs);
    qsizetype from = 0;
    while (const std::optional<TOccurrence> found = search.FirstAfter(from)) {
        add(text.mid(from, found->Position - from));
        from = found->Position + found->Length;
    }
    add(text.mid(from));
    return pieces;
}

/// Rows at each row delimiter, and in them columns at each column delimiter.
TValue DoTextSplit(const QString& text, const TCall& call) {
    // An empty delimiter cuts nowhere.
    QStringList across = Delimiters(call, 1);
    QStringList down = Delimiters(call, 2);
    across.removeAll(QString());
    down.removeAll(QString());
    Require(!across.isEmpty() || !down.isEmpty(), errValue);
    SpendOnSearch(call, text, across.size() + down.size());
    const bool skipsEmpty = call.Boolean(3);
    const Qt::CaseSensitivity cs = MatchMode(call, 4);
    std::vector<QStringList> rows;
    qsizetype width = 1;
    for (const QString& line : Split(text, down, cs, skipsEmpty)) {
        QStringList row = Split(line, across, cs, skipsEmpty);
        if (row.isEmpty())
            continue;
        width = std::max(width, row.size());
        rows.push_back(std::move(row));
    }
    Require(!rows.empty(), errCalc);
    TXLSArrayItem result(int(width), int(rows.size()), call.Has(5) ? call[5] : TValue(errNA));
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int col = 0; col < int(rows[row].size()); ++col)
            result.At(col, row) = rows[row][col];
    }
    return result;
}

} // namespace

TRoutines TextCuttingRoutines() {
    return {
        {"TEXTBEFORE", DoTextBefore},
        {"TEXTAFTER", DoTextAfter},
        {"TEXTSPLIT", DoTextSplit},
    };
}
