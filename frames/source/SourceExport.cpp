#include "frames/source/SourceExport.h"

namespace {

constexpr QRgb White = qRgb(255, 255, 255);

/// The position of `value` in `list`, to which it is added if new.
template <class TValue> QByteArray IndexIn(QList<TValue>& list, const TValue& value) {
    if (!list.contains(value))
        list.append(value);
    return QByteArray::number(list.indexOf(value));
}

QString TextOf(TBytes run) {
    return QString::fromUtf8(AsText(run).data(), qsizetype(run.size())).replace("\r\n", "\n").replace(u'\r', u'\n');
}

void AppendRtfText(QByteArray& rtf, const QString& text) {
    for (const QChar c : text) {
        if (c == u'\n')
            rtf += "\\par\n";
        else if (c == u'\t')
            rtf += "\\tab ";
        else if (c == u'\\' || c == u'{' || c == u'}')
            rtf.append('\\').append(c.toLatin1());
        else if (c > u'~')
            rtf += "\\u" + QByteArray::number(int16_t(c.unicode())) + "\\'3f";
        else if (c >= u' ')
            rtf += c.toLatin1();
    }
}

QByteArray CssOf(const TSourceStyle& style) {
    QByteArray css = "color: " + QColor(style.Ink).name().toLatin1();
    if (style.Paper != White)
        css += "; background: " + QColor(style.Paper).name().toLatin1();
    if (style.Bold)
        css += "; font-weight: bold";
    if (style.Italic)
        css += "; font-style: italic";
    return css;
}

} // namespace

QByteArray ExportToRtf(ISourceEditor& editor) {
    // The first entry of the colour table stands for the reader's own colour.
    QList<QRgb> colors{0};
    QByteArray body;
    editor.ForEachRun([&](TBytes run, const TSourceStyle& style) {
        body += "{\\cf" + IndexIn(colors, style.Ink);
        if (style.Paper != White)
            body += "\\chcbpat" + IndexIn(colors, style.Paper);
        body.append(style.Bold ? "\\b" : "").append(style.Italic ? "\\i " : " ");
        AppendRtfText(body, TextOf(run));
        body += '}';
    });
    QByteArray head = R"({\rtf1\ansi\ansicpg1252\deff0\deftab480{\fonttbl{\f0\fmodern Courier New;}}{\colortbl;)";
    for (const QRgb color : colors.mid(1))
        head += QString::asprintf(R"(\red%d\green%d\blue%d;)", qRed(color), qGreen(color), qBlue(color)).toLatin1();
    return head + "}\n\\uc1\\f0\\fs20 " + body + "}\n";
}

QByteArray ExportToHTML(ISourceEditor& editor, const QString& title) {
    QList<TSourceStyle> styles;
    QByteArray body;
    editor.ForEachRun([&](TBytes run, const TSourceStyle& style) {
        body += "<span class=\"s" + IndexIn(styles, style) + "\">" + TextOf(run).toHtmlEscaped().toUtf8() + "</span>";
    });
    QByteArray head = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                      title.toHtmlEscaped().toUtf8() +
                      "</title>\n<style>\npre { font: 10pt \"Courier New\", monospace; tab-size: 4 }\n";
    for (qsizetype index = 0; index < styles.size(); ++index)
        head += ".s" + QByteArray::number(index) + " { " + CssOf(styles[index]) + " }\n";
    return head + "</style>\n</head>\n<body>\n<pre>" + body + "</pre>\n</body>\n</html>\n";
}
