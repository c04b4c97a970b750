#include "spreadsheet/formula/functions/Routines.h"

#include <QUrl>

namespace {

constexpr char32_t LastCodePoint = 0x10FFFF;

void RequireFits(int64_t length) {
    Require(length <= MaxTextLength, errValue);
}

/// A value as CONCAT and TEXTJOIN join it. An error ends the call.
QString JoinedText(const TValue& value, const TCall& call) {
    const TValue text = ValueAsString(Checked(value), call.Conventions());
    return Checked(text).Text();
}

/// Hears a value, or a run of as many empty ones, and answers whether to go on.
using TRunVisitor = std::function<bool(const TValue& value, int64_t times)>;

/// Walks the values of an argument row by row, empty ones included.
bool VisitAll(const TValue& argument, const TCall& call, const TRunVisitor& visitor) {
    if (argument.IsPlain())
        return visitor(argument.IsMissing() ? TValue() : argument, 1);
    if (argument.Type() == xfvtAreaList) {
        for (const TSheetArea& area : argument.Areas())
            if (!VisitAll(area, call, visitor))
                return false;
        return true;
    }
    const TXLSCellsSource source(argument, call.Reader());
    source.Anticipate();
    int64_t next = 0;
    bool goesOn = true;
    source.Visit([&](int64_t position, const TValue& value) {
        goesOn = (position == next || visitor(TValue(), position - next)) && visitor(value, 1);
        next = position + 1;
        return goesOn;
    });
    return goesOn && (next == source.Size() || visitor(TValue(), source.Size() - next));
}

QString DoConcat(const TCall& call) {
    QString text;
    for (const TValue& argument : call.Arguments()) {
        // Empty cells add nothing.
        VisitAll(argument, call, [&](const TValue& value, int64_t) {
            text += JoinedText(value, call);
            RequireFits(text.size());
            return true;
        });
    }
    return text;
}

// The delimiters are taken in turn, and start again from the first when they run out.
QString DoTextJoin(const TValue& delimiters, bool ignoresEmpty, const TCall& call) {
    QStringList separators;
    VisitAll(delimiters, call, [&](const TValue& value, int64_t times) {
        const QString separator = JoinedText(value, call);
        // More than a text's length of them can never all be used.
        for (int64_t i = 0; i < std::min<int64_t>(times, MaxTextLength); ++i)
            separators << separator;
        return true;
    });
    const bool areEmpty = std::ranges::all_of(separators, &QString::isEmpty);
    QString text;
    int64_t joined = 0;
    for (const TValue& argument : call.Arguments(2)) {
        VisitAll(argument, call, [&](const TValue& value, int64_t times) {
            const QString part = JoinedText(value, call);
            if (ignoresEmpty && part.isEmpty())
                return true;
            if (areEmpty && part.isEmpty()) {
                joined += times;
                return true;
            }
            for (int64_t i = 0; i < times; ++i) {
                if (joined > 0)
                    text += separators[(joined - 1) % separators.size()];
                text += part;
                ++joined;
                RequireFits(text.size());
            }
            return true;
        });
    }
    return text;
}

int DoUnicode(const QString& text) {
    Require(!text.isEmpty(), errValue);
    return int(text.toUcs4().value(0, text[0].unicode()));
}

QString DoUnichar(double code) {
    Require(code >= 1 && code <= LastCodePoint, errValue);
    const auto point = char32_t(code);
    Require(!QChar::isSurrogate(point), errNA);
    return QString::fromUcs4(&point, 1);
}

// Blanks anywhere are left out; the separators may be given, else the workbook's are meant.
TValue DoNumberValue(const QString& text, const TCall& call) {
    const TXLSLocale& locale = call.Conventions().Locale;
    const auto first = [](const QString& text) { return text.isEmpty() ? QChar() : text[0]; };
    const QChar decimal = call.Has(1) ? first(call.Text(1)) : locale.DecimalSeparator;
    const QChar group = call.Has(2) ? first(call.Text(2)) : locale.ThousandSeparator;
    Require(!decimal.isNull() && (!call.Has(2) || !group.isNull()) && decimal != group, errValue);
    QString plain;
    int percents = 0;
    bool isPastDecimal = false;
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        if (c == u'%') {
            ++percents;
            continue;
        }
        Require(percents == 0, errValue);
        if (c == decimal) {
            Require(!isPastDecimal, errValue);
            isPastDecimal = true;
            plain += u'.';
        } else if (c == group) {
            Require(!isPastDecimal, errValue);
        } else {
            plain += c;
        }
    }
    if (plain.isEmpty())
        return 0;
    if (plain.startsWith(u'.'))
        plain.prepend(u'0');
    const bool isPlain =
        std::ranges::all_of(plain, [](QChar c) { return c.isDigit() || QStringView(u".eE+-").contains(c); });
    bool isNumber = false;
    const double number = plain.toDouble(&isNumber);
    Require(isPlain && isNumber, errValue);
    return number / std::pow(100.0, percents);
}

/// The text of a value; in the strict form, texts stand in quotes as in formulas.
QString ValueText(const TValue& value, bool isStrict, const TCall& call) {
    if (value.IsEmpty())
        return {};
    if (value.IsError())
        return CellErrorToText(value.Error());
    const QString text = ValueAsString(value, call.Conventions()).Text();
    return isStrict && value.IsText()
               ? u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"'
               : text;
}

bool IsStrict(const TCall& call) {
    const int format = call.Integer(1);
    Require(call.Number(1) >= 0 && call.Number(1) < 2, errValue);
    return format == 1;
}

QString DoValueToText(const TValue& value, const TCall& call) {
    return ValueText(value, IsStrict(call), call);
}

// The concise form lists the values with ", "; the strict one is an array constant.
QString DoArrayToText(const TValue& array, const TCall& call) {
    const bool isStrict = IsStrict(call);
    const TXLSCellsSource source(array, call.Reader());
    QString text = isStrict ? QStringLiteral("{") : QString();
    for (int row = 0; row < source.Height(); ++row) {
        for (int col = 0; col < source.Width(); ++col) {
            if (row > 0 || col > 0)
                text += !isStrict ? u", " : col > 0 ? u"," : u";";
            text += ValueText(source.At(col, row), isStrict, call);
            RequireFits(text.size());
        }
    }
    return isStrict ? text + u'}' : text;
}

QString DoEncodeUrl(const QString& text) {
    const QByteArray encoded = QUrl::toPercentEncoding(text);
    RequireFits(encoded.size());
    return QString::fromLatin1(encoded);
}

} // namespace

TRoutines LaterTextRoutines() {
    return {
        {"CONCAT", DoConcat},           {"TEXTJOIN", DoTextJoin},       {"UNICODE", DoUnicode},
        {"UNICHAR", DoUnichar},         {"NUMBERVALUE", DoNumberValue}, {"VALUETOTEXT", DoValueToText},
        {"ARRAYTOTEXT", DoArrayToText}, {"ENCODEURL", DoEncodeUrl},
    };
}
