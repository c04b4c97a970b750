#include "richtext/html/HtmlImport.h"

#include "base/CodePages.h"

#include <QRegularExpression>

namespace {

constexpr int MaxTableDepth = 6;
constexpr int MaxSpan = 64;
constexpr double PointsPerPixel = 0.75;

QRegularExpression Pattern(const char* pattern) {
    return QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption);
}

template <class TRewrite> QString Rewrite(const QString& html, const QRegularExpression& pattern, TRewrite rewrite) {
    QString result;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(html)) {
        result.append(QStringView(html).sliced(done, match.capturedStart() - done)).append(rewrite(match));
        done = match.capturedEnd();
    }
    return result.append(QStringView(html).sliced(done));
}

/// The time to lay tables out grows steeply with their depth, so the deepest become plain blocks.
QString FlattenDeepTables(const QString& html) {
    static const QRegularExpression tag = Pattern(R"(<(/?)(table|tbody|thead|tfoot|tr|td|th)\b)");
    int depth = 0;
    return Rewrite(html, tag, [&](const QRegularExpressionMatch& match) {
        const bool isTable = match.capturedView(2).compare(u"table", Qt::CaseInsensitive) == 0;
        const bool closes = match.capturedLength(1) > 0;
        depth += isTable && !closes;
        const bool isTooDeep = depth > MaxTableDepth;
        depth -= isTable && closes && depth > 0;
        return isTooDeep ? u'<' + match.captured(1) + "div" : match.captured();
    });
}

/// Qt allocates every cell that a span covers.
QString LimitSpans(const QString& html) {
    static const QRegularExpression span = Pattern(R"((\s(?:col|row)span\s*=\s*["']?)(\d+))");
    return Rewrite(html, span, [](const QRegularExpressionMatch& match) {
        return match.captured(1) + QString::number(std::min<double>(match.captured(2).toDouble(), MaxSpan));
    });
}

/// Qt takes a font's pixels for those of the device, which ours are not. Only tags and style sheets are touched.
QString FontSizesInPoints(const QString& html) {
    static const QRegularExpression markup = Pattern(R"(<style\b[^>]*+>[^<]*+(?:<!--[^<]*+)?|<[a-z][^<>]*+>)");
    static const QRegularExpression size = Pattern(R"((\bfont(?:-size)?\s*:[a-z\s]*?(?:\d00\s+)?)([\d.]+)px)");
    return Rewrite(html, markup, [](const QRegularExpressionMatch& tag) {
        return Rewrite(tag.captured(), size, [](const QRegularExpressionMatch& match) {
            return match.captured(1) + QString::number(match.captured(2).toDouble() * PointsPerPixel) + "pt";
        });
    });
}

} // namespace

void InsertHtml(QTextCursor& cursor, const QString& html) {
    // A lone surrogate would keep the patterns from matching at all.
    const QString valid = html.isValidUtf16() ? html : QString::fromUtf8(html.toUtf8());
    const QString prepared = FontSizesInPoints(LimitSpans(FlattenDeepTables(valid)));
    QTextDocument& document = *cursor.document();
    // Qt would take the colour of links from the skin, and a dark skin's is too pale for paper.
    document.setDefaultStyleSheet(QStringLiteral("a[href] { color: #0563C1 }"));
    if (document.isEmpty() && !document.isUndoRedoEnabled()) {
        // Inserting would lose the format of the first paragraph.
        document.setHtml(prepared);
        cursor.movePosition(QTextCursor::End);
    } else {
        cursor.insertHtml(prepared);
    }
}

QString DecodeHtml(TBytes bytes) {
    constexpr size_t HeadSize = 4096;
    static const QRegularExpression charset = Pattern(R"(<meta[^>]+charset\s*=\s*["']?([\w-]+))");
    const QString head = DecodeText(bytes.first(std::min(bytes.size(), HeadSize)), CodePage::Latin1);
    const int declared = CodePageOfCharset(charset.match(head).captured(1).toStdString());
    const bool isWide = declared == CodePage::Utf16LE || declared == CodePage::Utf16BE;
    if (declared == 0 || isWide || DetectTextEncoding(bytes).BomSize > 0)
        return DecodeTextFile(bytes);
    return DecodeText(bytes, declared);
}
